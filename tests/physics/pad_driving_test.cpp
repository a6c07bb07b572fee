// The game controller as a driver: what its sticks and triggers ask of the vehicle.
#include <gtest/gtest.h>

#include "platform/vehicle/pad_driving.h"

namespace {

using engine::PadAxis;

TEST(PadDriving, SticksAndTriggersBecomePedalsAndSteering) {
  struct Case {
    // Each row moves one axis of a fresh pad, so at most one of the three expected values is
    // non-zero.
    const char* what;
    PadAxis axis;
    float value;
    float throttle, brake, steer;
  };
  // Expected values are rescaled past the dead zone: a trigger at 0.5 gives 0.45 / 0.95, about
  // 0.474, and a stick at -0.6 gives -0.5, which is (0.6 - 0.2) / 0.8 with the sign kept.
  const Case cases[] = {
      {"right trigger", PadAxis::RightTrigger, 1, 1, 0, 0},
      {"left trigger", PadAxis::LeftTrigger, 0.5f, 0, (0.5f - 0.05f) / 0.95f, 0},
      {"stick forward", PadAxis::LeftY, 1, 1, 0, 0},
      {"stick back", PadAxis::LeftY, -1, 0, 1, 0},
      {"stick right", PadAxis::LeftX, 1, 0, 0, 1},
      {"stick half left", PadAxis::LeftX, -0.6f, 0, 0, -0.5f},
      {"stick in its dead zone", PadAxis::LeftX, 0.15f, 0, 0, 0},
      {"trigger resting", PadAxis::RightTrigger, 0.04f, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    engine::Gamepad pad;
    pad.Connect("test");
    pad.SetAxis(c.axis, c.value);
    vehicle::VehicleInput in = vehicle::InputFromPad(pad);
    EXPECT_NEAR(in.throttle, c.throttle, 1e-5);
    EXPECT_NEAR(in.brake, c.brake, 1e-5);
    EXPECT_NEAR(in.steer, c.steer, 1e-5);
    // The axis is still held when the pad goes away, so this catches a pedal left pressed by a
    // lost controller.
    pad.Disconnect();
    in = vehicle::InputFromPad(pad);
    EXPECT_EQ(in.throttle + in.brake + in.steer, 0);
  }
}

}  // namespace
