#include "platform/console/console.h"

#include <cmath>
#include <cstdlib>
#include <sstream>

#include "platform/engine/builtin.h"
#include "platform/engine/log.h"
#include "platform/engine/ui.h"
#include "platform/physics/rigidbody.h"

namespace console {

using engine::GameObject;
using engine::Value;

Console::Console(engine::Engine& engine, std::ostream& out) : engine_(engine), out_(out) {
  logMark_ = engine::Log::Count();
  AddBuiltins();
  AddExpectations();
}

void Console::AddCommand(const std::string& word, Handler handler) { commands_[word] = std::move(handler); }
void Console::AddExpectation(const std::string& word, Handler handler) { expectations_[word] = std::move(handler); }

// --- parsing ---------------------------------------------------------------------------

bool Console::Tokenize(const std::string& text, std::vector<std::string>& words, std::string& error) {
  words.clear();
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size()) break;
    std::string word;
    if (text[i] == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        char c = text[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        if (c == '\\' && i < text.size()) {
          char e = text[i++];
          word += e == 'n' ? '\n' : e;  // \" and \\ stand for themselves
        } else {
          word += c;
        }
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
    } else {
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) word += text[i++];
    }
    words.push_back(std::move(word));
  }
  return true;
}

bool Console::ParseNumber(const std::string& word, double& out) const {
  if (word.empty()) return false;
  char* end = nullptr;
  out = std::strtod(word.c_str(), &end);
  return end == word.c_str() + word.size() && std::isfinite(out);
}

bool Console::ParseBool(const std::string& word, bool& out) {
  if (word == "on" || word == "true") return out = true, true;
  if (word == "off" || word == "false") return out = false, true;
  return false;
}

engine::Component* Console::FirstOf(const engine::TypeInfo& type) const {
  for (engine::Component* c : engine_.AllComponents())
    if (type.isInstance(c)) return c;
  return nullptr;
}

bool Console::ResolveField(const std::string& text, FieldPath& path, std::string& error) {
  size_t dot = text.find('.');
  if (dot == std::string::npos) return error = "expected Type.Field, got " + text, false;
  std::string typeName = text.substr(0, dot);
  path.type = engine::Registry::Get().Find(typeName);
  if (!path.type) return error = "unknown type " + typeName, false;

  // Split the rest into segments "Name[3][1]" separated by dots.
  std::string rest = text.substr(dot + 1);
  std::vector<std::string> segments;
  std::stringstream ss(rest);
  for (std::string seg; std::getline(ss, seg, '.');) segments.push_back(seg);
  if (segments.empty() || segments[0].empty()) return error = "expected Type.Field, got " + text, false;

  bool first = true;
  for (const std::string& seg : segments) {
    size_t open = seg.find('[');
    std::string name = seg.substr(0, open);
    if (name.empty()) return error = "bad field name in " + text, false;
    if (first) {
      path.field = path.type->FindField(name);
      if (!path.field) return error = typeName + " has no field " + name, false;
      first = false;
    } else {
      path.steps.emplace_back(name);
    }
    while (open != std::string::npos) {
      size_t close = seg.find(']', open);
      if (close == std::string::npos) return error = "unclosed [ in " + text, false;
      double index = 0;
      if (!ParseNumber(seg.substr(open + 1, close - open - 1), index) || index < 0 || index != std::floor(index))
        return error = "bad index in " + text, false;
      path.steps.emplace_back(size_t(index));
      open = seg.find('[', close);
    }
  }
  if (!path.field->isStatic) {
    path.instance = FirstOf(*path.type);
    if (!path.instance) return error = "no " + typeName + " in the loaded scenes", false;
  }
  return true;
}

bool Console::ReadField(const FieldPath& path, Value& value, engine::TypeDesc& desc, std::string& error) {
  value = path.field->get(path.instance);
  desc = path.field->desc;
  for (const auto& step : path.steps) {
    if (std::holds_alternative<size_t>(step)) {
      size_t i = std::get<size_t>(step);
      if (!value.is<Value::List>()) return error = "not a list", false;
      const auto& list = value.as<Value::List>();
      if (i >= list.size()) return error = "index " + std::to_string(i) + " past the end (" + std::to_string(list.size()) + ")", false;
      Value next = list[i];
      value = std::move(next);
      engine::TypeDesc element = desc.element ? *desc.element : engine::TypeDesc{engine::Kind::Float};
      desc = element;
    } else {
      const std::string& name = std::get<std::string>(step);
      if (!value.is<Value::Record>() || !desc.record) return error = name + ": not a record", false;
      bool found = false;
      for (const auto& [n, v] : value.as<Value::Record>())
        if (n == name) {
          Value next = v;
          value = std::move(next);
          found = true;
          break;
        }
      if (!found) return error = "no field " + name, false;
      engine::TypeDesc fd;
      for (const engine::FieldInfo& f : *desc.record)
        if (f.name == name) fd = f.desc;
      desc = fd;
    }
  }
  return true;
}

// Writes TEXT into the field path: the whole field value is rebuilt and set at once.
std::string Console::WriteField(const FieldPath& path, const std::string& text) {
  Value whole = path.field->get(path.instance);
  std::function<std::string(Value&, const engine::TypeDesc&, size_t)> write =
      [&](Value& at, const engine::TypeDesc& desc, size_t stepIndex) -> std::string {
    if (stepIndex == path.steps.size()) {
      Value parsed;
      std::string err;
      if (!engine::ParseValueText(desc, text, parsed, err)) return err;
      at = parsed;
      return {};
    }
    const auto& step = path.steps[stepIndex];
    if (std::holds_alternative<size_t>(step)) {
      size_t i = std::get<size_t>(step);
      if (!at.is<Value::List>() || !desc.element) return "not a list";
      Value::List list = at.as<Value::List>();
      if (i >= list.size()) return "index " + std::to_string(i) + " past the end (" + std::to_string(list.size()) + ")";
      std::string err = write(list[i], *desc.element, stepIndex + 1);
      at = std::move(list);
      return err;
    }
    const std::string& name = std::get<std::string>(step);
    if (!at.is<Value::Record>() || !desc.record) return name + ": not a record";
    Value::Record rec = at.as<Value::Record>();
    for (auto& [n, v] : rec)
      if (n == name) {
        engine::TypeDesc fd;
        for (const engine::FieldInfo& f : *desc.record)
          if (f.name == name) fd = f.desc;
        std::string err = write(v, fd, stepIndex + 1);
        at = std::move(rec);
        return err;
      }
    return "no field " + name;
  };
  std::string err = write(whole, path.field->desc, 0);
  if (!err.empty()) return err;
  return path.field->set(path.instance, whole);
}

bool Console::Substitute(std::string& word, std::string& error) {
  size_t open;
  size_t from = 0;
  while ((open = word.find('{', from)) != std::string::npos) {
    size_t close = word.find('}', open);
    if (close == std::string::npos) return true;  // a lone brace is just text
    std::string ref = word.substr(open + 1, close - open - 1);
    if (ref.find('.') == std::string::npos || !engine::Registry::Get().Find(ref.substr(0, ref.find('.')))) {
      from = close + 1;
      continue;
    }
    FieldPath path;
    Value v;
    engine::TypeDesc desc;
    if (!ResolveField(ref, path, error) || !ReadField(path, v, desc, error)) return false;
    std::string text = engine::FormatValue(v, desc);
    word.replace(open, close - open + 1, text);
    from = open + text.size();
  }
  return true;
}

GameObject* Console::ResolveRef(const std::string& ref, std::string& error, bool allowTag) {
  if (allowTag && ref.rfind("tag:", 0) == 0) {
    GameObject* o = engine_.CreateObject("console " + ref);
    o->tag = ref.substr(4);
    engine_.Destroy(o);  // lives for this command's frame only
    return o;
  }
  size_t hash = ref.find('#');
  std::string head = ref.substr(0, hash);
  GameObject* object = nullptr;
  if (!head.empty() && head[0] == '/') {
    object = engine_.FindPath(head);
    if (!object) return error = "no object at " + head, nullptr;
  } else if (head.find('.') == std::string::npos) {
    const engine::TypeInfo* type = engine::Registry::Get().Find(head);
    if (!type) return error = "unknown type " + head, nullptr;
    engine::Component* c = FirstOf(*type);
    if (!c) return error = "no " + head + " in the loaded scenes", nullptr;
    object = c->gameObject();
  } else {
    FieldPath path;
    Value v;
    engine::TypeDesc desc;
    if (!ResolveField(head, path, error) || !ReadField(path, v, desc, error)) return nullptr;
    if (!v.is<GameObject*>()) return error = head + " does not hold an object", nullptr;
    object = v.as<GameObject*>();
    if (!object) return error = head + " holds no object", nullptr;
  }
  while (hash != std::string::npos) {
    size_t next = ref.find('#', hash + 1);
    std::string k = ref.substr(hash + 1, next == std::string::npos ? std::string::npos : next - hash - 1);
    double index = 0;
    if (!ParseNumber(k, index) || index < 0 || index != std::floor(index)) return error = "bad child index in " + ref, nullptr;
    GameObject* child = object->child(size_t(index));
    if (!child) return error = object->Path() + " has no child " + k, nullptr;
    object = child;
    hash = next;
  }
  return object;
}

// --- running -----------------------------------------------------------------------------

void Console::RunFrames(int count) {
  for (int i = 0; i < count; ++i) engine_.RunFrame(frameSeconds());
}

void Console::Mark() {
  logMark_ = engine::Log::Count();
  openedMark_ = engine_.app.openedUrls().size();
  playedMark_ = engine_.audio.played().size();
  for (auto& listener : markListeners_) listener();
}

void Console::Execute(const std::string& text, int number) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos || text[first] == '#') return;
  Line line;
  line.number = number;
  line.text = text.substr(first);
  while (!line.text.empty() && (line.text.back() == '\r' || line.text.back() == ' ')) line.text.pop_back();
  std::string error;
  Outcome outcome;
  if (!Tokenize(line.text, line.words, error)) {
    outcome = Outcome::Error(error);
  } else {
    for (std::string& w : line.words)
      if (!Substitute(w, error)) {
        outcome = Outcome::Error(error);
        break;
      }
    if (outcome.kind == Outcome::Kind::Done) outcome = Dispatch(line);
  }
  switch (outcome.kind) {
    case Outcome::Kind::Done: break;
    case Outcome::Kind::Passed:
      ++passed_;
      out_ << "ok " << number << ": " << line.text << "\n";
      break;
    case Outcome::Kind::Failed:
      ++failed_;
      out_ << "FAIL " << number << ": " << line.text << ": expected " << outcome.expected << ", got " << outcome.got
           << "\n";
      break;
    case Outcome::Kind::Error:
      ++failed_;
      out_ << "FAIL " << number << ": " << line.text << ": " << outcome.message << "\n";
      break;
  }
  out_.flush();
}

int Console::RunScript(std::istream& in) {
  int number = 0;
  for (std::string text; std::getline(in, text);) Execute(text, ++number);
  out_ << passed_ << " passed, " << failed_ << " failed\n";
  out_.flush();
  return failed_;
}

Outcome Console::Dispatch(const Line& line) {
  const std::string& word = line.words[0];
  if (word == "expect") return Expect(line);
  auto it = commands_.find(word);
  if (it == commands_.end()) return Outcome::Error("unknown command " + word);
  return it->second(line);
}

Outcome Console::Expect(const Line& line) {
  if (line.words.size() < 2) return Outcome::Error("expect what?");
  auto it = expectations_.find(line.words[1]);
  if (it == expectations_.end()) return Outcome::Error("unknown expectation " + line.words[1]);
  return it->second(line);
}

void Console::Print(GameObject& o) {
  auto v3 = [](engine::Vec3 v) {
    std::ostringstream s;
    s << v.x << " " << v.y << " " << v.z;
    return s.str();
  };
  out_ << o.Path() << "  tag " << o.tag << "  active " << (o.activeSelf() ? "on" : "off") << "  visible "
       << (o.activeInHierarchy() ? "on" : "off") << (o.removed() ? "  (removed)" : "") << "\n";
  out_ << "  position " << v3(o.transform.position()) << "  euler " << v3(o.transform.eulerAngles()) << "\n";
  for (size_t i = 0; i < o.childCount(); ++i) out_ << "  #" << i << " " << o.child(i)->name << "\n";
  for (const auto& c : o.components()) {
    const engine::TypeInfo* type = c->type();
    out_ << "  " << (type ? type->name : "?") << (c->enabled() ? "" : " (disabled)") << "\n";
    if (!type) continue;
    for (const engine::FieldInfo* f : type->AllFields())
      out_ << "    " << f->name << (f->isStatic ? " (class-wide)" : "") << " = "
           << engine::FormatValue(f->get(c.get()), f->desc) << "\n";
  }
}

}  // namespace console
