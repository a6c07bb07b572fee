// The UI widgets' model: buttons and sliders.
#include <gtest/gtest.h>

#include "engine_fixture.h"
#include "platform/engine/ui.h"

namespace engine_test {

TEST_F(EngineTest, ButtonRunsEveryActionInOrderWhenClickable) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  auto* button = engine_->FindPath("/Canvas/Go")->GetComponent<engine::Button>();
  Probe* p = ProbeAt("/Root");
  button->onClick.AddListener([&] { Journal().push_back("runtime 1"); });
  button->onClick.AddListener([&] { Journal().push_back("runtime 2"); });
  // The loaded scene already wires two actions to this button, so the two runtime listeners bring
  // the count to 4; the wired ones run first.
  EXPECT_EQ(button->onClick.count(), 4u);
  Journal().clear();
  EXPECT_TRUE(button->Click());
  EXPECT_EQ(p->count, 12);
  EXPECT_EQ(Journal(), (std::vector<std::string>{"root:tap", "runtime 1", "runtime 2"}));

  // Each obstacle is undone before the next is tried, so a refusal has a single cause: the flag,
  // the disabled component, then the inactive parent.
  button->interactable = false;
  EXPECT_FALSE(button->Click());
  button->interactable = true;
  button->SetEnabled(false);
  EXPECT_FALSE(button->Click());
  button->SetEnabled(true);
  engine_->FindPath("/Canvas")->SetActive(false);
  EXPECT_FALSE(button->Click());
  EXPECT_EQ(p->count, 12);
}

TEST_F(EngineTest, SliderKeepsToItsRangeAndPassesItsValue) {
  ASSERT_TRUE(engine_->LoadSceneNow(0));
  auto* slider = engine_->FindPath("/Canvas/Volume")->GetComponent<engine::Slider>();
  Probe* p = ProbeAt("/Root");
  // The slider works in whole steps from 0 to 10: 3.4 rounds to 3, 6.6 to 7, and 12 and -1 stop at
  // the ends.
  for (auto [in, out] : {std::pair{3.4f, 3.0f}, {12.0f, 10.0f}, {-1.0f, 0.0f}, {6.6f, 7.0f}}) {
    slider->Slide(in);
    EXPECT_FLOAT_EQ(slider->value(), out);
    EXPECT_FLOAT_EQ(p->ratio, out);
  }
}

}  // namespace engine_test
