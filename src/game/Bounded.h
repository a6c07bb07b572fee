// Reads of configured lists by a stored or scripted index, and counters that cannot overflow.
// A bad index is a no-op for the caller (nullptr) with a line in the developer log.
#pragma once
#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/log.h"

namespace game {

// The element at INDEX, or nullptr (logged, naming WHAT) when INDEX is outside the list.
template <class T>
const T* ElementAt(const std::vector<T>& list, long long index, std::string_view what) {
  if (index >= 0 && index < static_cast<long long>(list.size())) return &list[static_cast<size_t>(index)];
  engine::Log::Warning(std::string(what) + "[" + std::to_string(index) + "] is outside the list of " +
                       std::to_string(list.size()));
  return nullptr;
}

// The object or component at INDEX of a list of references, or nullptr as ElementAt says.
template <class T>
T* ItemAt(const std::vector<T*>& list, long long index, std::string_view what) {
  T* const* item = ElementAt(list, index, what);
  return item ? *item : nullptr;
}

// A + B, held at INT_MIN / INT_MAX instead of overflowing.
constexpr int AddSaturated(int a, int b) {
  const long long sum = static_cast<long long>(a) + b;
  return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}

}  // namespace game
