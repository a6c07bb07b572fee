// Parsing and walking field paths (`Type.Field[2].Sub`) over the reflection registry.
#include "platform/engine/field_path.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "platform/engine/component.h"
#include "platform/engine/object.h"

namespace engine {

namespace {

// from_chars takes a minus sign but no plus, so a leading plus is dropped first. The whole text
// has to be consumed: "12x", " 12" and a number too large for an int are all refused.
bool ParseInt(std::string_view t, int& out) {
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  return ec == std::errc() && p == t.data() + t.size() && !t.empty();
}

bool ParseFloat(std::string_view t, float& out) {
  // strtof needs a terminated string, which a string_view does not promise, hence the copy.
  std::string s(t);
  // Empty text needs its own check: strtof would consume nothing and stop at the end of the
  // string, which the last test would take for success.
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

}  // namespace

// OUT is assigned only on success, and ERROR is written only on failure. The error returns use the
// comma operator: they set the message, then yield false.
bool ParseValueText(const TypeDesc& desc, std::string_view text, Value& out, std::string& error) {
  switch (desc.kind) {
    case Kind::Bool:
      if (text == "on" || text == "true") out = true;
      else if (text == "off" || text == "false") out = false;
      else return error = "expected on or off, got " + std::string(text), false;
      return true;
    case Kind::Int: {
      int i = 0;
      if (!ParseInt(text, i)) return error = "expected an int, got " + std::string(text), false;
      out = i;
      return true;
    }
    case Kind::Float: {
      float f = 0;
      if (!ParseFloat(text, f)) return error = "expected a number, got " + std::string(text), false;
      out = f;
      return true;
    }
    case Kind::String: out = std::string(text); return true;
    case Kind::Vector: {
      std::istringstream words{std::string(text)};
      Value::List components;
      // Extraction skips any run of blanks, so extra spaces between, before or after the
      // components do no harm.
      for (std::string word; words >> word;) {
        float f = 0;
        if (!ParseFloat(word, f)) return error = "expected a number, got " + word, false;
        components.emplace_back(f);
      }
      // The count has to match the shape: "1 2" for a vector of size 3 gives "expected 3 numbers,
      // got 2".
      if (int(components.size()) != desc.size)
        return error = "expected " + std::to_string(desc.size) + " numbers, got " + std::to_string(components.size()), false;
      out = std::move(components);
      return true;
    }
    case Kind::Enum: {
      int i = 0;
      // A number is tried before the names and is taken as it is, without checking that an
      // enumerator has that value.
      if (ParseInt(text, i)) {
        out = i;
        return true;
      }
      for (const auto& [name, value] : desc.enumerators)
        if (name == text) {
          out = value;
          return true;
        }
      return error = "no enumerator " + std::string(text), false;
    }
    default: return error = "a " + desc.Describe() + " cannot be written as text", false;
  }
}

size_t Utf8Length(std::string_view text) {
  size_t n = 0;
  // Continuation bytes have the form 10xxxxxx, so counting the others counts code points. The two
  // bytes C3 A9 give 1: C3 masks to C0 and counts, A9 masks to 80 and does not.
  for (char c : text) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

// What VALUE holds picks the branch; DESC only adds what the value cannot tell: enumerator names,
// vector or list, and the shapes of nested values. A value that fits no branch prints as "none".
std::string FormatValue(const Value& value, const TypeDesc& desc) {
  if (value.is<bool>()) return value.as<bool>() ? "on" : "off";
  if (value.is<int>()) {
    // An enum value without a matching enumerator falls through and prints as its number.
    if (desc.kind == Kind::Enum)
      for (const auto& [name, v] : desc.enumerators)
        if (v == value.as<int>()) return name;
    return std::to_string(value.as<int>());
  }
  if (value.is<float>()) {
    char buf[32];
    // Without a precision argument to_chars writes the shortest text that reads back as the same
    // float: 0.1f gives "0.1". It does not terminate the buffer, so the string is built from the
    // end pointer.
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value.as<float>());
    return ec == std::errc() ? std::string(buf, p) : "?";
  }
  if (value.is<std::string>()) return value.as<std::string>();
  if (value.is<GameObject*>()) return value.as<GameObject*>() ? value.as<GameObject*>()->Path() : "none";
  // Vectors are held as lists too, so this test must come before the plain list branch; otherwise
  // "1 2 3" would print as "[1, 2, 3]".
  if (value.is<Value::List>() && desc.kind == Kind::Vector) {
    std::string out;
    for (const Value& e : value.as<Value::List>()) {
      if (!out.empty()) out += ' ';
      out += FormatValue(e, TypeDesc{Kind::Float});
    }
    return out;
  }
  if (value.is<Value::List>()) {
    std::string out = "[";
    const TypeDesc* element = desc.element.get();
    for (const Value& e : value.as<Value::List>()) {
      if (out.size() > 1) out += ", ";
      out += FormatValue(e, element ? *element : TypeDesc{Kind::Float});
    }
    return out + "]";
  }
  if (value.is<Value::Record>()) {
    std::string out = "{";
    for (const auto& [name, v] : value.as<Value::Record>()) {
      if (out.size() > 1) out += ", ";
      // A member that the shape does not name keeps this default shape and is still printed, going
      // by what its value holds.
      TypeDesc fd;
      if (desc.record)
        for (const FieldInfo& f : *desc.record)
          if (f.name == name) fd = f.desc;
      out += name + ": " + FormatValue(v, fd);
    }
    return out + "}";
  }
  return "none";
}

// --- field paths ----------------------------------------------------------------

namespace {

const FieldInfo* RecordField(const TypeDesc& desc, std::string_view name) {
  if (!desc.record) return nullptr;
  for (const FieldInfo& f : *desc.record)
    if (f.name == name) return &f;
  return nullptr;
}

// CheckShapes and Walk test Indexable before asking, so for them the fallback is reached by
// vectors and by lists without an element shape.
TypeDesc ElementDesc(const TypeDesc& desc) {
  if (desc.kind == Kind::List && desc.element) return *desc.element;
  return TypeDesc{Kind::Float};  // a vector's component
}

bool Indexable(const TypeDesc& desc) { return desc.kind == Kind::List || desc.kind == Kind::Vector; }

// Writes the type and the first STEPS steps back as path text for error messages. For the steps
// "Field", 2, "Sub", a count of 2 gives "Type.Field[2]".
std::string Prefix(const FieldPath& path, size_t steps) {
  std::string out = path.type->name;
  for (size_t i = 0; i < steps; ++i) {
    if (const auto* name = std::get_if<std::string>(&path.steps[i])) {
      out += '.';
      out += *name;
    } else {
      out += '[';
      out += std::to_string(std::get<size_t>(path.steps[i]));
      out += ']';
    }
  }
  return out;
}

// Walks the shapes of PATH without an instance; DESC is where it leads.
bool CheckShapes(const FieldPath& path, TypeDesc& desc, std::string& error) {
  const FieldInfo* field = path.type->FindField(std::get<std::string>(path.steps[0]));
  if (!field) return error = path.type->name + " has no field " + std::get<std::string>(path.steps[0]), false;
  desc = field->desc;
  for (size_t i = 1; i < path.steps.size(); ++i) {
    // The part resolved so far, without step i itself, so that a message names the thing that
    // lacks the field or cannot be indexed.
    std::string at = Prefix(path, i);
    if (std::holds_alternative<size_t>(path.steps[i])) {
      if (!Indexable(desc)) return error = at + " is not a list (" + desc.Describe() + ")", false;
      // The index is not compared with a length here: without an instance there is no list to
      // measure. Walk and Place check the range.
      desc = ElementDesc(desc);
      continue;
    }
    const std::string& name = std::get<std::string>(path.steps[i]);
    if (desc.kind == Kind::Record) {
      const FieldInfo* sub = RecordField(desc, name);
      if (!sub) return error = at + " has no field " + name, false;
      desc = sub->desc;
    } else if (desc.kind == Kind::Component) {
      // A reference is followed by its declared component type alone, so the names after it are
      // checked against that type's fields even while the reference is empty.
      const TypeInfo* held = Registry::Get().Find(desc.component);
      if (!held) return error = at + " holds an unregistered " + desc.component, false;
      const FieldInfo* sub = held->FindField(name);
      if (!sub) return error = at + " (a " + held->name + ") has no field " + name, false;
      desc = sub->desc;
    } else {
      return error = at + " has no field " + name + " (" + desc.Describe() + ")", false;
    }
  }
  return true;
}

// Where a write lands: the field of HOLDER named at step FIELDSTEP; the steps after it stay
// inside that field's value (records and lists, no component reference).
struct Spot {
  // Null for a class-wide field, which is read and written without an instance.
  Component* holder = nullptr;
  const FieldInfo* field = nullptr;
  // For `A.Ref.Pos[1]`, where Ref is a component reference, the steps are Ref (0), Pos (1) and the
  // index (2); the spot ends at Pos with 1 here.
  size_t fieldStep = 0;
};

// Reads along PATH; SPOT ends as the last field reached directly on a component.
bool Walk(const FieldPath& path, Component* root, Value& value, TypeDesc& desc, Spot& spot, std::string& error) {
  const FieldInfo* field = path.type->FindField(std::get<std::string>(path.steps[0]));
  if (!field) return error = path.type->name + " has no field " + std::get<std::string>(path.steps[0]), false;
  // Only a class-wide first field can do without a root; a root given for one is ignored on the
  // next line.
  if (!field->isStatic && !root) return error = "no " + path.type->name + " to read " + path.text + " from", false;
  spot = {field->isStatic ? nullptr : root, field, 0};
  value = field->get(spot.holder);
  desc = field->desc;
  for (size_t i = 1; i < path.steps.size(); ++i) {
    std::string at = Prefix(path, i);
    if (const size_t* index = std::get_if<size_t>(&path.steps[i])) {
      if (!Indexable(desc) || !value.is<Value::List>()) return error = at + " is not a list (" + desc.Describe() + ")", false;
      const Value::List& list = value.as<Value::List>();
      if (*index >= list.size())
        return error = at + "[" + std::to_string(*index) + "] is past the end (" + std::to_string(list.size()) + " entries)", false;
      // The list lives inside VALUE, so the entry is copied out before VALUE is overwritten;
      // assigning it directly could destroy the list while it is being read.
      Value next = list[*index];
      value = std::move(next);
      desc = ElementDesc(desc);
      continue;
    }
    const std::string& name = std::get<std::string>(path.steps[i]);
    if (desc.kind == Kind::Record && value.is<Value::Record>()) {
      const FieldInfo* sub = RecordField(desc, name);
      if (!sub) return error = at + " has no field " + name, false;
      // If the shape knows the member but the value does not carry it, this stays an empty Value
      // and the walk goes on.
      Value next;
      for (const auto& [n, v] : value.as<Value::Record>())
        if (n == name) next = v;
      value = std::move(next);
      desc = sub->desc;
    } else if (desc.kind == Kind::Component) {
      // A component reference is held as the object that carries the component. The component
      // itself is the first one on that object that is an instance of the declared type.
      GameObject* object = value.is<GameObject*>() ? value.as<GameObject*>() : nullptr;
      if (!object) return error = at + " holds no " + desc.component, false;
      const TypeInfo* held = Registry::Get().Find(desc.component);
      if (!held) return error = at + " holds an unregistered " + desc.component, false;
      Component* component = nullptr;
      for (const auto& c : object->components())
        if (held->isInstance(c.get())) {
          component = c.get();
          break;
        }
      if (!component) return error = at + ": " + object->Path() + " carries no " + held->name, false;
      const FieldInfo* sub = held->FindField(name);
      if (!sub) return error = at + " (a " + held->name + ") has no field " + name, false;
      // Crossing a reference moves the spot to the other component, since a write from here on
      // must go through that component's field. Record and index steps leave the spot alone, as
      // they stay inside the same field's value.
      spot = {sub->isStatic ? nullptr : component, sub, i};
      value = sub->get(spot.holder);
      desc = sub->desc;
    } else {
      return error = at + " has no field " + name + " (" + desc.Describe() + ")", false;
    }
  }
  return true;
}

// Puts VALUE at steps [STEP, end) inside AT (of shape DESC).
std::string Place(const FieldPath& path, size_t step, Value& at, const TypeDesc& desc, const Value& value) {
  // No steps left: the value replaces whatever is here. Each call above this one handles a single
  // step and passes the rest down.
  if (step == path.steps.size()) {
    at = value;
    return {};
  }
  if (const size_t* index = std::get_if<size_t>(&path.steps[step])) {
    if (!at.is<Value::List>()) return Prefix(path, step) + " is not a list";
    // Edits a copy and puts it back, so each level is rebuilt around the changed entry: placing 9
    // at [1] in 1 2 3 gives 1 9 3. If the deeper call fails, the copy goes back unchanged along
    // with the error.
    Value::List list = at.as<Value::List>();
    if (*index >= list.size())
      return Prefix(path, step) + "[" + std::to_string(*index) + "] is past the end (" + std::to_string(list.size()) + " entries)";
    std::string err = Place(path, step + 1, list[*index], ElementDesc(desc), value);
    at = std::move(list);
    return err;
  }
  const std::string& name = std::get<std::string>(path.steps[step]);
  const FieldInfo* sub = RecordField(desc, name);
  if (!sub || !at.is<Value::Record>()) return Prefix(path, step) + " has no field " + name;
  Value::Record record = at.as<Value::Record>();
  for (auto& [n, v] : record)
    if (n == name) {
      std::string err = Place(path, step + 1, v, sub->desc, value);
      at = std::move(record);
      return err;
    }
  // Reached when the shape names the member but the record value has no such entry. Walk reads
  // that as empty, while a write is refused.
  return Prefix(path, step) + " has no field " + name;
}

}  // namespace

bool FieldPath::isStatic() const { return PathField(*this).isStatic; }

// Dereferences the lookup without a test, so PATH must have come from a successful ParseFieldPath,
// which has found this field in the type.
const FieldInfo& PathField(const FieldPath& path) { return *path.type->FindField(std::get<std::string>(path.steps[0])); }

bool ParseFieldPath(std::string_view text, FieldPath& out, std::string& error) {
  // The first dot ends the type name; everything after it is left to the other overload.
  size_t dot = text.find('.');
  if (dot == std::string_view::npos) return error = "expected Type.Field, got " + std::string(text), false;
  std::string typeName(text.substr(0, dot));
  const TypeInfo* type = Registry::Get().Find(typeName);
  if (!type) return error = "unknown type " + typeName, false;
  if (!ParseFieldPath(*type, text.substr(dot + 1), out, error)) return false;
  out.text = std::string(text);
  return true;
}

bool ParseFieldPath(const TypeInfo& type, std::string_view fields, FieldPath& out, std::string& error) {
  // Starts from a fresh path, so nothing of an earlier parse survives. After a failure OUT may
  // hold part of the steps and must not be walked.
  out = FieldPath{};
  out.type = &type;
  out.text = type.name + "." + std::string(fields);
  std::string whole(fields);
  if (whole.empty()) return error = "expected " + type.name + ".Field", false;
  size_t at = 0;
  // The bound includes the end of the text so that a trailing dot is caught: "Field." leaves one
  // more, empty segment, which is refused as a bad name. With a plain less-than it would pass.
  while (at <= whole.size()) {
    size_t end = whole.find('.', at);
    std::string segment = whole.substr(at, end == std::string::npos ? std::string::npos : end - at);
    size_t open = segment.find('[');
    std::string name = segment.substr(0, open);
    if (name.empty()) return error = "bad field name in " + out.text, false;
    out.steps.emplace_back(name);
    // Takes any number of indices after a name: "Field[1][2]" becomes the steps "Field", 1, 2.
    while (open != std::string::npos) {
      size_t close = segment.find(']', open);
      if (close == std::string::npos) return error = "unclosed [ in " + out.text, false;
      std::string digits = segment.substr(open + 1, close - open - 1);
      size_t index = 0;
      auto [p, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), index);
      // Signs, blanks and stray characters are refused here, as is an index too large for size_t.
      if (digits.empty() || ec != std::errc() || p != digits.data() + digits.size())
        return error = "bad index in " + out.text, false;
      out.steps.emplace_back(index);
      open = close + 1;
      // After a closing bracket only the end of the segment or another opening one may follow, so
      // "Field[1]x" is refused.
      if (open == segment.size()) open = std::string::npos;
      else if (segment[open] != '[') return error = "bad field name in " + out.text, false;
    }
    if (end == std::string::npos) break;
    at = end + 1;
  }
  // The shape is thrown away; the call is made for its check of every name.
  TypeDesc desc;
  return CheckShapes(out, desc, error);
}

TypeDesc PathDesc(const FieldPath& path) {
  TypeDesc desc;
  std::string error;
  // The error is dropped because a parsed path has already passed this same check.
  CheckShapes(path, desc, error);
  return desc;
}

bool ReadPath(const FieldPath& path, Component* root, Value& out, TypeDesc& desc, std::string& error) {
  Spot spot;
  return Walk(path, root, out, desc, spot, error);
}

std::string WritePath(const FieldPath& path, Component* root, const Value& value) {
  Value reached;
  TypeDesc desc;
  Spot spot;
  std::string error;
  // This first walk finds the spot and rejects a bad index or an empty reference before anything
  // is set; the value it reaches is not used.
  if (!Walk(path, root, reached, desc, spot, error)) return error;
  // A field is written only as a whole through its setter, so the current value is fetched,
  // changed inside and handed back. Writing 5 to `T.Pos[1]` while Pos is 1 2 3 sets 1 5 3. When
  // the path ends at the field itself, the step passed to Place is already the end and the whole
  // value is replaced.
  Value whole = spot.field->get(spot.holder);
  error = Place(path, spot.fieldStep + 1, whole, spot.field->desc, value);
  if (!error.empty()) return error;
  error = spot.field->set(spot.holder, whole);
  // The setter's message does not come from the path code, so the path is put in front of it here.
  return error.empty() ? error : path.text + ": " + error;
}

std::string WritePathText(const FieldPath& path, Component* root, std::string_view text) {
  Value value;
  std::string error;
  // Text that does not fit the shape returns here, before any component is touched.
  if (!ParseValueText(PathDesc(path), text, value, error)) return error;
  return WritePath(path, root, value);
}

}  // namespace engine
