// Clearing reflected references to objects that are going away.
#include "platform/engine/reference_sweep.h"

#include "platform/engine/component.h"
#include "platform/engine/log.h"
#include "platform/engine/reflect.h"

#include <algorithm>
#include <typeinfo>
#include <unordered_map>

namespace engine {

// Turns reflected references to a set of disappearing objects into nullptr. ForgetReferences sorts
// the set, works out which fields of each holder's type could contain a reference, and passes them
// to Sweep. Sweep reads a field into a Value, clears the matches inside that copy and writes it
// back only if something changed. Static fields of the registered types follow, with no holder.
// The sort has to precede the first lookup, because contains() is a binary search.
void GoneObjects::Seal() { std::sort(objects_.begin(), objects_.end()); }

bool GoneObjects::contains(const GameObject* object) const {
  return std::binary_search(objects_.begin(), objects_.end(), object);
}

namespace {

// Whether a value of this shape can hold an object reference at all.
bool MayHoldReference(const TypeDesc& desc) {
  switch (desc.kind) {
    case Kind::Object:
    case Kind::Component:
    case Kind::Actions: return true;
    case Kind::List: return desc.element && MayHoldReference(*desc.element);
    case Kind::Record:
      if (!desc.record) return false;
      // One suitable field is enough, at any depth: a list of records holding an int and an object
      // reference answers true by way of List, Record and Object.
      for (const FieldInfo& f : *desc.record)
        if (MayHoldReference(f.desc)) return true;
      return false;
    default: return false;
  }
}

class Sweep {
 public:
  explicit Sweep(const GoneObjects& gone) : gone_(gone) {}

  // True when VALUE held a reference to a gone object; it then holds nullptr there instead.
  bool Scrub(const TypeDesc& desc, Value& value) const {
    switch (desc.kind) {
      case Kind::Object:
      case Kind::Component: return ScrubObject(value);
      case Kind::List: {
        if (!value.is<Value::List>() || !desc.element) return false;
        bool changed = false;
        // The |= does not short-circuit, so elements after the first match are still scrubbed.
        for (Value& element : std::get<Value::List>(value.v)) changed |= Scrub(*desc.element, element);
        return changed;
      }
      case Kind::Record: {
        if (!value.is<Value::Record>() || !desc.record) return false;
        bool changed = false;
        for (auto& [name, field] : std::get<Value::Record>(value.v))
          for (const FieldInfo& f : *desc.record)
            if (f.name == name) changed |= Scrub(f.desc, field);
        return changed;
      }
      case Kind::Actions: {
        if (!value.is<Value::List>()) return false;
        bool changed = false;
        // Actions carry no descriptor for their records, so each member is tried; ScrubObject
        // leaves values that are not object pointers alone.
        for (Value& action : std::get<Value::List>(value.v))
          if (action.is<Value::Record>())
            for (auto& [name, field] : std::get<Value::Record>(action.v)) changed |= ScrubObject(field);
        return changed;
      }
      default: return false;
    }
  }

  void Field(const std::string& owner, const FieldInfo& field, void* holder) const {
    // A component field reads as the object that owns the component, so comparing owners covers
    // references to components too.
    Value value = field.get(holder);
    if (!Scrub(field.desc, value)) return;
    const std::string error = field.set(holder, value);
    if (!error.empty()) Log::Error("clearing " + owner + "." + field.name + " of a removed object: " + error);
  }

 private:
  bool ScrubObject(Value& value) const {
    if (!value.is<GameObject*>() || !gone_.contains(value.as<GameObject*>())) return false;
    value = static_cast<GameObject*>(nullptr);
    return true;
  }

  const GoneObjects& gone_;
};

}  // namespace

void ForgetReferences(const std::vector<Component*>& holders, GoneObjects& gone) {
  if (gone.empty()) return;
  gone.Seal();
  const Sweep sweep(gone);
  // Only fields that can hold a reference are read: reading one copies its whole value.
  std::unordered_map<const TypeInfo*, std::vector<const FieldInfo*>> referenceFields;
  // Holders come in runs of one type (a scene's many mesh renderers): the last type's fields are at hand.
  const std::type_info* lastType = nullptr;
  const TypeInfo* holderInfo = nullptr;
  const std::vector<const FieldInfo*>* fields = nullptr;
  for (Component* holder : holders) {
    if (holder->destroyed()) continue;
    if (const std::type_info& holderType = typeid(*holder); &holderType != lastType) {
      // Remembered even when the type turns out to be unregistered, so the rest of such a run is
      // skipped by the check after this block.
      lastType = &holderType;
      holderInfo = holder->type();
      if (!holderInfo) continue;
      auto [it, added] = referenceFields.try_emplace(holderInfo);
      if (added)
        for (const FieldInfo* field : holderInfo->AllFields())
          if (!field->isStatic && MayHoldReference(field->desc)) it->second.push_back(field);
      // The pointer survives later insertions: an unordered_map may rehash, but its elements stay
      // where they are.
      fields = &it->second;
    }
    if (!holderInfo) continue;
    for (const FieldInfo* field : *fields) sweep.Field(holderInfo->name, *field, holder);
  }
  // Walks each type's own fields rather than AllFields(), so an inherited static field is swept
  // once, under the type that declares it.
  for (const TypeInfo* type : Registry::Get().All())
    for (const FieldInfo& field : type->fields)
      if (field.isStatic && MayHoldReference(field.desc)) sweep.Field(type->name, field, nullptr);
}

}  // namespace engine
