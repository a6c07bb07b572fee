// dynamic_cast for walks over many components, such as those each drawn frame makes: all
// components of one concrete type give the same answer, so each type is asked once and the answer
// remembered. (With GCC a failed dynamic_cast compares type names as strings: thousands add up.)
#pragma once
#include <cstdint>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/component.h"

namespace engine {

// dynamic_cast<T*>(C) for a T derived from engine::Component; null stays null.
template <class T>
T* ComponentCast(std::conditional_t<std::is_const_v<T>, const Component*, Component*> c) {
  static_assert(std::is_base_of_v<Component, std::remove_const_t<T>>);
  if (!c) return nullptr;
  struct Answer {
    const std::type_info* type;
    bool is;
  };
  // A few slots picked by the type's address: another type in a taken slot is asked again.
  static thread_local Answer answers[64];
  const std::type_info* type = &typeid(*c);
  Answer& slot = answers[(reinterpret_cast<uintptr_t>(type) >> 4) & 63];
  if (slot.type != type) slot = {type, dynamic_cast<T*>(c) != nullptr};
  return slot.is ? static_cast<T*>(c) : nullptr;
}

}  // namespace engine
