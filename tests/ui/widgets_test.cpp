// Pointers on the widgets: touches and their phases, button clicks, slider drags, hit tests.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/layout.h"
#include "platform/ui/touch.h"
#include "platform/ui/ui_input.h"
#include "scene_folder.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;

// Reduces touches to (finger id, phase) pairs in their reported order, so one comparison pins the
// ids, the phases and the order. Positions are left out and need their own expectation.
std::vector<std::pair<int, TouchPhase>> Phases(const std::vector<engine::Touch>& touches) {
  std::vector<std::pair<int, TouchPhase>> out;
  for (const auto& t : touches) out.emplace_back(t.fingerId, t.phase);
  return out;
}

// Each Frame() call stands for one frame and moves the state on: a contact is Began once, then
// Stationary or Moved, then Ended or Canceled once, and then gone. The steps build on each other,
// so moving or adding a Frame() call changes the later expectations.
TEST(TouchTracker, ReportsEachContactFrameByFrame) {
  ui::TouchTracker tracker;
  // The caller's contact number 7 is not what gets reported. The tracker hands out its own finger
  // ids from 0.
  tracker.Down(7, {10, 10});
  EXPECT_EQ(Phases(tracker.Frame()), (std::vector<std::pair<int, TouchPhase>>{{0, TouchPhase::Began}}));
  EXPECT_EQ(Phases(tracker.Frame()), (std::vector<std::pair<int, TouchPhase>>{{0, TouchPhase::Stationary}}));
  tracker.Move(7, {15, 12});
  tracker.Down(8, {100, 100});  // a second finger takes the next id
  // Kept in a variable because a second Frame() call would report the next frame, where the move
  // and the new contact are already used up.
  auto moved = tracker.Frame();
  EXPECT_EQ(Phases(moved), (std::vector<std::pair<int, TouchPhase>>{{0, TouchPhase::Moved}, {1, TouchPhase::Began}}));
  // The delta runs from the position in the last frame: {15, 12} minus {10, 10} is {5, 2}.
  EXPECT_EQ(moved[0].deltaPosition, Vec2(5, 2));
  tracker.Up(7, {15, 12});
  EXPECT_EQ(Phases(tracker.Frame()),
            (std::vector<std::pair<int, TouchPhase>>{{0, TouchPhase::Ended}, {1, TouchPhase::Stationary}}));
  // Id 0 is reused, but the order follows arrival rather than id: contact 8 with id 1 still comes
  // before the newer contact 9 with id 0.
  tracker.Down(9, {50, 50});  // id 0 is free again
  EXPECT_EQ(Phases(tracker.Frame()),
            (std::vector<std::pair<int, TouchPhase>>{{1, TouchPhase::Stationary}, {0, TouchPhase::Began}}));
  // Cancelling still reports each live contact one last time, so a listener sees every touch
  // finish. The frame after that is empty.
  tracker.CancelAll();
  EXPECT_EQ(Phases(tracker.Frame()),
            (std::vector<std::pair<int, TouchPhase>>{{1, TouchPhase::Canceled}, {0, TouchPhase::Canceled}}));
  EXPECT_TRUE(tracker.Frame().empty());
}

// Down, move and up all arrive before the first frame. Began must be reported first and Ended held
// back to the next frame, or code that polls once a frame would miss the tap.
TEST(TouchTracker, AClickBetweenTwoFramesStillBeginsAndEnds) {
  ui::TouchTracker tracker;
  tracker.Down(1, {5, 5});
  tracker.Move(1, {6, 5});
  tracker.Up(1, {6, 5});
  auto first = tracker.Frame();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].phase, TouchPhase::Began);
  // Began carries the latest position, {6, 5}, not the {5, 5} where the contact landed.
  EXPECT_EQ(first[0].position, Vec2(6, 5));
  EXPECT_EQ(Phases(tracker.Frame()), (std::vector<std::pair<int, TouchPhase>>{{0, TouchPhase::Ended}}));
  EXPECT_TRUE(tracker.empty());
}

// At 1280 x 720 the canvas is unscaled: a button in the middle with a label, a locked button,
// a slider at the bottom, a panel covering the right half of the screen over a button.
const char* kWidgets = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Play", "components": [
        {"type": "RectTransform", "sizeDelta": [200, 100]}, {"type": "Image"}, {"type": "Button"}],
      "children": [{"name": "Label", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
        {"type": "Text", "text": "PLAY"}]}]},
     {"name": "Locked", "components": [
        {"type": "RectTransform", "anchoredPosition": [0, 200], "sizeDelta": [200, 100]},
        {"type": "Image"}, {"type": "Button", "interactable": false}]},
     {"name": "Sound", "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0],
         "anchoredPosition": [100, 100], "sizeDelta": [440, 40]},
        {"type": "Slider", "minValue": 0, "maxValue": 10, "wholeNumbers": true, "value": 5}]},
     {"name": "Under", "components": [
        {"type": "RectTransform", "anchoredPosition": [400, 0], "sizeDelta": [100, 100]},
        {"type": "Image"}, {"type": "Button"}]},
     {"name": "Cover", "components": [
        {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [1, 1], "pivot": [0, 0.5],
         "anchoredPosition": [200, 0], "sizeDelta": [-200, 0]},
        {"type": "Image", "color": [0, 0, 0, 0.5]}]}]}
]})";

// Loads kWidgets, records clicks and slider events as strings, and lays the canvas out once.
// nodes_ is a snapshot of that layout, so a test that changes the scene must lay it out again
// before using the pointer.
class UiPointerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine_ = folder_.Load();
    // A fatal failure here makes gtest skip the test body, so the tests can use engine_ without
    // checking it.
    ASSERT_TRUE(engine_);
    // Locked and Under get listeners too, so that a click which should not happen is recorded
    // rather than lost. The lambda copies the name pointer, which refers to a string literal and
    // so outlives the loop.
    for (const char* name : {"Play", "Locked", "Under"})
      engine_->FindPath(std::string("/Canvas/") + name)->GetComponent<engine::Button>()->onClick.AddListener(
          [this, name] { clicks_.push_back(name); });
    auto* slider = Slider();
    // The cast to int loses nothing, as the slider is set to whole numbers.
    slider->onPointerDown.AddListener([this](float v) { events_.push_back("down " + std::to_string(int(v))); });
    slider->onValueChanged.AddListener([this](float v) { events_.push_back("value " + std::to_string(int(v))); });
    slider->onPointerUp.AddListener([this](float v) { events_.push_back("up " + std::to_string(int(v))); });
    nodes_ = ui::LayoutUi(*engine_, {1280, 720});
  }
  engine::Slider* Slider() { return engine_->FindPath("/Canvas/Sound")->GetComponent<engine::Slider>(); }
  engine::Button* Button(const std::string& name) {
    return engine_->FindPath("/Canvas/" + name)->GetComponent<engine::Button>();
  }
  // A whole gesture of pointer 1. The drag to the release point comes first, as it would with a
  // real finger, and has no length when both points are equal.
  void Tap(Vec2 down, Vec2 up) {
    pointer_.Press(1, down, nodes_);
    pointer_.Drag(1, up, nodes_);
    pointer_.Release(1, up, nodes_);
  }

  // Declared first so that it is destroyed last: the engine goes before its folder is deleted.
  ui_test::SceneFolder folder_{kWidgets};
  std::unique_ptr<engine::Engine> engine_;
  std::vector<ui::UiNode> nodes_;
  ui::UiPointer pointer_;
  std::vector<std::string> clicks_, events_;
};

TEST_F(UiPointerTest, AButtonClicksWhenReleasedOverIt) {
  // y grows upwards. Play covers x 540 to 740 and y 310 to 410, and Locked covers y 510 to 610, so
  // y 500 falls in the gap between them. Cover starts at x 640 + 200 = 840 and reaches the right
  // edge, which puts Under's centre at x 1040 beneath it.
  const Vec2 centre{640, 360}, label{600, 370}, outside{640, 500}, locked{640, 560}, under{1040, 360};
  struct Case {
    const char* what;
    Vec2 down, up;
    std::vector<std::string> clicks;
  } cases[] = {
      {"pressed and released on it", centre, centre, {"Play"}},
      {"on its label, a child", label, label, {"Play"}},
      {"dragged off before release", centre, outside, {}},
      {"pressed elsewhere, released on it", outside, centre, {}},
      {"not interactable", locked, locked, {}},
      {"under a panel that covers it", under, under, {}},
  };
  // The cases share pointer_. Each Tap ends with a release, so no press carries over into the next
  // case.
  for (const Case& c : cases) {
    clicks_.clear();
    Tap(c.down, c.up);
    EXPECT_EQ(clicks_, c.clicks) << c.what;
  }
}

TEST_F(UiPointerTest, PressedLookFollowsThePointer) {
  pointer_.Press(1, {640, 360}, nodes_);
  EXPECT_TRUE(pointer_.Pressed(Button("Play")));
  // ButtonTint is told whether the button is pressed, so the colour is checked apart from the
  // pointer's state.
  EXPECT_EQ(ui::ButtonTint(*Button("Play"), true), engine::Vec4(0.78f, 0.78f, 0.78f, 1));
  pointer_.Drag(1, {640, 500}, nodes_);
  EXPECT_FALSE(pointer_.Pressed(Button("Play"))) << "dragged off: it looks normal again";
  EXPECT_EQ(ui::ButtonTint(*Button("Locked"), false).w, 0.5f) << "a locked button is faded";
  // The button goes away between frames: the next layout no longer holds it.
  engine_->FindPath("/Canvas/Play")->SetActive(false);
  // The order matters: lay out again, let the pointer check its held press against the new nodes,
  // then release. With the old nodes Play would still lie under {640, 360}.
  nodes_ = ui::LayoutUi(*engine_, {1280, 720});
  pointer_.Revalidate(nodes_);
  pointer_.Release(1, {640, 360}, nodes_);
  EXPECT_TRUE(clicks_.empty());
}

TEST_F(UiPointerTest, ASliderFollowsADragBetweenPointerDownAndUp) {
  // 440 wide with a 40 wide handle: the handle's centre travels 400 pixels from x 120 to 520.
  pointer_.Press(2, {220, 120}, nodes_);  // a quarter of the way: 2.5 rounds to 3
  // (221 - 120) / 400 of the range 10 is 2.525, which also rounds to 3, so onValueChanged stays
  // silent.
  pointer_.Drag(2, {221, 120}, nodes_);   // same whole number: no change
  pointer_.Drag(2, {520, 130}, nodes_);
  pointer_.Drag(2, {900, 130}, nodes_);   // past the end: still the maximum, no change
  pointer_.Release(2, {900, 130}, nodes_);
  // Pointer down reports the value from before the press, 5, and comes ahead of the first change.
  // Pointer up reports the final value.
  EXPECT_EQ(events_, (std::vector<std::string>{"down 5", "value 3", "value 10", "up 10"}));
  EXPECT_EQ(Slider()->value(), 10);
}

// Being a target is separate from reacting: a label is hit before its button, a locked button
// still takes the hit, and the half-transparent Cover hides Under.
TEST_F(UiPointerTest, HitTestFindsTheTopmostPointerTarget) {
  struct Case {
    Vec2 p;
    const char* object;  // nullptr: nothing
  } cases[] = {{{600, 370}, "Label"}, {{640, 560}, "Locked"}, {{1040, 360}, "Cover"}, {{50, 50}, nullptr}};
  for (const Case& c : cases) {
    // The result is an index into nodes_, negative for no hit, so the sign is tested before it is
    // used as an index.
    int hit = ui::HitTest(nodes_, c.p);
    EXPECT_EQ(hit < 0 ? std::string("nothing") : nodes_[size_t(hit)].object->name,
              c.object ? c.object : "nothing");
  }
}

// A pause button under a modal panel, whose card holds a resume button; both answer Escape.
const char* kModal = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Pause", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "anchoredPosition": [60, -40],
         "sizeDelta": [100, 60]}, {"type": "Image"}, {"type": "Button", "keys": "Escape P"}]},
     {"name": "Panel", "components": [
        {"type": "RectTransform", "sizeDelta": [600, 400]}, {"type": "Image", "modal": true}],
      "children": [
        {"name": "Resume", "components": [
           {"type": "RectTransform", "sizeDelta": [200, 80]}, {"type": "Image"}, {"type": "Button", "keys": "escape Return"}],
         "children": [{"name": "Label", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
           {"type": "Text", "text": "RESUME"}]}]}]}]}
]})";

// Panel covers only x 340 to 940 and y 160 to 560. Both the pause button at {60, 680} and the
// backdrop point at {1200, 100} lie outside that, so these cases show that modal blocks the whole
// screen.
TEST(ModalPanel, TakesEveryPointerAndKeyFromWhatIsBehindIt) {
  ui_test::SceneFolder folder{kModal};
  std::unique_ptr<engine::Engine> engine = folder.Load();
  ASSERT_TRUE(engine);
  std::vector<std::string> clicks;
  for (const char* path : {"/Canvas/Pause", "/Canvas/Panel/Resume"})
    engine->FindPath(path)->GetComponent<engine::Button>()->onClick.AddListener([&clicks, path] { clicks.push_back(path); });
  // Lays out afresh on each call because the panel is shown or hidden between cases. The new
  // pointer carries no earlier press.
  auto press = [&](Vec2 p) {
    std::vector<ui::UiNode> nodes = ui::LayoutUi(*engine, {1280, 720});
    ui::UiPointer pointer;
    pointer.Press(1, p, nodes);
    pointer.Release(1, p, nodes);
  };
  auto key = [&](const char* name) {
    std::vector<ui::UiNode> nodes = ui::LayoutUi(*engine, {1280, 720});
    // Null when no reachable button has the key. The cases mix "Escape", "escape" and "ESCAPE", so
    // matching must ignore case.
    engine::Button* b = ui::ButtonForKey(nodes, name);
    if (b) b->Click();
  };
  const Vec2 pause{60, 680}, resume{640, 360}, backdrop{1200, 100};
  struct Case {
    const char* what;
    bool panelShown;
    std::function<void()> act;
    std::vector<std::string> clicks;
  } cases[] = {
      {"the pause button under the panel's backdrop", true, [&] { press(pause); }, {}},
      {"the dimmed screen round the card", true, [&] { press(backdrop); }, {}},
      {"the card's own button", true, [&] { press(resume); }, {"/Canvas/Panel/Resume"}},
      {"Escape while the panel shows: the card's button", true, [&] { key("Escape"); }, {"/Canvas/Panel/Resume"}},
      {"P is bound only to the button behind the panel", true, [&] { key("P"); }, {}},
      {"the pause button once the panel is gone", false, [&] { press(pause); }, {"/Canvas/Pause"}},
      {"Escape once the panel is gone", false, [&] { key("ESCAPE"); }, {"/Canvas/Pause"}},
      {"a key bound to nothing", false, [&] { key("Q"); }, {}},
  };
  for (const Case& c : cases) {
    // Must come before act(), which lays out the scene as it stands at that moment.
    engine->FindPath("/Canvas/Panel")->SetActive(c.panelShown);
    clicks.clear();
    c.act();
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }
  // The last cases leave the panel hidden, so it is shown again before the hit test.
  engine->FindPath("/Canvas/Panel")->SetActive(true);
  std::vector<ui::UiNode> nodes = ui::LayoutUi(*engine, {1280, 720});
  int hit = ui::HitTest(nodes, backdrop);
  ASSERT_GE(hit, 0);
  EXPECT_EQ(nodes[size_t(hit)].object->name, "Panel") << "the panel's node takes it";
}

}  // namespace
