#include "platform/engine/component_cast.h"

#include <gtest/gtest.h>

#include <memory>
#include <utility>
#include <vector>

namespace {

struct Base : engine::Component {};
struct Derived : Base {};
struct Other : engine::Component {};
// Many unrelated types, more than the remembered answers have slots, so types share slots.
template <int N>
struct Filler : engine::Component {};

template <int... N>
void AddFillers(std::vector<std::unique_ptr<engine::Component>>& out, std::integer_sequence<int, N...>) {
  (out.push_back(std::make_unique<Filler<N>>()), ...);
}

template <class T>
void ExpectSameAsDynamicCast(const std::vector<std::unique_ptr<engine::Component>>& all) {
  for (const auto& c : all) {
    EXPECT_EQ(engine::ComponentCast<T>(c.get()), dynamic_cast<T*>(c.get()));
    const engine::Component* readOnly = c.get();
    EXPECT_EQ(engine::ComponentCast<const T>(readOnly), dynamic_cast<const T*>(readOnly));
  }
}

}  // namespace

// Asked over and over, in an order that makes types take each other's slots, every answer stays
// dynamic_cast's: a derived type is its base, a base is not its derived type, null stays null.
TEST(ComponentCast, AnswersAsDynamicCastForEveryType) {
  std::vector<std::unique_ptr<engine::Component>> all;
  AddFillers(all, std::make_integer_sequence<int, 200>());
  for (size_t i = 0; i < all.size(); i += 37) {
    all.insert(all.begin() + std::ptrdiff_t(i), std::make_unique<Derived>());
    all.insert(all.begin() + std::ptrdiff_t(i), std::make_unique<Base>());
    all.insert(all.begin() + std::ptrdiff_t(i), std::make_unique<Other>());
  }
  for (int round = 0; round < 3; ++round) {
    ExpectSameAsDynamicCast<Base>(all);
    ExpectSameAsDynamicCast<Derived>(all);
    ExpectSameAsDynamicCast<Other>(all);
    ExpectSameAsDynamicCast<Filler<7>>(all);
  }
  EXPECT_EQ(engine::ComponentCast<Base>(nullptr), nullptr);
  Derived d;
  EXPECT_EQ(engine::ComponentCast<Base>(&d), static_cast<Base*>(&d));
}
