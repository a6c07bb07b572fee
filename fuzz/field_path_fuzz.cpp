// Feeds one field path and one value text to the field-path language over the game's types:
//   Type.Field.Sub[2]\nVALUE
// Parsing, describing, writing into a fresh component and reading back must never crash.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "platform/engine/component.h"
#include "platform/engine/field_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RegisterTypesOnce();
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  const std::string_view pathText = input.substr(0, newline);
  const std::string_view valueText = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);

  engine::FieldPath path;
  std::string error;
  if (!engine::ParseFieldPath(pathText, path, error)) return 0;
  const engine::TypeDesc desc = engine::PathDesc(path);
  engine::Value parsed;
  if (engine::ParseValueText(desc, valueText, parsed, error)) (void)engine::FormatValue(parsed, desc);

  // Class-wide fields are read only: a write would carry over into later inputs.
  std::unique_ptr<engine::Component> instance;
  if (!path.isStatic()) {
    if (!path.type->create) return 0;
    instance = path.type->create();
    (void)engine::WritePathText(path, instance.get(), valueText);
  }
  engine::Value read;
  engine::TypeDesc readDesc;
  if (engine::ReadPath(path, instance.get(), read, readDesc, error)) (void)engine::FormatValue(read, readDesc);
  return 0;
}
