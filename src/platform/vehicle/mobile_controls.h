// The on-screen driving controls as a model: where each control is, whether it shows, whether
// a finger presses it, and the input they make with the device's tilt. A renderer draws it;
// touches (engine.input.touches) press it.
//
// Positions are screen pixels with the origin at the bottom-left, as touches report them. The
// layout comes from the stored "DriveSide" when the level starts: 0 puts the steering on the
// left and the pedals on the right, 1 mirrors it. Which controls show follows the class-wide
// VehicleSettings::controllerType: a steering wheel, tilt (pedals only) or left/right buttons.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/services.h"
#include "platform/vehicle/vehicle_input.h"
#include "platform/vehicle/vehicle_settings.h"

namespace vehicle {

enum class ControlId { SteeringWheel, SteerLeft, SteerRight, Gas, Brake, Handbrake };

struct ScreenRect {
  engine::Vec2 min{0, 0};
  engine::Vec2 max{0, 0};
  bool Contains(engine::Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  engine::Vec2 center() const { return (min + max) * 0.5f; }
};

struct OnScreenControl {
  ControlId id;
  ScreenRect rect;
  bool visible = false;
  bool pressed = false;
};

class MobileControls : public engine::Component {
 public:
  engine::Vec2 screenSize{1280, 720};  // kept current by the window
  float wheelMaxAngle = 180;           // wheel turn for full lock, degrees each way
  float wheelReturnSpeed = 540;        // degrees per second back to the centre once let go
  float tiltFullLock = 0.45f;          // sideways tilt for full lock, in g
  float tiltDeadZone = 0.05f;          // sideways tilt that steers nothing, in g

  // Run-time state.
  int driveSide = 0;      // 0 left-hand layout, 1 right-hand layout
  float wheelAngle = 0;   // degrees, positive clockwise

  void Start() override;
  void Update() override;

  // Reads the layout from the stored "DriveSide" again.
  void ReadDriveSide();
  // One frame of touches and tilt; Update calls it with the engine's input.
  void Process(const std::vector<engine::Touch>& touches, engine::Vec3 acceleration, float dt);

  const std::vector<OnScreenControl>& controls() const { return controls_; }
  const OnScreenControl& control(ControlId id) const { return controls_[size_t(id)]; }
  bool pressed(ControlId id) const { return control(id).pressed; }
  // What the visible controls ask for now.
  VehicleInput input() const { return input_; }

 private:
  void Layout();
  float TiltSteer(engine::Vec3 acceleration) const;

  std::vector<OnScreenControl> controls_ = {{ControlId::SteeringWheel, {}}, {ControlId::SteerLeft, {}},
                                            {ControlId::SteerRight, {}},    {ControlId::Gas, {}},
                                            {ControlId::Brake, {}},         {ControlId::Handbrake, {}}};
  VehicleInput input_;
  int wheelFinger_ = -1;     // the finger holding the wheel
  float wheelPointer_ = 0;   // its last angle about the wheel's centre, degrees
};

}  // namespace vehicle
