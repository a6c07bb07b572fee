// The contact model: trigger and collision callbacks on both sides.
#include <gtest/gtest.h>

#include "engine_fixture.h"

namespace engine_test {

// Drives contacts by hand from /Keeper and reads the shared journal to see that each side of an
// enter is told the other's name, that a stay comes once a frame, and that the contact ends with
// visibility.
TEST_F(EngineTest, ContactsReachBothSidesAndEndWhenHidden) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  GameObject* root = engine_->FindPath("/Root");
  GameObject* child = engine_->FindPath("/Root/Child");
  GameObject* keeper = engine_->FindPath("/Keeper");
  engine_->contacts.Enter(*keeper, *child);
  EXPECT_TRUE(Logged("keeper:enter Child"));
  EXPECT_TRUE(Logged("child:enter Keeper"));
  Journal().clear();
  Frames(2);
  EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "keeper:stay Child"), 2);
  // Hiding the parent is enough; Child itself is not switched off.
  root->SetActive(false);
  Journal().clear();
  Frames(2);
  EXPECT_FALSE(Logged("keeper:stay Child")) << "hiding ends the contact";
  engine_->contacts.Collide(*keeper, *root);
  EXPECT_TRUE(Logged("keeper:collide Root"));
}

}  // namespace engine_test
