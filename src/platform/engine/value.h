// Reflected values: what the scene loader, button bindings and the console read and write.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine {

class GameObject;

struct Value {
  using List = std::vector<Value>;
  using Record = std::vector<std::pair<std::string, Value>>;
  std::variant<std::monostate, bool, int, float, std::string, GameObject*, List, Record> v;

  Value() = default;
  Value(bool b) : v(b) {}
  Value(int i) : v(i) {}
  Value(float f) : v(f) {}
  Value(std::string s) : v(std::move(s)) {}
  Value(const char* s) : v(std::string(s)) {}
  Value(GameObject* o) : v(o) {}
  Value(List l) : v(std::move(l)) {}
  Value(Record r) : v(std::move(r)) {}

  bool empty() const { return std::holds_alternative<std::monostate>(v); }
  template <class T> bool is() const { return std::holds_alternative<T>(v); }
  template <class T> const T& as() const { return std::get<T>(v); }
};

enum class Kind { Bool, Int, Float, String, Enum, Object, Component, Vector, List, Record, Actions };

struct FieldInfo;

// The shape of a reflected value.
struct TypeDesc {
  Kind kind = Kind::Int;
  std::string component;                            // Component: the registered type held
  std::vector<std::pair<std::string, int>> enumerators;  // Enum
  int size = 0;                                      // Vector: 2, 3 or 4 floats
  std::shared_ptr<const TypeDesc> element;           // List
  std::shared_ptr<const std::vector<FieldInfo>> record;  // Record

  std::string Describe() const;
};

}  // namespace engine
