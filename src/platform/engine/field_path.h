// The field-path language: `Type.Field`, `.Sub` into records and through component
// references, `[i]` into lists and vectors; and reflected values written and read as text.
// The console's set and expect, `override` and the scene loader's overrides all use it.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/reflect.h"

namespace engine {

class Component;

// Reads a value written as console text: numbers, on/off, enumerator names or numbers, texts,
// vectors as their components separated by blanks. References cannot be written as text.
bool ParseValueText(const TypeDesc& desc, std::string_view text, Value& out, std::string& error);
// As the console prints values: ints in decimal, bools as on/off, floats shortest, enums by
// name, vectors as their components separated by blanks.
std::string FormatValue(const Value& value, const TypeDesc& desc);
// Characters (code points) of a UTF-8 text.
size_t Utf8Length(std::string_view text);

// A parsed path: the type named first, then field names and list indices in order.
struct FieldPath {
  using Step = std::variant<std::string, size_t>;
  const TypeInfo* type = nullptr;
  std::vector<Step> steps;  // steps[0] is always the field of `type`
  std::string text;

  // Whether the first field is class-wide (it needs no instance).
  bool isStatic() const;
};

// Parses "Type.Field.Sub[2]" (with TYPE given, "Field.Sub[2]") and checks every name against
// the registry; indices are checked when the path is walked.
bool ParseFieldPath(std::string_view text, FieldPath& out, std::string& error);
bool ParseFieldPath(const TypeInfo& type, std::string_view fields, FieldPath& out, std::string& error);

// The shape of what PATH leads to, known without an instance.
TypeDesc PathDesc(const FieldPath& path);
// The first field named by PATH (configured or not, class-wide or not).
const FieldInfo& PathField(const FieldPath& path);

// Reads what PATH leads to, starting at the component ROOT (ignored for a class-wide field).
bool ReadPath(const FieldPath& path, Component* root, Value& out, TypeDesc& desc, std::string& error);
// Writes VALUE (already of PathDesc's shape) where PATH leads; empty on success, else why.
std::string WritePath(const FieldPath& path, Component* root, const Value& value);
// Parses TEXT against the path's shape and writes it.
std::string WritePathText(const FieldPath& path, Component* root, std::string_view text);

}  // namespace engine
