/*
 * Turns touches and tilt into the vehicle's driving input. Each Process call lays the controls out
 * afresh, settles which finger holds the steering wheel, marks the buttons under the remaining
 * touches, and builds input_ from the result. The wheel's finger, last pointer angle and turn
 * persist between calls, while pressed flags and input_ are rebuilt each time. Start reads the
 * drive side before the first Layout because the layout depends on it.
 */
#include "platform/vehicle/mobile_controls.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"

namespace vehicle {
namespace {

using engine::Vec2;
using engine::Wrap180;

constexpr float kReferenceHeight = 720;

// A control's place on its side of the screen, in reference pixels: x from that side's edge.
struct Slot {
  ControlId id;
  bool steeringSide;
  float x0, x1, y0, y1;
};
constexpr Slot kSlots[] = {
    {ControlId::SteeringWheel, true, 40, 360, 40, 360}, {ControlId::SteerLeft, true, 40, 190, 40, 190},
    {ControlId::SteerRight, true, 220, 370, 40, 190},   {ControlId::Gas, false, 40, 190, 40, 300},
    {ControlId::Brake, false, 220, 370, 40, 190},       {ControlId::Handbrake, false, 220, 370, 220, 320},
};

bool Visible(ControlId id, ControllerType type) {
  switch (id) {
    case ControlId::SteeringWheel: return type == ControllerType::SteeringWheel;
    case ControlId::SteerLeft:
    case ControlId::SteerRight: return type == ControllerType::TouchButtons;
    default: return true;
  }
}

bool Down(const engine::Touch& t) {
  return t.phase != engine::TouchPhase::Ended && t.phase != engine::TouchPhase::Canceled;
}

float Degrees(Vec2 v) { return std::atan2(v.y, v.x) * 180 / engine::kPi; }

}  // namespace

void MobileControls::Start() {
  ReadDriveSide();
  Layout();
}

void MobileControls::ReadDriveSide() { driveSide = engine().prefs().GetInt("DriveSide"); }

void MobileControls::Update() {
  Process(engine().input.touches, engine().input.acceleration, engine().time.unscaledDeltaTime());
}

void MobileControls::Layout() {
  float s = screenSize.y / kReferenceHeight;
  // Any stored value other than 1 puts steering on the left.
  bool steeringLeft = driveSide != 1;
  ControllerType type = VehicleSettings::controllerType;
  for (const Slot& slot : kSlots) {
    OnScreenControl& c = controls_[size_t(slot.id)];
    bool fromLeft = slot.steeringSide == steeringLeft;
    // On the right-hand side the slot is mirrored, and x0 comes from slot.x1 to keep x0 below x1:
    // on a 1280 x 720 screen a slot of 40 to 190 becomes 1090 to 1240.
    float x0 = fromLeft ? slot.x0 * s : screenSize.x - slot.x1 * s;
    float x1 = fromLeft ? slot.x1 * s : screenSize.x - slot.x0 * s;
    c.rect = {{x0, slot.y0 * s}, {x1, slot.y1 * s}};
    c.visible = Visible(slot.id, type);
  }
}

float MobileControls::TiltSteer(engine::Vec3 acceleration) const {
  float x = acceleration.x;
  // The floor avoids dividing by zero when full lock is not above the dead zone. With a dead zone
  // of 0.1 and full lock at 0.5, a reading of 0.3 steers (0.3 - 0.1) / 0.4 = 0.5.
  float span = std::max(tiltFullLock - tiltDeadZone, 1e-3f);
  if (std::abs(x) <= tiltDeadZone) return 0;
  return std::clamp((std::abs(x) - tiltDeadZone) / span, 0.0f, 1.0f) * (x > 0 ? 1.0f : -1.0f);
}

void MobileControls::Process(const std::vector<engine::Touch>& touches, engine::Vec3 acceleration, float dt) {
  Layout();
  for (OnScreenControl& c : controls_) c.pressed = false;
  ControllerType type = VehicleSettings::controllerType;

  OnScreenControl& wheel = controls_[size_t(ControlId::SteeringWheel)];
  Vec2 hub = wheel.rect.center();
  float rim = 0.5f * (wheel.rect.max.x - wheel.rect.min.x);
  const engine::Touch* holding = nullptr;
  if (wheel.visible) {
    for (const engine::Touch& t : touches)
      if (Down(t) && t.fingerId == wheelFinger_) holding = &t;
    // The finger that holds the wheel keeps it even outside the rim; a new one must land within
    // the circle.
    if (!holding) {
      wheelFinger_ = -1;
      for (const engine::Touch& t : touches)
        if (Down(t) && glm::distance(t.position, hub) <= rim) {
          holding = &t;
          wheelFinger_ = t.fingerId;
          // Remembers where the finger took hold, so the wheel turns by later movement and does
          // not jump to the finger.
          wheelPointer_ = Degrees(t.position - hub);
          break;
        }
    }
  } else {
    wheelFinger_ = -1;
    // A hidden wheel is centred, so no old turn comes back when it is shown again.
    wheelAngle = 0;
  }
  if (holding) {
    Vec2 arm = holding->position - hub;
    // Near the hub the angle of the finger says nothing.
    if (glm::length(arm) > 0.1f * rim) {
      float pointer = Degrees(arm);
      // Wrapping handles the jump at 180 degrees: from 170 to -170 the raw difference is -340,
      // which becomes 20.
      wheelAngle -= Wrap180(pointer - wheelPointer_);  // angles grow anticlockwise; the wheel turns clockwise
      wheelAngle = std::clamp(wheelAngle, -wheelMaxAngle, wheelMaxAngle);
      // Follows the finger even while the wheel is at its limit, so turning back takes effect at
      // once.
      wheelPointer_ = pointer;
    }
    wheel.pressed = true;
  } else if (wheel.visible) {
    float back = wheelReturnSpeed * dt;
    // Lands on exactly 0 within the last step, which would otherwise carry the wheel past the
    // centre.
    wheelAngle = std::abs(wheelAngle) <= back ? 0 : wheelAngle - back * (wheelAngle > 0 ? 1.0f : -1.0f);
  }

  for (OnScreenControl& c : controls_) {
    if (c.id == ControlId::SteeringWheel || !c.visible) continue;
    // The wheel's finger cannot press buttons. Other touches count by where they are now, so a
    // finger can slide from one button to another.
    for (const engine::Touch& t : touches)
      if (Down(t) && t.fingerId != wheelFinger_ && c.rect.Contains(t.position)) c.pressed = true;
  }

  input_ = {};
  input_.throttle = pressed(ControlId::Gas) ? 1.0f : 0.0f;
  input_.brake = pressed(ControlId::Brake) ? 1.0f : 0.0f;
  input_.handbrake = pressed(ControlId::Handbrake);
  switch (type) {
    case ControllerType::SteeringWheel: input_.steer = wheelAngle / std::max(wheelMaxAngle, 1.0f); break;
    case ControllerType::Tilt: input_.steer = TiltSteer(acceleration); break;
    case ControllerType::TouchButtons:
      // Both buttons held together cancel out to 0.
      input_.steer = (pressed(ControlId::SteerRight) ? 1.0f : 0.0f) - (pressed(ControlId::SteerLeft) ? 1.0f : 0.0f);
      break;
  }
}

}  // namespace vehicle
