// The console's built-in expectations.
#include <cmath>
#include <sstream>

#include "platform/console/console.h"
#include "platform/engine/builtin.h"
#include "platform/engine/log.h"
#include "platform/engine/ui.h"

namespace console {

using engine::GameObject;
using engine::Value;

namespace {

std::string OnOff(bool b) { return b ? "on" : "off"; }

// The stream's default format keeps six significant digits, so 0.1f prints as 0.1. Two numbers
// that differ further down print alike although their comparison failed.
std::string Num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

// A badly written expectation is an error, which Execute counts as a failure, so it cannot slip
// through as a pass.
Outcome Usage(const std::string& usage) { return Outcome::Error("usage: expect " + usage); }

Outcome Compare(bool same, const std::string& expected, const std::string& got) {
  return same ? Outcome::Pass() : Outcome::Fail(expected, got);
}

// Writes the escapes Tokenize reads, so a text from a FAIL line can be pasted back into a script,
// line breaks included.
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

// Two values alike: floats within 1e-4, everything else exactly.
bool SameValue(const Value& a, const Value& b) {
  // Only two floats get the tolerance. A float and an int differ in kind and are unequal further
  // down, even for 1 and 1.0.
  if (a.is<float>() && b.is<float>()) return std::fabs(a.as<float>() - b.as<float>()) <= 1e-4f;
  if (a.is<Value::List>() && b.is<Value::List>()) {
    const auto& x = a.as<Value::List>();
    const auto& y = b.as<Value::List>();
    if (x.size() != y.size()) return false;
    // Entries are compared in order and by the same rules, so floats nested at any depth keep
    // their tolerance.
    for (size_t i = 0; i < x.size(); ++i)
      if (!SameValue(x[i], y[i])) return false;
    return true;
  }
  if (a.is<Value::Record>() && b.is<Value::Record>()) {
    const auto& x = a.as<Value::Record>();
    const auto& y = b.as<Value::Record>();
    if (x.size() != y.size()) return false;
    // Fields are matched by position and must carry the same name there; the same fields in
    // another order count as different.
    for (size_t i = 0; i < x.size(); ++i)
      if (x[i].first != y[i].first || !SameValue(x[i].second, y[i].second)) return false;
    return true;
  }
  // From here on both values hold the same alternative, so testing A alone is enough in the lines
  // below.
  if (a.v.index() != b.v.index()) return false;
  if (a.is<bool>()) return a.as<bool>() == b.as<bool>();
  if (a.is<int>()) return a.as<int>() == b.as<int>();
  if (a.is<std::string>()) return a.as<std::string>() == b.as<std::string>();
  if (a.is<GameObject*>()) return a.as<GameObject*>() == b.as<GameObject*>();
  // What is left is equal only when it is empty; a kind not listed above never compares as the
  // same.
  return a.empty();
}

// Angles compare on the circle: 359.99 is next to 0.
double AngleGap(double a, double b) {
  // For 359.99 and 0 the remainder is 359.99, which is over 180, so the gap is 360 - 359.99 =
  // 0.01. For 10 and 730 the difference of 720 leaves 0. The result lies between 0 and 180.
  double d = std::fmod(std::fabs(a - b), 360.0);
  return d > 180 ? 360 - d : d;
}

}  // namespace

Outcome Console::CompareValue(const Value& got, const engine::TypeDesc& desc, const std::vector<std::string>& want,
                              double tol) const {
  // Serves as the reported value and, for objects, also as the text compared.
  std::string gotText = engine::FormatValue(got, desc);
  if (desc.kind == engine::Kind::Vector && got.is<Value::List>()) {
    const Value::List& parts = got.as<Value::List>();
    // A vector is typed as separate words, so a vector of three needs exactly three numbers; any
    // other count is an error, not a mismatch.
    if (want.size() != parts.size())
      return Outcome::Error("a vector of " + std::to_string(parts.size()) + " is compared as " +
                            std::to_string(parts.size()) + " numbers");
    // The loop runs on after a mismatch, so a later word that is no number is still reported as an
    // error.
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
  // Everything but a vector takes exactly one word, so a text with spaces has to be quoted in the
  // script.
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
    // Whole numbers compare exactly and ignore the tolerance: 3 matches "3" and "3.0", while "2.5"
    // matches no int.
    return Compare(double(got.as<int>()) == w, text, gotText);
  }
  if (got.is<int>()) {  // an enumerator, by name or by number
    // An enum value is also held as an int, which is why the branch above leaves enums out.
    // ParseValueText turns the word into the same form, so a name and its number compare alike.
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
  // Objects are compared by their printed form, so the script has to write exactly what
  // FormatValue gives.
  if (got.is<GameObject*>()) return Compare(gotText == text, text, gotText);
  // Records, lists that are no vectors, and empty values end here.
  return Outcome::Error("a " + desc.Describe() + " cannot be compared as a whole; compare one of its entries");
}

void Console::AddExpectations() {
  // Words after "expect KIND": a REF, then the rest; the tolerance "~T" may close any numeric one.
  auto tolerance = [this](std::vector<std::string>& words, double& tol) { return TakeTolerance(words, tol); };
  // Registers one on/off expectation around a reader. Like the other helpers here, its handler
  // outlives this function, so it keeps copies of the kind and the reader instead of references to
  // locals.
  auto objectFlag = [this](const std::string& kind, std::function<bool(GameObject&)> read) {
    AddExpectation(kind, [this, kind, read](const Line& l) {
      bool want;
      // words[0] is "expect" and words[1] the kind, so arguments begin at words[2] and two of them
      // make a line of four. The count is tested first, which keeps the index within range.
      if (l.words.size() != 4 || !ParseBool(l.words[3], want)) return Usage(kind + " REF on|off");
      std::string err;
      GameObject* o = ResolveRef(l.words[2], err);
      if (!o) return Outcome::Error(err);
      // The value read is a bool, so on a mismatch it can only be the opposite of the one wanted.
      return Compare(read(*o) == want, OnOff(want), OnOff(!want));
    });
  };
  // `active` reads the object's own switch and `visible` the one for the whole hierarchy, so a
  // child can be active and yet not visible.
  objectFlag("active", [](GameObject& o) { return o.activeSelf(); });
  objectFlag("visible", [](GameObject& o) { return o.activeInHierarchy(); });

  AddExpectation("exists", [this](const Line& l) {
    bool want;
    if (l.words.size() != 4 || !ParseBool(l.words[3], want)) return Usage("exists REF on|off");
    std::string err;
    GameObject* o = ResolveRef(l.words[2], err);
    // A REF that does not resolve is an answer here, not an error: the object counts as absent,
    // whatever the reason. An object marked as removed counts as absent too, even though it can
    // still be found.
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
    // The whole text must match, with case and spaces; a line break is written as \n inside the
    // quotes.
    return Compare(text->text == l.words[3], Quoted(l.words[3]), Quoted(text->text));
  });

  AddExpectation("interactable", [this](const Line& l) {
    bool want;
    if (l.words.size() != 4 || !ParseBool(l.words[3], want)) return Usage("interactable REF on|off");
    std::string err;
    GameObject* o = ResolveRef(l.words[2], err);
    if (!o) return Outcome::Error(err);
    bool got;
    // The button decides when an object has both a button and a slider.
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
    // The first component of the type decides, even if the object has several.
    for (const auto& c : o->components())
      if (type->isInstance(c.get())) return Compare(c->enabled() == want, OnOff(want), OnOff(c->enabled()));
    return Outcome::Error(o->Path() + " has no " + l.words[3]);
  });

  auto widgetNumber = [this, tolerance](const std::string& kind, std::function<bool(GameObject&, double&)> read) {
    AddExpectation(kind, [this, kind, read, tolerance](const Line& l) {
      // A copy, because TakeTolerance removes the closing word and the line itself is const.
      std::vector<std::string> w = l.words;
      double tol, want, got;
      // The tolerance comes off before the count is tested: `expect slider REF 0.5 ~0.01` has five
      // words and is left with four. The order also keeps w[3] within range.
      if (!tolerance(w, tol) || w.size() != 4 || !ParseNumber(w[3], want)) return Usage(kind + " REF V");
      std::string err;
      GameObject* o = ResolveRef(w[2], err);
      if (!o) return Outcome::Error(err);
      // The reader returns false when the widget is missing and leaves GOT unset, so this return
      // has to come before GOT is used.
      if (!read(*o, got)) return Outcome::Error(o->Path() + " has no " + (kind == "fill" ? "image" : "slider"));
      return Compare(std::fabs(got - want) <= tol, Num(want), Num(got));
    });
  };
  widgetNumber("fill", [](GameObject& o, double& v) {
    auto* image = o.GetComponent<engine::Image>();
    // Sets V and yields true in one expression; a null image stops at the && and V is not touched.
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
    // The count is compared as a double, so a wanted 1.5 simply fails instead of being rounded to
    // a count that exists.
    return Compare(double(button->onClick.count()) == want, Num(want), Num(double(button->onClick.count())));
  });

  for (const char* kindName : {"position", "euler"}) {
    // Each handler needs its own copy of the kind, since it uses it to choose between position and
    // angles when it runs.
    std::string kind = kindName;
    AddExpectation(kind, [this, kind, tolerance](const Line& l) {
      std::vector<std::string> w = l.words;
      double tol;
      engine::Vec3 want;
      double x, y, z;
      if (!tolerance(w, tol) || w.size() != 6 || !ParseNumber(w[3], x) || !ParseNumber(w[4], y) ||
          !ParseNumber(w[5], z))
        return Usage(kind + " REF X Y Z [~T]");
      // The wanted numbers are narrowed to float, as the engine holds them, so 0.1 in a script and
      // 0.1f in a transform differ by nothing.
      want = {float(x), float(y), float(z)};
      std::string err;
      GameObject* o = ResolveRef(w[2], err);
      if (!o) return Outcome::Error(err);
      engine::Vec3 got = kind == "position" ? o->transform.position() : o->transform.eulerAngles();
      // Angles go through AngleGap, one axis at a time, so 359.99 matches 0 with ~0.02. The same
      // rotation can have different euler triples; `pose` compares the rotations themselves.
      bool same = true;
      for (int i = 0; i < 3; ++i)
        same = same && (kind == "position" ? std::fabs(got[i] - want[i]) : AngleGap(got[i], want[i])) <= tol;
      return Compare(same, Num(want.x) + " " + Num(want.y) + " " + Num(want.z),
                     Num(got.x) + " " + Num(got.y) + " " + Num(got.z));
    });
  }

  AddExpectation("prefs.int", [this](const Line& l) {
    double want;
    if (l.words.size() != 4 || !ParseNumber(l.words[3], want)) return Usage("prefs.int KEY V");
    int got = engine_.prefs().GetInt(l.words[2]);
    // The comparison uses what GetInt gives, and Has only chooses the wording of a failure.
    // Whether a key is stored at all is for `prefs.absent` to check.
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
    // Looks at the key alone, so a stored 0 counts as stored.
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
    // All the words after the path are passed on, as a vector needs several: `expect field
    // Type.Field 1 2 3` hands over three.
    return CompareValue(got, desc, std::vector<std::string>(w.begin() + 3, w.end()), tol);
  });

  AddExpectation("timescale", [this, tolerance](const Line& l) {
    std::vector<std::string> w = l.words;
    double tol, want;
    // Has to be looked at before TakeTolerance removes the word; afterwards a typed ~0.0001 and
    // the default 1e-4 cannot be told apart. Expect has made sure of at least two words, so back()
    // is valid.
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
    int number = -1;
    // A word that reads as a number is taken as an index, so a scene whose name is a number is not
    // matched by name. WholeInt comes first in the condition: for 1.5 it fails and NUMBER is not
    // compared.
    if (ParseNumber(l.words[2], index))
      return Compare(WholeInt(index, number) && engine_.activeSceneIndex() == number, l.words[2], got);
    return Compare(engine_.activeSceneName() == l.words[2], l.words[2], got);
  });

  // --- the developer log since the last mark ---
  auto linesSinceMark = [this] {
    // The mark is read at each call, so handlers that keep a copy of this lambda still follow a
    // later log.mark.
    std::vector<std::string> out;
    for (const engine::LogLine& line : engine::Log::Since(logMark_)) out.push_back(line.text);
    return out;
  };
  // Matches a whole line exactly; `log.contains` takes a part of one.
  AddExpectation("log", [linesSinceMark](const Line& l) {
    if (l.words.size() != 3) return Usage("log \"LINE\"");
    for (const std::string& s : linesSinceMark())
      if (s == l.words[2]) return Outcome::Pass();
    return Outcome::Fail(Quoted(l.words[2]), "no such line");
  });
  // Passes when nothing was logged since the mark, so a script needs another check to show that
  // the step in question ran at all.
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
    // Each equal line adds one, so repeats are counted.
    for (const std::string& s : linesSinceMark()) n += s == l.words[2];
    return Compare(double(n) == want, Num(want), Num(n));
  });
  AddExpectation("log.lines", [this, linesSinceMark](const Line& l) {
    double want;
    if (l.words.size() != 3 || !ParseNumber(l.words[2], want)) return Usage("log.lines N");
    auto lines = linesSinceMark();
    std::string got = Num(double(lines.size()));
    // The last line is added to the report as a hint at what was logged; it plays no part in the
    // comparison.
    if (!lines.empty()) got += " (last " + Quoted(lines.back()) + ")";
    return Compare(double(lines.size()) == want, Num(want), got);
  });
  AddExpectation("log.order", [linesSinceMark](const Line& l) {
    if (l.words.size() < 3) return Usage("log.order \"A\" \"B\" ...");
    auto lines = linesSinceMark();
    // Walks the log once and takes the earliest match for each word, which leaves the most lines
    // for the words after it. Other lines may lie between: with A, C, B in the log, "A" "B" passes
    // and "B" "A" fails.
    size_t at = 0;
    for (size_t k = 2; k < l.words.size(); ++k) {
      while (at < lines.size() && lines[at] != l.words[k]) ++at;
      if (at == lines.size()) return Outcome::Fail(Quoted(l.words[k]) + " after the lines before it", "not found in order");
      // Steps past the matched line, so one line cannot serve two words: "A" "A" needs A to be
      // logged twice.
      ++at;
    }
    return Outcome::Pass();
  });

  AddExpectation("opened", [this](const Line& l) {
    if (l.words.size() != 3) return Usage("opened \"URL\"");
    const auto& urls = engine_.app.openedUrls();
    // Starts at the mark, so a URL opened before it does not count.
    for (size_t i = openedMark_; i < urls.size(); ++i)
      if (urls[i] == l.words[2]) return Outcome::Pass();
    // The size test makes sure the last URL belongs to the time after the mark before it is shown.
    return Outcome::Fail(Quoted(l.words[2]), urls.size() > openedMark_ ? Quoted(urls.back()) : "nothing opened");
  });
  // How many of something happened since the mark: TOTAL now, minus what there was at the mark.
  auto countSinceMark = [this](const std::string& kind, std::function<size_t()> total, const size_t* mark) {
    // MARK points at the console's member because Mark changes it later; a copied number would
    // stay at its value from registration.
    AddExpectation(kind, [this, kind, total, mark](const Line& l) {
      double want;
      if (l.words.size() != 3 || !ParseNumber(l.words[2], want)) return Usage(kind + " N");
      // The subtraction is unsigned, so the list behind TOTAL must never be shorter than it was at
      // the mark.
      double got = double(total() - *mark);
      return Compare(got == want, Num(want), Num(got));
    });
  };
  countSinceMark("opened.count", [this] { return engine_.app.openedUrls().size(); }, &openedMark_);
  countSinceMark("played", [this] { return engine_.audio.played().size(); }, &playedMark_);
  // Reads the field from the component on REF, where `field` takes the first component of the type
  // in the loaded scenes.
  AddExpectation("on", [this, tolerance](const Line& l) {
    std::vector<std::string> w = l.words;
    double tol;
    if (!tolerance(w, tol) || w.size() < 5) return Usage("on REF Component.Field V");
    engine::FieldPath path;
    std::string err;
    engine::Component* component = OnPath(w[2], w[3], path, err);
    Value got;
    engine::TypeDesc desc;
    // A missing component stops the condition before the read; either way ERR already holds the
    // reason.
    if (!component || !engine::ReadPath(path, component, got, desc, err)) return Outcome::Error(err);
    return CompareValue(got, desc, std::vector<std::string>(w.begin() + 4, w.end()), tol);
  });

  AddExpectation("length", [this](const Line& l) {
    double want;
    if (l.words.size() != 4 || !ParseNumber(l.words[3], want)) return Usage("length Type.Field N");
    std::string got, err;
    if (!FormatPath(l.words[2], true, got, err)) return Outcome::Error(err);
    // FormatPath gives the count as text, so the wanted number is printed the same way first:
    // "3.0" becomes "3" and matches, while 2.5 never does.
    return Compare(got == Num(want), l.words[3], got);
  });

  AddExpectation("active.count", [this](const Line& l) {
    double want;
    if (l.words.size() != 4 || !ParseNumber(l.words[3], want)) return Usage("active.count Type.Field N");
    Value got;
    engine::TypeDesc desc;
    std::string err;
    if (!ReadPath(l.words[2], got, desc, err)) return Outcome::Error(err);
    // The declared element type is checked, not the entries, so an empty list of objects is
    // accepted and counts 0.
    if (!got.is<Value::List>() || !desc.element ||
        (desc.element->kind != engine::Kind::Object && desc.element->kind != engine::Kind::Component))
      return Outcome::Error(l.words[2] + " is not a list of objects (" + desc.Describe() + ")");
    int active = 0;
    // Null entries are skipped, and an object counts by its own switch even under an inactive
    // parent.
    for (const Value& entry : got.as<Value::List>())
      if (entry.is<GameObject*>() && entry.as<GameObject*>() && entry.as<GameObject*>()->activeSelf()) ++active;
    return Compare(double(active) == want, l.words[3], Num(active));
  });

  // Lines since the mark that hold TEXT.
  auto containing = [linesSinceMark](const std::string& text) {
    // Case matters, and an empty TEXT is found in every line.
    std::vector<std::string> out;
    for (const std::string& s : linesSinceMark())
      if (s.find(text) != std::string::npos) out.push_back(s);
    return out;
  };
  AddExpectation("log.contains", [containing](const Line& l) {
    if (l.words.size() != 3) return Usage("log.contains \"TEXT\"");
    return Compare(!containing(l.words[2]).empty(), "a line containing " + Quoted(l.words[2]), "none");
  });
  AddExpectation("nolog.contains", [containing](const Line& l) {
    if (l.words.size() != 3) return Usage("nolog.contains \"TEXT\"");
    auto found = containing(l.words[2]);
    // Only the first offending line is shown, even if there are several.
    return Compare(found.empty(), "no line containing " + Quoted(l.words[2]), found.empty() ? "" : Quoted(found[0]));
  });
  AddExpectation("log.count.contains", [this, containing](const Line& l) {
    double want;
    if (l.words.size() != 4 || !ParseNumber(l.words[3], want)) return Usage("log.count.contains \"TEXT\" N");
    // Counts lines, not occurrences: a line that holds TEXT twice adds one.
    double got = double(containing(l.words[2]).size());
    return Compare(got == want, Num(want), Num(got));
  });

  AddExpectation("opened.order", [this](const Line& l) {
    if (l.words.size() < 3) return Usage("opened.order \"URL\" ...");
    const auto& urls = engine_.app.openedUrls();
    // The same walk as in `log.order`, but over the full list of URLs, so it has to begin at the
    // mark.
    size_t at = openedMark_;
    for (size_t k = 2; k < l.words.size(); ++k) {
      while (at < urls.size() && urls[at] != l.words[k]) ++at;
      if (at == urls.size()) {
        // The failure lists every URL since the mark, not just those after the last match, so the
        // actual order can be read from it.
        std::string opened;
        for (size_t i = openedMark_; i < urls.size(); ++i) {
          if (!opened.empty()) opened += ' ';
          opened += Quoted(urls[i]);
        }
        return Outcome::Fail(Quoted(l.words[k]) + " after the URLs before it", opened.empty() ? "nothing opened" : opened);
      }
      ++at;
    }
    return Outcome::Pass();
  });

  AddExpectation("pose", [this, tolerance](const Line& l) {
    std::vector<std::string> w = l.words;
    double tol;
    if (!tolerance(w, tol) || w.size() != 4) return Usage("pose REF OTHER [~T]");
    std::string err;
    GameObject* o = ResolveRef(w[2], err);
    if (!o) return Outcome::Error(err);
    // The second object gives the wanted pose. Both are read now, so this compares where the two
    // are at this moment.
    GameObject* other = ResolveRef(w[3], err);
    if (!other) return Outcome::Error(err);
    engine::Vec3 p = o->transform.position(), q = other->transform.position();
    // The angle between the two rotations, in degrees; atan2 keeps small angles exact.
    engine::Quat gap = glm::inverse(other->transform.rotation()) * o->transform.rotation();
    // A unit quaternion holds the sine of half the angle in the length of x, y, z and its cosine
    // in w. A quarter turn has 0.7071 in both: atan2 gives 45 degrees, doubled 90. The absolute
    // value of w is taken because a quaternion and its negative are the same rotation, which keeps
    // the result within 0 to 180.
    double angle = 2 * std::atan2(double(glm::length(engine::Vec3(gap.x, gap.y, gap.z))), std::fabs(double(gap.w))) *
                   180 / 3.14159265358979;
    // One tolerance serves two units: ~0.5 allows half a unit of distance and half a degree.
    bool same = glm::length(p - q) <= tol && angle <= tol;
    auto pose = [](GameObject& g) {
      engine::Vec3 at = g.transform.position(), e = g.transform.eulerAngles();
      auto n = [](float v) { return Num(double(v) + 0.0); };  // no "-0"
      return n(at.x) + " " + n(at.y) + " " + n(at.z) + " / euler " + n(e.x) + " " + n(e.y) + " " + n(e.z);
    };
    // The distance and angle are printed as well, since two poses can look alike once rounded to
    // six digits.
    return Compare(same, pose(*other), pose(*o) + " (" + Num(glm::length(p - q)) + " away, " + Num(angle) + " degrees off)");
  });

  AddExpectation("animator", [this, tolerance](const Line& l) {
    std::vector<std::string> w = l.words;
    double tol, want;
    // Five words are left without the tolerance, as this kind takes a parameter name between REF
    // and the value.
    if (!tolerance(w, tol) || w.size() != 5 || !ParseNumber(w[4], want)) return Usage("animator REF PARAM V [~T]");
    std::string err;
    GameObject* o = ResolveRef(w[2], err);
    if (!o) return Outcome::Error(err);
    auto* animator = o->GetComponent<engine::Animator>();
    if (!animator) return Outcome::Error(o->Path() + " has no animator");
    double got = animator->GetFloat(w[3]);
    return Compare(std::fabs(got - want) <= tol, Num(want), Num(got));
  });

  AddExpectation("material", [this](const Line& l) {
    double slot;
    // The slot must be a whole number from 0 to 1e9, which makes the later casts to size_t well
    // defined.
    if (l.words.size() != 5 || !ParseNumber(l.words[3], slot) || slot < 0 || slot > 1e9 || slot != std::floor(slot))
      return Usage("material REF SLOT Type.Field");
    std::string err;
    GameObject* o = ResolveRef(l.words[2], err);
    if (!o) return Outcome::Error(err);
    Value want;
    engine::TypeDesc desc;
    if (!ReadPath(l.words[4], want, desc, err)) return Outcome::Error(err);
    engine::TypeDesc materialDesc = engine::Codec<engine::Material>::Desc();
    // Both sides must be of the same record type, or SameValue would compare unrelated fields and
    // report a mismatch where the line itself is wrong.
    if (desc.kind != engine::Kind::Record || desc.record != materialDesc.record)
      return Outcome::Error(l.words[4] + " holds no material (" + desc.Describe() + ")");
    // The renderer on REF; a model that is an empty parent over its parts: the renderers below it.
    std::vector<engine::MeshRenderer*> renderers;
    // A renderer on the object itself settles the matter; the objects below are searched only when
    // it has none.
    if (auto* own = o->GetComponent<engine::MeshRenderer>()) {
      renderers.push_back(own);
    } else {
      // A std::function, because a lambda cannot otherwise call itself by name. It refers to
      // itself and to the list by reference, which is fine as it is not kept beyond this handler.
      std::function<void(GameObject&)> collect = [&](GameObject& g) {
        for (size_t i = 0; i < g.childCount(); ++i) {
          if (auto* r = g.child(i)->GetComponent<engine::MeshRenderer>()) renderers.push_back(r);
          collect(*g.child(i));
        }
      };
      collect(*o);
    }
    if (renderers.empty()) return Outcome::Error(o->Path() + " has no renderer, nor anything below it");
    std::string got;
    for (engine::MeshRenderer* renderer : renderers) {
      // Parts of a model may have different numbers of materials; those without this slot are
      // passed over.
      if (size_t(slot) >= renderer->materials.size()) continue;
      Value held = engine::Codec<engine::Material>::Get(renderer->materials[size_t(slot)]);
      // One match among the renderers is enough, even if other parts hold a different material.
      if (SameValue(held, want)) return Outcome::Pass();
      // Paths are added only when there are several renderers, to tell the entries apart.
      got += (got.empty() ? "" : "; ") + (renderers.size() > 1 ? renderer->gameObject()->Path() + " " : std::string()) +
             engine::FormatValue(held, desc);
    }
    // Nothing was collected because every renderer was passed over, so the slot is at fault and
    // this is an error, not a mismatch.
    if (got.empty())
      return Outcome::Error(o->Path() + ": no renderer there has a material slot " + l.words[3]);
    return Outcome::Fail(engine::FormatValue(want, desc), got);
  });

  AddExpectation("texture", [this](const Line& l) {
    if (l.words.size() != 4) return Usage("texture REF \"NAME\"");
    std::string err;
    GameObject* o = ResolveRef(l.words[2], err);
    if (!o) return Outcome::Error(err);
    std::vector<std::string> drawn;
    // Takes in the object and everything below it, whereas `material` stops at the object's own
    // renderer. Going through the components also finds a second renderer on the same object, and
    // inactive objects are included.
    std::function<void(GameObject&)> collect = [&](GameObject& g) {
      for (const auto& c : g.components())
        if (auto* renderer = dynamic_cast<engine::MeshRenderer*>(c.get()))
          for (const engine::Material& m : renderer->materials)
            if (!m.texture.empty()) drawn.push_back(m.texture);
      for (size_t i = 0; i < g.childCount(); ++i) collect(*g.child(i));
    };
    collect(*o);
    // One material with this exact texture name is enough.
    for (const std::string& name : drawn)
      if (name == l.words[3]) return Outcome::Pass();
    std::string got;
    // A texture used by several materials is listed once for each use.
    for (const std::string& name : drawn) got += (got.empty() ? "" : " ") + Quoted(name);
    return Outcome::Fail(Quoted(l.words[3]), got.empty() ? "no texture" : got);
  });

  AddExpectation("quit", [this](const Line& l) {
    bool want;
    if (l.words.size() != 3 || !ParseBool(l.words[2], want)) return Usage("quit on|off");
    // Checks that a quit was asked for, not that anything has shut down.
    bool got = engine_.app.quitRequested();
    return Compare(got == want, OnOff(want), OnOff(got));
  });
}

}  // namespace console
