// The reflection registry: types, fields and operations by name.
#include "platform/engine/reflect.h"

#include <stdexcept>

#include "platform/engine/component.h"

namespace engine {

// Implements the lookups behind reflection. Registry keeps one TypeInfo per name and finds it
// again by name or by C++ type, while TypeInfo answers questions about fields, operations and
// ancestry by following its base pointers. Components reach their entry through their dynamic
// type. Registration has to go from base to derived, since a base is resolved when the derived
// type is added.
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
  // Indexed by the active alternative of Value's variant, so the words must keep the order of
  // those alternatives.
  static const char* names[] = {"nothing", "bool", "int", "float", "string", "object", "list", "record"};
  return "expected " + desc.Describe() + ", got " + names[got.v.index()];
}

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  // The search starts at the type itself, so a derived field hides a base field of the same name.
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
  // The pointers refer into the types' own vectors and go stale when a type is registered again.
  if (base) out = base->AllFields();
  for (const FieldInfo& f : fields) out.push_back(&f);
  return out;
}

Registry& Registry::Get() {
  static Registry registry;
  return registry;
}

// A repeated name reuses the same TypeInfo object, so base pointers held by derived types stay
// valid although its contents are replaced.
TypeInfo& Registry::Add(const std::string& name, const std::type_info& type, const std::string& base) {
  ++generation_;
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
  // Drops the type's entries under other type_info addresses, which could still lead to an earlier
  // registration.
  std::erase_if(byTypeAddress_, [&](const auto& entry) { return std::type_index(*entry.first) == std::type_index(type); });
  byTypeAddress_[&type] = &info;
  return info;
}

const TypeInfo* Registry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second.get();
}

const TypeInfo* Registry::Find(const std::type_info& type) const {
  if (auto at = byTypeAddress_.find(&type); at != byTypeAddress_.end()) return at->second;
  auto it = byType_.find(std::type_index(type));
  return it == byType_.end() ? nullptr : it->second;
}

// typeid on a polymorphic reference gives the most derived class; if that class is unregistered
// the result is nullptr, even when its base is known.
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
