// Game controllers through SDL's game controller interface, on a virtual controller SDL makes
// itself (no device, no display): plugged in, pressed, moved and pulled out.
#include <gtest/gtest.h>

#include <filesystem>

#include <SDL.h>

#include "platform/engine/engine.h"
#include "platform/render/gamepads.h"
#include "platform/ui/pad_navigator.h"
#include "platform/vehicle/pad_driving.h"
#include "scene_folder.h"

namespace {

namespace fs = std::filesystem;
using engine::PadAxis;
using engine::PadButton;

class GamepadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
    data_ = fs::temp_directory_path() / ("hb-pads-" + std::to_string(::getpid()));
    eng_ = std::make_unique<engine::Engine>(engine::Engine::Options{HB_ASSETS_DIR, data_});
    pads_ = std::make_unique<render::Gamepads>(*eng_);
  }
  void TearDown() override {
    pads_.reset();
    if (device_ >= 0) SDL_JoystickDetachVirtual(device_);
    SDL_Quit();
    eng_.reset();
    fs::remove_all(data_);
  }
  // Hands SDL's queued controller events to the pads, as the window does between frames.
  void Pump() {
    SDL_GameControllerUpdate();
    SDL_Event e;
    while (SDL_PollEvent(&e)) pads_->Handle(e);
  }
  void PlugIn() {
    device_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(device_, 0) << SDL_GetError();
    Pump();
    stick_ = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device_));
    ASSERT_NE(stick_, nullptr);
  }
  void Axis(SDL_GameControllerAxis axis, Sint16 value) {
    SDL_JoystickSetVirtualAxis(stick_, axis, value);
    Pump();
  }
  void Button(SDL_GameControllerButton button, bool down) {
    SDL_JoystickSetVirtualButton(stick_, button, down ? 1 : 0);
    Pump();
  }
  engine::Gamepad& pad() { return eng_->input.gamepad; }

  fs::path data_;
  std::unique_ptr<engine::Engine> eng_;
  std::unique_ptr<render::Gamepads> pads_;
  int device_ = -1;
  SDL_Joystick* stick_ = nullptr;
};

TEST_F(GamepadsTest, APluggedInControllerDrivesAndPressesUntilItIsPulledOut) {
  EXPECT_FALSE(pad().connected);
  PlugIn();
  ASSERT_TRUE(pad().connected);
  EXPECT_EQ(pads_->open(), 1u);

  Axis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  Axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // pushed away from the player: up
  EXPECT_FLOAT_EQ(pad().Axis(PadAxis::RightTrigger), 1);
  EXPECT_FLOAT_EQ(pad().Axis(PadAxis::LeftX), -1);
  EXPECT_GT(pad().Axis(PadAxis::LeftY), 0.99f);
  vehicle::VehicleInput in = vehicle::InputFromPad(pad());
  EXPECT_FLOAT_EQ(in.throttle, 1);
  EXPECT_FLOAT_EQ(in.steer, -1);
  EXPECT_TRUE(pad().inUse);

  const uint64_t next = eng_->time.frameCount() + 1;
  Button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(pad().Held(PadButton::A));
  EXPECT_TRUE(pad().PressedIn(PadButton::A, next));  // the frame after the event sees the press
  Button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_TRUE(vehicle::InputFromPad(pad()).handbrake);

  SDL_JoystickDetachVirtual(device_);
  device_ = -1;
  Pump();
  EXPECT_FALSE(pad().connected);
  EXPECT_EQ(pads_->open(), 0u);
  in = vehicle::InputFromPad(pad());
  EXPECT_EQ(in.throttle, 0);  // nothing stays held by a pad that is gone
  EXPECT_FALSE(in.handbrake);
  EXPECT_FALSE(pad().Held(PadButton::A));
}

// A HUD button at the top left that opens a panel of two buttons side by side.
const char* kPanels = R"({"objects": [
  {"name": "Canvas", "components": [{"type": "Canvas"}],
   "children": [
     {"name": "Pause", "components": [
        {"type": "RectTransform", "anchoredPosition": [-500, 300], "sizeDelta": [100, 60]}, {"type": "Image"},
        {"type": "Button"}]},
     {"name": "Panel", "active": false, "components": [
        {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}, {"type": "Image"}],
      "children": [
        {"name": "Left", "components": [
           {"type": "RectTransform", "anchoredPosition": [-150, 0], "sizeDelta": [200, 80]}, {"type": "Image"},
           {"type": "Button"}]},
        {"name": "Right", "components": [
           {"type": "RectTransform", "anchoredPosition": [150, 0], "sizeDelta": [200, 80]}, {"type": "Image"},
           {"type": "Button"}]}]}]}
]})";

// SDL's events from a plugged-in controller, through the engine's pad, press the panel's buttons.
TEST_F(GamepadsTest, ControllerEventsMoveTheFocusAndPressPanelButtons) {
  ui_test::SceneFolder folder(kPanels);
  pads_.reset();
  eng_ = folder.Load();
  ASSERT_TRUE(eng_);
  pads_ = std::make_unique<render::Gamepads>(*eng_);
  auto navigator = ui::PadNavigator::Install(*eng_);
  std::vector<std::string> clicks;
  for (const char* name : {"/Canvas/Pause", "/Canvas/Panel/Left", "/Canvas/Panel/Right"}) {
    engine::Button* b = eng_->FindPath(name)->GetComponent<engine::Button>();
    b->onClick.AddListener([&clicks, name] { clicks.push_back(name); });
  }
  engine::Button* pause = eng_->FindPath("/Canvas/Pause")->GetComponent<engine::Button>();
  pause->keys = "Escape P";  // Start presses what Escape presses
  pause->onClick.AddListener([this] { eng_->FindPath("/Canvas/Panel")->SetActive(true); });
  auto press = [&](SDL_GameControllerButton button) {
    Button(button, true);
    Button(button, false);
    eng_->RunFrame(0.02);
  };

  PlugIn();
  press(SDL_CONTROLLER_BUTTON_A);  // only the HUD shows: its button has the focus
  EXPECT_EQ(clicks, (std::vector<std::string>{"/Canvas/Pause"}));
  eng_->RunFrame(0.02);  // the panel that opened takes the focus
  EXPECT_EQ(navigator->focused(), eng_->FindPath("/Canvas/Panel/Left")->GetComponent<engine::Button>());
  press(SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
  press(SDL_CONTROLLER_BUTTON_A);
  EXPECT_EQ(clicks.back(), "/Canvas/Panel/Right");
  press(SDL_CONTROLLER_BUTTON_START);  // the panel covers the HUD and binds no Escape: nothing
  EXPECT_EQ(clicks.size(), 2u);
  eng_->FindPath("/Canvas/Panel")->SetActive(false);
  press(SDL_CONTROLLER_BUTTON_START);
  EXPECT_EQ(clicks.back(), "/Canvas/Pause");

  SDL_JoystickDetachVirtual(device_);
  device_ = -1;
  Pump();
  eng_->RunFrame(0.02);
  EXPECT_EQ(navigator->focused(), nullptr);
  navigator.reset();
  pads_.reset();
}

}  // namespace
