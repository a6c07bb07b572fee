// The reflection registry: each component declares its fields and operations once;
// the scene loader, the button bindings and the console all read this one table.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/value.h"

namespace engine {

// Describes C++ members as data, so that they can be read, checked and written by name through a
// common Value. A Codec for each member type supplies a descriptor, a Get that produces a Value
// and a Set that checks the incoming kind and reports errors as text. TypeBuilder and
// RecordBuilder bind a codec to a member inside FieldInfo closures, and codecs of lists and
// records call those of their parts. Registry owns the resulting entries; a base must be
// registered before the types that name it.
class Component;
class GameObject;
class Transform;

// Set returns an empty string on success, else what was wrong.
struct FieldInfo {
  std::string name;
  bool configured = false;  // set in the scene file; otherwise run-time state
  bool isStatic = false;    // class-wide: holder is ignored
  TypeDesc desc;
  // For a component's field the holder must have been a Component* before it became void*; for a
  // record's field it points to the record itself. The closures cast back on that assumption.
  std::function<Value(const void* holder)> get;
  std::function<std::string(void* holder, const Value&)> set;
};

enum class ArgKind { None, Int, Float, Bool, String };

struct OpInfo {
  std::string name;
  ArgKind arg = ArgKind::None;
  bool isStatic = false;
  // The closure does not compare the value's kind with ArgKind, so the caller has to pass a
  // matching one. Static operations ignore self.
  std::function<void(Component* self, const Value& arg)> call;
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::function<std::unique_ptr<Component>()> create;  // empty for class-wide holders
  // Also true for instances of classes derived from this type, as it rests on dynamic_cast; a
  // class-wide holder answers false.
  std::function<bool(const Component*)> isInstance;
  std::vector<FieldInfo> fields;
  std::vector<OpInfo> ops;

  const FieldInfo* FindField(std::string_view field) const;
  const OpInfo* FindOp(std::string_view op) const;
  bool IsA(const TypeInfo& other) const;
  // Fields in declaration order, the base's first.
  std::vector<const FieldInfo*> AllFields() const;
};

// --- value codecs: how a C++ member maps to a Value ---------------------------------

template <class T, class = void>
struct Codec;

// There is no general definition, so reflecting an enum without a specialisation fails to compile.
template <class E>
struct EnumNames;  // specialise with: static std::vector<std::pair<std::string,int>> Get();

template <class R>
class RecordBuilder;

std::string SetError(const TypeDesc& desc, const Value& got);

template <>
struct Codec<bool> {
  static TypeDesc Desc() { return {Kind::Bool}; }
  static Value Get(const bool& m) { return m; }
  static std::string Set(bool& m, const Value& v) {
    if (!v.is<bool>()) return SetError(Desc(), v);
    m = v.as<bool>();
    return {};
  }
};

template <>
struct Codec<int> {
  static TypeDesc Desc() { return {Kind::Int}; }
  static Value Get(const int& m) { return m; }
  static std::string Set(int& m, const Value& v) {
    if (!v.is<int>()) return SetError(Desc(), v);
    m = v.as<int>();
    return {};
  }
};

template <>
struct Codec<float> {
  static TypeDesc Desc() { return {Kind::Float}; }
  static Value Get(const float& m) { return m; }
  static std::string Set(float& m, const Value& v) {
    // Whole numbers are welcome here: an int 3 is stored as 3.0f. The int codec does not do the
    // reverse and rejects a float.
    if (v.is<float>()) m = v.as<float>();
    else if (v.is<int>()) m = float(v.as<int>());
    else return SetError(Desc(), v);
    return {};
  }
};

template <>
struct Codec<std::string> {
  static TypeDesc Desc() { return {Kind::String}; }
  static Value Get(const std::string& m) { return m; }
  static std::string Set(std::string& m, const Value& v) {
    if (!v.is<std::string>()) return SetError(Desc(), v);
    m = v.as<std::string>();
    return {};
  }
};

template <int N>
struct VecCodec {
  using V = glm::vec<N, float, glm::defaultp>;
  static TypeDesc Desc() {
    TypeDesc d{Kind::Vector};
    d.size = N;
    return d;
  }
  static Value Get(const V& m) {
    Value::List l;
    for (int i = 0; i < N; ++i) l.emplace_back(m[i]);
    return l;
  }
  static std::string Set(V& m, const Value& v) {
    if (!v.is<Value::List>() || v.as<Value::List>().size() != size_t(N)) return SetError(Desc(), v);
    // Filled on the side and assigned at the end, so a bad third number leaves the member as it
    // was instead of half changed.
    V out;
    for (int i = 0; i < N; ++i) {
      std::string err = Codec<float>::Set(out[i], v.as<Value::List>()[size_t(i)]);
      if (!err.empty()) return err;
    }
    m = out;
    return {};
  }
};
template <> struct Codec<Vec2> : VecCodec<2> {};
template <> struct Codec<Vec3> : VecCodec<3> {};
template <> struct Codec<Vec4> : VecCodec<4> {};

template <>
struct Codec<GameObject*> {
  static TypeDesc Desc() { return {Kind::Object}; }
  static Value Get(GameObject* const& m) { return m; }
  static std::string Set(GameObject*& m, const Value& v);
};

template <>
struct Codec<Transform*> {
  // Described as an object reference rather than a component one, so code that switches on the
  // kind treats it like a GameObject*.
  static TypeDesc Desc() { return {Kind::Object}; }
  static Value Get(Transform* const& m);
  static std::string Set(Transform*& m, const Value& v);
};

// Component references resolve through the object that carries the component.
std::string ComponentTypeName(const std::type_info& t);
GameObject* OwnerOf(const Component* c);
std::string ObjectLabel(const GameObject* o);

// is_base_of needs the complete class, so T must be defined, not just declared, where this codec
// is first used.
template <class T>
struct Codec<T*, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static TypeDesc Desc() {
    TypeDesc d{Kind::Component};
    // The name is looked up at the time of the call. If T is not registered yet, the text falls
    // back to type_info::name().
    d.component = ComponentTypeName(typeid(T));
    return d;
  }
  // The Value keeps only the owning object, not which component was meant. The owner is read
  // through the pointer, so the component must still be in memory.
  static Value Get(T* const& m) { return m ? OwnerOf(m) : static_cast<GameObject*>(nullptr); }
  static std::string Set(T*& m, const Value& v);
};

template <class E>
struct Codec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static TypeDesc Desc() {
    TypeDesc d{Kind::Enum};
    d.enumerators = EnumNames<E>::Get();
    return d;
  }
  static Value Get(const E& m) { return int(m); }
  static std::string Set(E& m, const Value& v) {
    // Names are not resolved here: a caller holding an enumerator's name has to turn it into its
    // number through the descriptor first.
    if (!v.is<int>()) return SetError(Desc(), v);
    m = E(v.as<int>());
    return {};
  }
};

template <class T>
struct Codec<std::vector<T>> {
  static TypeDesc Desc() {
    TypeDesc d{Kind::List};
    // Held by shared pointer, so copies of a list's descriptor share one element descriptor,
    // itself possibly a list or record.
    d.element = std::make_shared<const TypeDesc>(Codec<T>::Desc());
    return d;
  }
  static Value Get(const std::vector<T>& m) {
    Value::List l;
    l.reserve(m.size());
    for (const T& e : m) l.push_back(Codec<T>::Get(e));
    return l;
  }
  static std::string Set(std::vector<T>& m, const Value& v) {
    if (!v.is<Value::List>()) return SetError(Desc(), v);
    // Built separately and moved in only when every element was accepted. Setting a vector of int
    // from the list 1, "x" returns "[1]: expected int, got string" and leaves the old contents in
    // place. Elements start value-initialised, so T needs a default constructor.
    std::vector<T> out(v.as<Value::List>().size());
    for (size_t i = 0; i < out.size(); ++i) {
      std::string err = SetElement(out[i], v.as<Value::List>()[i]);
      if (!err.empty()) return "[" + std::to_string(i) + "]: " + err;
    }
    m = std::move(out);
    return {};
  }
  static std::string SetElement(T& e, const Value& v) {
    if constexpr (std::is_same_v<T, bool>) {
      bool b = false;
      std::string err = Codec<bool>::Set(b, v);
      if (err.empty()) e = b;
      return err;
    } else {
      return Codec<T>::Set(e, v);
    }
  }
};

// Holds for a class whose static Reflect accepts a RecordBuilder of that class; this alone selects
// the record codec below.
template <class R>
concept ReflectedRecord = requires(RecordBuilder<R>& b) { R::Reflect(b); };

template <class R>
class RecordBuilder {
 public:
  template <class T>
  RecordBuilder& Field(const char* name, T R::*member) {
    FieldInfo f;
    f.name = name;
    f.configured = true;
    f.desc = Codec<T>::Desc();
    // The holder is cast straight to R, unlike in TypeBuilder, because records are passed by their
    // own address and have no Component base to go through.
    f.get = [member](const void* h) { return Codec<T>::Get(static_cast<const R*>(h)->*member); };
    f.set = [member](void* h, const Value& v) { return Codec<T>::Set(static_cast<R*>(h)->*member, v); };
    fields.push_back(std::move(f));
    return *this;
  }
  std::vector<FieldInfo> fields;
};

template <ReflectedRecord R>
struct Codec<R> {
  // By reference: a copy of the pointer for every field of every record set was two atomic counts.
  static const std::shared_ptr<const std::vector<FieldInfo>>& Fields() {
    // Reflect runs once, on first use, and the result serves the rest of the run. Component names
    // inside the descriptors are therefore fixed at that moment, whatever is registered later.
    static const auto fields = [] {
      RecordBuilder<R> b;
      R::Reflect(b);
      return std::make_shared<const std::vector<FieldInfo>>(std::move(b.fields));
    }();
    return fields;
  }
  static TypeDesc Desc() {
    TypeDesc d{Kind::Record};
    d.record = Fields();
    return d;
  }
  static Value Get(const R& m) {
    Value::Record r;
    for (const FieldInfo& f : *Fields()) r.emplace_back(f.name, f.get(&m));
    return r;
  }
  static std::string Set(R& m, const Value& v) {
    if (!v.is<Value::Record>()) return SetError(Desc(), v);
    // Only the fields named in the value are written; the others keep what they had. Writing goes
    // straight into the record, so fields set before an error stay set. Inside a list this touches
    // only the list codec's temporary elements.
    for (const auto& [name, fv] : v.as<Value::Record>()) {
      const FieldInfo* f = nullptr;
      for (const FieldInfo& c : *Fields())
        if (c.name == name) f = &c;
      if (!f) return "unknown field " + name;
      std::string err = f->set(&m, fv);
      // Each level puts its own step in front, so a bad value in a list of records reads like
      // "[2]: speed: expected float, got bool".
      if (!err.empty()) return name + ": " + err;
    }
    return {};
  }
};

// --- component registration ------------------------------------------------------

template <class C>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // Field marks the member as configured, which lets scene files set it. State exposes run-time
  // values that the scene loader refuses by name.
  template <class T> TypeBuilder& Field(const char* name, T C::*member) { return Member(name, member, true); }
  template <class T> TypeBuilder& State(const char* name, T C::*member) { return Member(name, member, false); }

  // A class-wide field: one value shared by every instance.
  template <class T>
  TypeBuilder& Static(const char* name, T* global) {
    FieldInfo f;
    f.name = name;
    f.isStatic = true;
    f.desc = Codec<T>::Desc();
    // Captures the address, not the value, so the variable must live as long as the registry
    // entry.
    f.get = [global](const void*) { return Codec<T>::Get(*global); };
    f.set = [global](void*, const Value& v) { return Codec<T>::Set(*global, v); };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  // The parameter type of the member function picks the overload, and with it the ArgKind: a
  // method taking a float registers as ArgKind::Float without the caller saying so.
  TypeBuilder& Op(const char* name, void (C::*fn)()) {
    return AddOp(name, ArgKind::None, [fn](Component* c, const Value&) { (Self(c)->*fn)(); });
  }
  TypeBuilder& Op(const char* name, void (C::*fn)(int)) {
    return AddOp(name, ArgKind::Int, [fn](Component* c, const Value& v) { (Self(c)->*fn)(v.as<int>()); });
  }
  TypeBuilder& Op(const char* name, void (C::*fn)(float)) {
    return AddOp(name, ArgKind::Float, [fn](Component* c, const Value& v) { (Self(c)->*fn)(AsFloat(v)); });
  }
  TypeBuilder& Op(const char* name, void (C::*fn)(bool)) {
    return AddOp(name, ArgKind::Bool, [fn](Component* c, const Value& v) { (Self(c)->*fn)(v.as<bool>()); });
  }
  TypeBuilder& Op(const char* name, void (C::*fn)(std::string)) {
    return AddOp(name, ArgKind::String,
                 [fn](Component* c, const Value& v) { (Self(c)->*fn)(v.as<std::string>()); });
  }
  TypeBuilder& Op(const char* name, void (C::*fn)(const std::string&)) {
    return AddOp(name, ArgKind::String,
                 [fn](Component* c, const Value& v) { (Self(c)->*fn)(v.as<std::string>()); });
  }
  // A class-wide operation, reachable without an instance.
  TypeBuilder& StaticOp(const char* name, void (*fn)()) {
    AddOp(name, ArgKind::None, [fn](Component*, const Value&) { fn(); });
    // AddOp has just appended the operation as an instance one, so the last element is the one to
    // mark.
    info_.ops.back().isStatic = true;
    return *this;
  }
  TypeBuilder& StaticOp(const char* name, void (*fn)(const std::string&)) {
    AddOp(name, ArgKind::String, [fn](Component*, const Value& v) { fn(v.as<std::string>()); });
    info_.ops.back().isStatic = true;
    return *this;
  }

 private:
  // An unchecked downcast: the component must be a C or derived from it. An operation inherited
  // through FindOp meets this, since the instance then derives from C.
  static C* Self(Component* c) { return static_cast<C*>(c); }
  // An int argument is converted, so an operation taking a float receives 2.0f for 2.
  static float AsFloat(const Value& v) { return v.is<int>() ? float(v.as<int>()) : v.as<float>(); }

  template <class T>
  TypeBuilder& Member(const char* name, T C::*member, bool configured) {
    FieldInfo f;
    f.name = name;
    f.configured = configured;
    f.desc = Codec<T>::Desc();
    f.get = [member](const void* h) {
      // The cast goes through Component* because that is what the void* was made from. Casting
      // directly to C* would skip the pointer adjustment needed when Component does not sit at the
      // start of C.
      return Codec<T>::Get(static_cast<const C*>(static_cast<const Component*>(h))->*member);
    };
    f.set = [member](void* h, const Value& v) {
      return Codec<T>::Set(static_cast<C*>(static_cast<Component*>(h))->*member, v);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  TypeBuilder& AddOp(const char* name, ArgKind arg, std::function<void(Component*, const Value&)> call) {
    info_.ops.push_back({name, arg, false, std::move(call)});
    return *this;
  }

  // Builder calls append directly to the registry's entry, so the fields are in place as soon as
  // reflect returns.
  TypeInfo& info_;
};

class Registry {
 public:
  static Registry& Get();

  // Registers component type C under NAME; BASE names an already registered base type.
  template <class C>
  TypeInfo& Register(const std::string& name, void (*reflect)(TypeBuilder<C>&), const std::string& base = {}) {
    TypeInfo& info = Add(name, typeid(C), base);
    // An abstract class cannot be constructed, so create stays empty and the scene loader refuses
    // to place the type, while derived types can still name it as their base.
    if constexpr (std::is_abstract_v<C>) {
      info.create = nullptr;
    } else {
      info.create = [] { return std::unique_ptr<Component>(new C()); };
    }
    info.isInstance = [](const Component* c) { return dynamic_cast<const C*>(c) != nullptr; };
    TypeBuilder<C> builder(info);
    if (reflect) reflect(builder);
    return info;
  }
  // A class-wide holder with no instance (its fields and operations are all static).
  template <class H>
  TypeInfo& RegisterHolder(const std::string& name, void (*reflect)(TypeBuilder<H>&)) {
    // H need not derive from Component: the casts that require it sit in member functions compiled
    // only when called. create stays empty, as Add hands out a fresh entry.
    TypeInfo& info = Add(name, typeid(H), {});
    info.isInstance = [](const Component*) { return false; };
    TypeBuilder<H> builder(info);
    reflect(builder);
    return info;
  }

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(const std::type_info& type) const;
  const TypeInfo* TypeOf(const Component& c) const;
  std::vector<const TypeInfo*> All() const;
  // Grows with every registration: what was read against the entries before is stale.
  uint64_t generation() const { return generation_; }

 private:
  TypeInfo& Add(const std::string& name, const std::type_info& type, const std::string& base);
  // Owns the entries. Each sits behind its own pointer, so its address holds while others are
  // added, which base pointers and the maps below rely on. std::less<> lets a string_view be
  // looked up without building a string.
  std::map<std::string, std::unique_ptr<TypeInfo>, std::less<>> byName_;
  std::map<std::type_index, TypeInfo*> byType_;
  // The same entries by the address of the registered type_info: a lookup without comparing
  // type names. A type_info at another address (one type seen through two libraries) falls
  // back to byType_.
  std::unordered_map<const std::type_info*, TypeInfo*> byTypeAddress_;
  uint64_t generation_ = 0;
};

}  // namespace engine

// Values as text and field paths, for everything that includes the registry.
#include "platform/engine/field_path.h"
