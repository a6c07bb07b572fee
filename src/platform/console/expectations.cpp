// The console's built-in expectations.
#include <cmath>
#include <sstream>

#include "platform/console/console.h"
#include "platform/engine/log.h"
#include "platform/engine/ui.h"
#include "platform/physics/rigidbody.h"

namespace console {

using engine::GameObject;
using engine::Value;

namespace {

std::string OnOff(bool b) { return b ? "on" : "off"; }

std::string Num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

Outcome Usage(const std::string& usage) { return Outcome::Error("usage: expect " + usage); }

Outcome Compare(bool same, const std::string& expected, const std::string& got) {
  return same ? Outcome::Pass() : Outcome::Fail(expected, got);
}

std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out + "\"";
}

// Angles compare on the circle: 359.99 is next to 0.
double AngleGap(double a, double b) {
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

}  // namespace

Outcome Console::CompareValue(const Value& got, const engine::TypeDesc& desc, const std::vector<std::string>& want,
                              double tol) const {
  std::string gotText = engine::FormatValue(got, desc);
  if (desc.kind == engine::Kind::Vector && got.is<Value::List>()) {
    const Value::List& parts = got.as<Value::List>();
    if (want.size() != parts.size())
      return Outcome::Error("a vector of " + std::to_string(parts.size()) + " is compared as " +
                            std::to_string(parts.size()) + " numbers");
    bool same = true;
    for (size_t i = 0; i < parts.size(); ++i) {
      double w;
      if (!ParseNumber(want[i], w)) return Outcome::Error("expected a number, got " + want[i]);
      same = same && std::fabs(double(parts[i].as<float>()) - w) <= tol;
    }
    std::string wantText;
    for (const std::string& part : want) wantText += (wantText.empty() ? "" : " ") + part;
    return Compare(same, wantText, gotText);
  }
  if (want.size() != 1) return Outcome::Error("a " + desc.Describe() + " is compared as one word");
  const std::string& text = want[0];
  std::string err;
  if (got.is<float>()) {
    double w;
    if (!ParseNumber(text, w)) return Outcome::Error("expected a number, got " + text);
    return Compare(std::fabs(double(got.as<float>()) - w) <= tol, text, gotText);
  }
  if (got.is<int>() && desc.kind != engine::Kind::Enum) {
    double w;
    if (!ParseNumber(text, w)) return Outcome::Error("expected a number, got " + text);
    return Compare(double(got.as<int>()) == w, text, gotText);
  }
  if (got.is<int>()) {  // an enumerator, by name or by number
    Value w;
    if (!engine::ParseValueText(desc, text, w, err)) return Outcome::Error(err);
    return Compare(w.as<int>() == got.as<int>(), text, gotText);
  }
  if (got.is<bool>()) {
    bool w;
    if (!ParseBool(text, w)) return Outcome::Error("expected on or off, got " + text);
    return Compare(w == got.as<bool>(), text, gotText);
  }
  if (got.is<std::string>()) return Compare(got.as<std::string>() == text, Quoted(text), Quoted(gotText));
  if (got.is<GameObject*>()) return Compare(gotText == text, text, gotText);
  return Outcome::Error("a " + desc.Describe() + " cannot be compared as a whole; compare one of its entries");
}

void Console::AddExpectations() {
  // Words after "expect KIND": a REF, then the rest; the tolerance "~T" may close any numeric one.
  auto tolerance = [this](std::vector<std::string>& words, double& tol) {
    tol = 1e-4;
    if (!words.empty() && words.back().size() > 1 && words.back()[0] == '~') {
      if (!ParseNumber(words.back().substr(1), tol)) return false;
      words.pop_back();
    }
    return true;
  };
  auto objectFlag = [this](const std::string& kind, std::function<bool(GameObject&)> read) {
    AddExpectation(kind, [this, kind, read](const Line& l) {
      bool want;
      if (l.words.size() != 4 || !ParseBool(l.words[3], want)) return Usage(kind + " REF on|off");
      std::string err;
      GameObject* o = ResolveRef(l.words[2], err);
      if (!o) return Outcome::Error(err);
      return Compare(read(*o) == want, OnOff(want), OnOff(!want));
    });
  };
  objectFlag("active", [](GameObject& o) { return o.activeSelf(); });
  objectFlag("visible", [](GameObject& o) { return o.activeInHierarchy(); });

  AddExpectation("exists", [this](const Line& l) {
    bool want;
    if (l.words.size() != 4 || !ParseBool(l.words[3], want)) return Usage("exists REF on|off");
    std::string err;
    GameObject* o = ResolveRef(l.words[2], err);
    bool exists = o && !o->removed();
    return Compare(exists == want, OnOff(want), OnOff(exists));
  });

  AddExpectation("text", [this](const Line& l) {
    if (l.words.size() != 4) return Usage("text REF \"...\"");
    std::string err;
    GameObject* o = ResolveRef(l.words[2], err);
    if (!o) return Outcome::Error(err);
    auto* text = o->GetComponent<engine::Text>();
    if (!text) return Outcome::Error(o->Path() + " has no text");
    return Compare(text->text == l.words[3], Quoted(l.words[3]), Quoted(text->text));
  });

  AddExpectation("interactable", [this](const Line& l) {
    bool want;
    if (l.words.size() != 4 || !ParseBool(l.words[3], want)) return Usage("interactable REF on|off");
    std::string err;
    GameObject* o = ResolveRef(l.words[2], err);
    if (!o) return Outcome::Error(err);
    bool got;
    if (auto* b = o->GetComponent<engine::Button>()) got = b->interactable;
    else if (auto* s = o->GetComponent<engine::Slider>()) got = s->interactable;
    else return Outcome::Error(o->Path() + " has no button or slider");
    return Compare(got == want, OnOff(want), OnOff(got));
  });

  AddExpectation("enabled", [this](const Line& l) {
    bool want;
    if (l.words.size() != 5 || !ParseBool(l.words[4], want)) return Usage("enabled REF Component on|off");
    std::string err;
    GameObject* o = ResolveRef(l.words[2], err);
    if (!o) return Outcome::Error(err);
    const engine::TypeInfo* type = engine::Registry::Get().Find(l.words[3]);
    if (!type) return Outcome::Error("unknown component " + l.words[3]);
    for (const auto& c : o->components())
      if (type->isInstance(c.get())) return Compare(c->enabled() == want, OnOff(want), OnOff(c->enabled()));
    return Outcome::Error(o->Path() + " has no " + l.words[3]);
  });

  auto widgetNumber = [this, tolerance](const std::string& kind, std::function<bool(GameObject&, double&)> read) {
    AddExpectation(kind, [this, kind, read, tolerance](const Line& l) {
      std::vector<std::string> w = l.words;
      double tol, want, got;
      if (!tolerance(w, tol) || w.size() != 4 || !ParseNumber(w[3], want)) return Usage(kind + " REF V");
      std::string err;
      GameObject* o = ResolveRef(w[2], err);
      if (!o) return Outcome::Error(err);
      if (!read(*o, got)) return Outcome::Error(o->Path() + " has no " + (kind == "fill" ? "image" : "slider"));
      return Compare(std::fabs(got - want) <= tol, Num(want), Num(got));
    });
  };
  widgetNumber("fill", [](GameObject& o, double& v) {
    auto* image = o.GetComponent<engine::Image>();
    return image && (v = image->fillAmount, true);
  });
  widgetNumber("slider", [](GameObject& o, double& v) {
    auto* slider = o.GetComponent<engine::Slider>();
    return slider && (v = slider->value(), true);
  });

  AddExpectation("clicks", [this](const Line& l) {
    double want;
    if (l.words.size() != 4 || !ParseNumber(l.words[3], want)) return Usage("clicks REF N");
    std::string err;
    GameObject* o = ResolveRef(l.words[2], err);
    if (!o) return Outcome::Error(err);
    auto* button = o->GetComponent<engine::Button>();
    if (!button) return Outcome::Error(o->Path() + " has no button");
    return Compare(double(button->onClick.count()) == want, Num(want), Num(double(button->onClick.count())));
  });

  for (const char* kindName : {"position", "euler"}) {
    std::string kind = kindName;
    AddExpectation(kind, [this, kind, tolerance](const Line& l) {
      std::vector<std::string> w = l.words;
      double tol;
      engine::Vec3 want;
      double x, y, z;
      if (!tolerance(w, tol) || w.size() != 6 || !ParseNumber(w[3], x) || !ParseNumber(w[4], y) ||
          !ParseNumber(w[5], z))
        return Usage(kind + " REF X Y Z [~T]");
      want = {float(x), float(y), float(z)};
      std::string err;
      GameObject* o = ResolveRef(w[2], err);
      if (!o) return Outcome::Error(err);
      engine::Vec3 got = kind == "position" ? o->transform.position() : o->transform.eulerAngles();
      bool same = true;
      for (int i = 0; i < 3; ++i)
        same = same && (kind == "position" ? std::fabs(got[i] - want[i]) : AngleGap(got[i], want[i])) <= tol;
      return Compare(same, Num(want.x) + " " + Num(want.y) + " " + Num(want.z),
                     Num(got.x) + " " + Num(got.y) + " " + Num(got.z));
    });
  }

  auto bodyFlag = [this](const std::string& kind, std::function<bool(const physics::Rigidbody&)> read) {
    AddExpectation(kind, [this, kind, read](const Line& l) {
      bool want;
      if (l.words.size() != 4 || !ParseBool(l.words[3], want)) return Usage(kind + " REF on|off");
      std::string err;
      GameObject* o = ResolveRef(l.words[2], err);
      if (!o) return Outcome::Error(err);
      auto* body = o->GetComponent<physics::Rigidbody>();
      if (!body) return Outcome::Error(o->Path() + " has no rigid body");
      return Compare(read(*body) == want, OnOff(want), OnOff(read(*body)));
    });
  };
  bodyFlag("kinematic", [](const physics::Rigidbody& b) { return b.isKinematic; });
  bodyFlag("frozen", [](const physics::Rigidbody& b) { return b.frozen(); });

  AddExpectation("prefs.int", [this](const Line& l) {
    double want;
    if (l.words.size() != 4 || !ParseNumber(l.words[3], want)) return Usage("prefs.int KEY V");
    int got = engine_.prefs().GetInt(l.words[2]);
    return Compare(double(got) == want, Num(want), engine_.prefs().Has(l.words[2]) ? Num(got) : "absent");
  });
  AddExpectation("prefs.float", [this, tolerance](const Line& l) {
    std::vector<std::string> w = l.words;
    double tol, want;
    if (!tolerance(w, tol) || w.size() != 4 || !ParseNumber(w[3], want)) return Usage("prefs.float KEY V");
    float got = engine_.prefs().GetFloat(w[2]);
    return Compare(std::fabs(double(got) - want) <= tol, Num(want),
                   engine_.prefs().Has(w[2]) ? Num(got) : "absent");
  });
  AddExpectation("prefs.absent", [this](const Line& l) {
    if (l.words.size() != 3) return Usage("prefs.absent KEY");
    bool has = engine_.prefs().Has(l.words[2]);
    return Compare(!has, "absent", has ? "stored" : "absent");
  });

  AddExpectation("field", [this, tolerance](const Line& l) {
    std::vector<std::string> w = l.words;
    double tol;
    if (!tolerance(w, tol) || w.size() < 4) return Usage("field Type.Field V");
    Value got;
    engine::TypeDesc desc;
    std::string err;
    if (!ReadPath(w[2], got, desc, err)) return Outcome::Error(err);
    return CompareValue(got, desc, std::vector<std::string>(w.begin() + 3, w.end()), tol);
  });

  AddExpectation("timescale", [this, tolerance](const Line& l) {
    std::vector<std::string> w = l.words;
    double tol, want;
    bool explicitTolerance = w.back().rfind("~", 0) == 0;
    if (!tolerance(w, tol) || w.size() != 3 || !ParseNumber(w[2], want)) return Usage("timescale V");
    if (!explicitTolerance) tol = 1e-6;  // the end freeze 0.0001 must not pass for a stopped clock
    double got = engine_.time.timeScale();
    return Compare(std::fabs(got - want) <= tol, Num(want), Num(got));
  });
  AddExpectation("volume", [this, tolerance](const Line& l) {
    std::vector<std::string> w = l.words;
    double tol, want;
    if (!tolerance(w, tol) || w.size() != 3 || !ParseNumber(w[2], want)) return Usage("volume V");
    double got = engine_.audio.masterVolume();
    return Compare(std::fabs(got - want) <= tol, Num(want), Num(got));
  });
  AddExpectation("scene", [this](const Line& l) {
    if (l.words.size() != 3) return Usage("scene INDEX|NAME");
    double index;
    std::string got = std::to_string(engine_.activeSceneIndex()) + " (" + engine_.activeSceneName() + ")";
    if (ParseNumber(l.words[2], index)) return Compare(engine_.activeSceneIndex() == int(index), l.words[2], got);
    return Compare(engine_.activeSceneName() == l.words[2], l.words[2], got);
  });

  // --- the developer log since the last mark ---
  auto linesSinceMark = [this] {
    std::vector<std::string> out;
    for (const engine::LogLine& line : engine::Log::Since(logMark_)) out.push_back(line.text);
    return out;
  };
  AddExpectation("log", [linesSinceMark](const Line& l) {
    if (l.words.size() != 3) return Usage("log \"LINE\"");
    for (const std::string& s : linesSinceMark())
      if (s == l.words[2]) return Outcome::Pass();
    return Outcome::Fail(Quoted(l.words[2]), "no such line");
  });
  AddExpectation("nolog", [linesSinceMark](const Line& l) {
    if (l.words.size() != 3) return Usage("nolog \"LINE\"");
    for (const std::string& s : linesSinceMark())
      if (s == l.words[2]) return Outcome::Fail("no " + Quoted(l.words[2]), "that line");
    return Outcome::Pass();
  });
  AddExpectation("log.count", [this, linesSinceMark](const Line& l) {
    double want;
    if (l.words.size() != 4 || !ParseNumber(l.words[3], want)) return Usage("log.count \"LINE\" N");
    int n = 0;
    for (const std::string& s : linesSinceMark()) n += s == l.words[2];
    return Compare(n == int(want), Num(want), Num(n));
  });
  AddExpectation("log.lines", [this, linesSinceMark](const Line& l) {
    double want;
    if (l.words.size() != 3 || !ParseNumber(l.words[2], want)) return Usage("log.lines N");
    auto lines = linesSinceMark();
    std::string got = Num(double(lines.size()));
    if (!lines.empty()) got += " (last " + Quoted(lines.back()) + ")";
    return Compare(double(lines.size()) == want, Num(want), got);
  });
  AddExpectation("log.order", [linesSinceMark](const Line& l) {
    if (l.words.size() < 3) return Usage("log.order \"A\" \"B\" ...");
    auto lines = linesSinceMark();
    size_t at = 0;
    for (size_t k = 2; k < l.words.size(); ++k) {
      while (at < lines.size() && lines[at] != l.words[k]) ++at;
      if (at == lines.size()) return Outcome::Fail(Quoted(l.words[k]) + " after the lines before it", "not found in order");
      ++at;
    }
    return Outcome::Pass();
  });

  AddExpectation("opened", [this](const Line& l) {
    if (l.words.size() != 3) return Usage("opened \"URL\"");
    const auto& urls = engine_.app.openedUrls();
    for (size_t i = openedMark_; i < urls.size(); ++i)
      if (urls[i] == l.words[2]) return Outcome::Pass();
    return Outcome::Fail(Quoted(l.words[2]), urls.size() > openedMark_ ? Quoted(urls.back()) : "nothing opened");
  });
  // How many of something happened since the mark: TOTAL now, minus what there was at the mark.
  auto countSinceMark = [this](const std::string& kind, std::function<size_t()> total, const size_t* mark) {
    AddExpectation(kind, [this, kind, total, mark](const Line& l) {
      double want;
      if (l.words.size() != 3 || !ParseNumber(l.words[2], want)) return Usage(kind + " N");
      double got = double(total() - *mark);
      return Compare(got == want, Num(want), Num(got));
    });
  };
  countSinceMark("opened.count", [this] { return engine_.app.openedUrls().size(); }, &openedMark_);
  countSinceMark("played", [this] { return engine_.audio.played().size(); }, &playedMark_);
  AddExpectation("quit", [this](const Line& l) {
    bool want;
    if (l.words.size() != 3 || !ParseBool(l.words[2], want)) return Usage("quit on|off");
    bool got = engine_.app.quitRequested();
    return Compare(got == want, OnOff(want), OnOff(got));
  });
}

}  // namespace console
