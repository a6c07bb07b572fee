// The on-screen controls model: layout by drive side, controls by controller type, touches, tilt.
#include <gtest/gtest.h>

#include <string>

#include "platform/vehicle/mobile_controls.h"
#include "test_engine.h"

namespace {

using engine::Touch;
using engine::TouchPhase;
using engine::Vec2;
using vehicle::ControlId;
using vehicle::ControllerType;
using vehicle::MobileControls;

// The controller type is static and outlives each test, so it is set to the wheel before and after
// every one. Otherwise a Tilt test would change the visible controls of the next.
class Controls : public testing::Test {
 protected:
  void SetUp() override { vehicle::VehicleSettings::controllerType = ControllerType::SteeringWheel; }
  void TearDown() override { vehicle::VehicleSettings::controllerType = ControllerType::SteeringWheel; }

  // The preference has to be stored before the first step, and the screen size is fixed before it
  // too, so the layout is worked out for 1920 x 1080 with its middle at x 960.
  MobileControls* Make(int driveSide) {
    t.engine().prefs().SetInt("DriveSide", driveSide);
    auto* c = t.engine().CreateObject("Controls")->AddComponent<MobileControls>();
    c->screenSize = {1920, 1080};
    t.Run(1);  // Start reads the stored side
    return c;
  }
  // The delta is always zero, so whatever a control does in these tests comes from the touch
  // positions.
  static Touch At(int finger, Vec2 p, TouchPhase phase = TouchPhase::Moved) { return {finger, p, {0, 0}, phase}; }

  physics_test::TestEngine t;
};

// One drive side and the half of the screen where steering is expected. The pedals are expected on
// the other half.
struct SideCase {
  const char* name;
  int driveSide;
  bool steeringOnLeft;
};

class Layout : public Controls, public testing::WithParamInterface<SideCase> {};

// Rects are compared whether or not a control is visible: with the wheel chosen, the two steering
// buttons are hidden but still have a place.
TEST_P(Layout, DriveSidePutsSteeringAndPedalsOnOppositeSides) {
  MobileControls* c = Make(GetParam().driveSide);
  // An unknown side such as 7 is kept as stored and only laid out like 0.
  EXPECT_EQ(c->driveSide, GetParam().driveSide);
  float middle = c->screenSize.x / 2;
  for (ControlId id : {ControlId::SteeringWheel, ControlId::SteerLeft, ControlId::SteerRight})
    EXPECT_EQ(c->control(id).rect.center().x < middle, GetParam().steeringOnLeft);
  for (ControlId id : {ControlId::Gas, ControlId::Brake, ControlId::Handbrake})
    EXPECT_EQ(c->control(id).rect.center().x < middle, !GetParam().steeringOnLeft);
  for (const auto& control : c->controls()) {
    EXPECT_GE(control.rect.min.x, 0);
    EXPECT_LE(control.rect.max.x, c->screenSize.x);
  }
}

// The case name becomes part of the gtest name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Vehicle, Layout,
                         testing::Values(SideCase{"LeftHand", 0, true}, SideCase{"RightHand", 1, false},
                                         SideCase{"UnknownIsLeftHand", 7, true}),
                         [](const testing::TestParamInfo<SideCase>& p) { return std::string(p.param.name); });

// wheel and buttons are the expected visibility. Tilt shows neither, as the device itself steers.
struct TypeCase {
  const char* name;
  ControllerType type;
  bool wheel, buttons;
};

class Shown : public Controls, public testing::WithParamInterface<TypeCase> {};

TEST_P(Shown, ControllerTypeChoosesTheSteeringControls) {
  MobileControls* c = Make(0);
  vehicle::VehicleSettings::SetControllerType(GetParam().type);
  // The type changes after Start has run, so the controls need a step to pick it up.
  t.Run(1);
  EXPECT_EQ(c->control(ControlId::SteeringWheel).visible, GetParam().wheel);
  EXPECT_EQ(c->control(ControlId::SteerLeft).visible, GetParam().buttons);
  EXPECT_EQ(c->control(ControlId::SteerRight).visible, GetParam().buttons);
  for (ControlId id : {ControlId::Gas, ControlId::Brake, ControlId::Handbrake}) EXPECT_TRUE(c->control(id).visible);
  // A press where a hidden control sits does nothing.
  t.engine().input.touches = {At(0, c->control(ControlId::SteerRight).rect.center())};
  t.Run(1);
  // The same touch is made for every type, but it steers only where the right button is visible.
  EXPECT_EQ(c->input().steer > 0.5f, GetParam().buttons);
}

INSTANTIATE_TEST_SUITE_P(Vehicle, Shown,
                         testing::Values(TypeCase{"SteeringWheel", ControllerType::SteeringWheel, true, false},
                                         TypeCase{"Tilt", ControllerType::Tilt, false, false},
                                         TypeCase{"TouchButtons", ControllerType::TouchButtons, false, true}),
                         [](const testing::TestParamInfo<TypeCase>& p) { return std::string(p.param.name); });

// Two fingers hold two pedals at once, and Began and Stationary both count as pressed.
TEST_F(Controls, PedalsArePressedWhileTouchedAndReleasedAfter) {
  MobileControls* c = Make(1);
  Vec2 gas = c->control(ControlId::Gas).rect.center();
  Vec2 brake = c->control(ControlId::Brake).rect.center();
  t.engine().input.touches = {At(3, gas, TouchPhase::Began), At(4, brake, TouchPhase::Stationary)};
  t.Run(1);
  EXPECT_TRUE(c->pressed(ControlId::Gas));
  EXPECT_EQ(c->input().throttle, 1);
  EXPECT_EQ(c->input().brake, 1);
  EXPECT_FALSE(c->input().handbrake);
  // Covers both ways to let go: finger 3 reports Ended, while finger 4 is simply missing from the
  // list.
  t.engine().input.touches = {At(3, gas, TouchPhase::Ended)};
  t.Run(1);
  EXPECT_FALSE(c->pressed(ControlId::Gas));
  EXPECT_EQ(c->input().throttle, 0);
  EXPECT_EQ(c->input().brake, 0);
}

TEST_F(Controls, TurningTheWheelClockwiseSteersRightAndItReturnsWhenLetGo) {
  MobileControls* c = Make(0);
  const auto& rect = c->control(ControlId::SteeringWheel).rect;
  Vec2 hub = rect.center();
  // 0.4 of the width keeps the finger inside the rim, which is at 0.5, and well away from the hub,
  // where a small move would be a large angle.
  float r = 0.4f * (rect.max.x - rect.min.x);
  // From the top of the wheel a quarter turn clockwise, to its right-hand side.
  for (int i = 0; i <= 9; ++i) {
    // Runs from 90 degrees down to 0 in steps of 10. The first touch only takes hold of the wheel,
    // and the nine moves after it add up to the 90 degrees expected below.
    float a = engine::kPi / 2 - float(i) * engine::kPi / 18;
    t.engine().input.touches = {At(0, hub + r * Vec2(std::cos(a), std::sin(a)))};
    t.Run(1);
  }
  EXPECT_NEAR(c->wheelAngle, 90, 0.5f);
  // Steering is the wheel's angle as a share of wheelMaxAngle.
  EXPECT_NEAR(c->input().steer, 90 / c->wheelMaxAngle, 0.01f);
  EXPECT_TRUE(c->pressed(ControlId::SteeringWheel));
  // Let go: back to the centre.
  t.engine().input.touches.clear();
  t.RunSeconds(0.5f);
  // Compared exactly: the wheel must arrive at zero, not just approach it, or a trace of steering
  // would remain.
  EXPECT_EQ(c->wheelAngle, 0);
  EXPECT_EQ(c->input().steer, 0);
}

// x is the sideways acceleration and steer the expected result.
struct TiltCase {
  const char* name;
  float x;
  float steer;
};

class Tilting : public Controls, public testing::WithParamInterface<TiltCase> {};

TEST_P(Tilting, SidewaysTiltSteers) {
  MobileControls* c = Make(0);
  vehicle::VehicleSettings::controllerType = ControllerType::Tilt;
  t.engine().input.acceleration = {GetParam().x, 0, -0.9f};
  t.Run(1);
  EXPECT_NEAR(c->input().steer, GetParam().steer, 1e-4f);
}

// The cases fit a ramp that starts at the dead zone's edge, 0.05, and is full at 0.45: (0.25 -
// 0.05) / (0.45 - 0.05) = 0.5. Beyond that it is held at 1, with the sign of the tilt.
INSTANTIATE_TEST_SUITE_P(Vehicle, Tilting,
                         testing::Values(TiltCase{"InsideDeadZone", 0.03f, 0}, TiltCase{"DeadZoneEdge", -0.05f, 0},
                                         TiltCase{"HalfRight", 0.25f, 0.5f}, TiltCase{"HalfLeft", -0.25f, -0.5f},
                                         TiltCase{"FullRight", 0.45f, 1}, TiltCase{"BeyondFullLeft", -1, -1}),
                         [](const testing::TestParamInfo<TiltCase>& p) { return std::string(p.param.name); });

}  // namespace
