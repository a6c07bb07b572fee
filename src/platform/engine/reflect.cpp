#include "platform/engine/reflect.h"

#include <stdexcept>

#include "platform/engine/component.h"

namespace engine {

std::string TypeDesc::Describe() const {
  switch (kind) {
    case Kind::Bool: return "bool";
    case Kind::Int: return "int";
    case Kind::Float: return "float";
    case Kind::String: return "string";
    case Kind::Enum: return "enumeration";
    case Kind::Object: return "object reference";
    case Kind::Component: return component + " reference";
    case Kind::Vector: return std::to_string(size) + " floats";
    case Kind::List: return "list of " + (element ? element->Describe() : std::string("?"));
    case Kind::Record: return "record";
    case Kind::Actions: return "click actions";
  }
  return "?";
}

std::string SetError(const TypeDesc& desc, const Value& got) {
  static const char* names[] = {"nothing", "bool", "int", "float", "string", "object", "list", "record"};
  return "expected " + desc.Describe() + ", got " + names[got.v.index()];
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const FieldInfo& f : t->fields)
      if (f.name == field) return &f;
  return nullptr;
}

const OpInfo* TypeInfo::FindOp(std::string_view op) const {
  for (const TypeInfo* t = this; t; t = t->base)
    for (const OpInfo& o : t->ops)
      if (o.name == op) return &o;
  return nullptr;
}

bool TypeInfo::IsA(const TypeInfo& other) const {
  for (const TypeInfo* t = this; t; t = t->base)
    if (t == &other) return true;
  return false;
}

std::vector<const FieldInfo*> TypeInfo::AllFields() const {
  std::vector<const FieldInfo*> out;
  if (base) out = base->AllFields();
  for (const FieldInfo& f : fields) out.push_back(&f);
  return out;
}

Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

TypeInfo& Registry::Add(const std::string& name, const std::type_info& type, const std::string& base) {
  auto it = byName_.find(name);
  if (it != byName_.end()) {
    // Registering twice (a second engine in one test process) starts the entry afresh.
    *it->second = TypeInfo{};
  } else {
    it = byName_.emplace(name, std::make_unique<TypeInfo>()).first;
  }
  TypeInfo& info = *it->second;
  info.name = name;
  if (!base.empty()) {
    info.base = Find(base);
    if (!info.base) throw std::logic_error("component " + name + " registered before its base " + base);
  }
  byType_[std::type_index(type)] = &info;
  return info;
}

const TypeInfo* Registry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(const std::type_info& type) const {
  auto it = byType_.find(std::type_index(type));
  return it == byType_.end() ? nullptr : it->second;
}

const TypeInfo* Registry::TypeOf(const Component& c) const { return Find(typeid(c)); }

std::vector<const TypeInfo*> Registry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : byName_) out.push_back(info.get());
  return out;
}

std::string ComponentTypeName(const std::type_info& t) {
  const TypeInfo* info = Registry::Get().Find(t);
  return info ? info->name : std::string(t.name());
}

const TypeInfo* Component::type() const { return Registry::Get().TypeOf(*this); }

}  // namespace engine

#include <charconv>
#include <cstdio>

#include "platform/engine/object.h"

namespace engine {

namespace {

bool ParseInt(std::string_view t, int& out) {
  if (!t.empty() && t[0] == '+') t.remove_prefix(1);
  auto [p, ec] = std::from_chars(t.data(), t.data() + t.size(), out);
  return ec == std::errc() && p == t.data() + t.size() && !t.empty();
}

bool ParseFloat(std::string_view t, float& out) {
  std::string s(t);
  if (s.empty()) return false;
  char* end = nullptr;
  out = std::strtof(s.c_str(), &end);
  return end == s.c_str() + s.size();
}

}  // namespace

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
    case Kind::Enum: {
      int i = 0;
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

std::string FormatValue(const Value& value, const TypeDesc& desc) {
  if (value.is<bool>()) return value.as<bool>() ? "on" : "off";
  if (value.is<int>()) {
    if (desc.kind == Kind::Enum)
      for (const auto& [name, v] : desc.enumerators)
        if (v == value.as<int>()) return name;
    return std::to_string(value.as<int>());
  }
  if (value.is<float>()) {
    char buf[32];
    auto [p, ec] = std::to_chars(buf, buf + sizeof buf, value.as<float>());
    return ec == std::errc() ? std::string(buf, p) : "?";
  }
  if (value.is<std::string>()) return value.as<std::string>();
  if (value.is<GameObject*>()) return value.as<GameObject*>() ? value.as<GameObject*>()->Path() : "none";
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

std::string SetFieldValue(const FieldInfo& field, void* holder, std::optional<size_t> index, const Value& value) {
  if (!index) return field.set(holder, value);
  Value whole = field.get(holder);
  if (!whole.is<Value::List>()) return field.name + " is not a list";
  Value::List list = whole.as<Value::List>();
  if (*index >= list.size())
    return field.name + "[" + std::to_string(*index) + "] is past the end (" + std::to_string(list.size()) + ")";
  list[*index] = value;
  return field.set(holder, Value(std::move(list)));
}

bool SplitIndex(std::string_view text, std::string& name, std::optional<size_t>& index) {
  index.reset();
  size_t open = text.find('[');
  if (open == std::string_view::npos) {
    name = std::string(text);
    return !name.empty();
  }
  if (text.back() != ']') return false;
  int i = 0;
  if (!ParseInt(text.substr(open + 1, text.size() - open - 2), i) || i < 0) return false;
  name = std::string(text.substr(0, open));
  index = size_t(i);
  return !name.empty();
}

}  // namespace engine
