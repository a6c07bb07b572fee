// The player's vehicle: turns the driver's input into wheel torques and steering on the
// Rigidbody and four WheelColliders of its object (a Bullet raycast vehicle underneath).
//
// Every physics step it combines the keyboard (always on), a game controller (engine.input's
// gamepad), the on-screen controls and tilt (a MobileControls in the scene) and a bot's input,
// then drives: accelerator forward, brake
// pedal to brake and, held at a standstill, to reverse; steering narrows with speed; the
// engine's pull fades out towards the top speed; air drag and a light downforce act on the body.
#pragma once
#include <optional>
#include <vector>

#include "platform/engine/component.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/vehicle/mobile_controls.h"
#include "platform/vehicle/vehicle_input.h"

namespace vehicle {

enum class Drivetrain { RearWheels = 0, FrontWheels = 1, AllWheels = 2 };

class VehicleController : public engine::Component {
 public:
  static constexpr float kMinSuspensionDistance = 0.05f;  // metres; shorter (or non-positive) requests get this
  static constexpr float kMaxSuspensionDistance = 1.0f;

  // Configured. Wheels left empty are found among the object's descendants by their position.
  physics::WheelCollider* frontLeftWheel = nullptr;
  physics::WheelCollider* frontRightWheel = nullptr;
  physics::WheelCollider* rearLeftWheel = nullptr;
  physics::WheelCollider* rearRightWheel = nullptr;
  // Wheel models posed from their wheels every frame (optional).
  engine::Transform* frontLeftModel = nullptr;
  engine::Transform* frontRightModel = nullptr;
  engine::Transform* rearLeftModel = nullptr;
  engine::Transform* rearRightModel = nullptr;
  MobileControls* mobileControls = nullptr;  // empty: the first in the scene

  Drivetrain drivetrain = Drivetrain::AllWheels;
  float engineTorque = 2800;       // newton-metres at the driven wheels together, at full throttle
  float brakeTorque = 1500;        // newton-metres per wheel, full pedal
  float handbrakeTorque = 4000;    // newton-metres per rear wheel
  float handbrakeGrip = 0.7f;      // share of rear grip left with the handbrake on (the rear wheels' grip
                                   // as it stood at Start is theirs from then on)
  float maxSteerAngle = 35;        // degrees, at a standstill
  float highSpeedSteerAngle = 9;   // degrees, at top speed
  float steerSpeed = 3.5f;         // steering travel per second, in full locks
  float topSpeed = 100;            // km/h
  float reverseTopSpeed = 25;      // km/h
  float dragCoefficient = 0.45f;   // air drag: newtons per (m/s)²
  float downforce = 1.2f;          // newtons per (m/s)²
  float frontSuspensionDistance = 0.25f;
  float rearSuspensionDistance = 0.25f;
  bool canControl = true;          // false: inputs are ignored and the brakes hold

  // Run-time state.
  VehicleInput input;  // what drives the wheels now (combined and smoothed)
  float speed = 0;     // km/h, always positive
  int direction = 1;   // 1 forward, -1 reverse

  // The active player vehicle of ENGINE: the last one enabled that is still enabled.
  static VehicleController* Active(const engine::Engine& engine);

  void SetFrontSuspensionDistances(float distance);
  void SetRearSuspensionDistances(float distance);
  static float ClampSuspensionDistance(float distance);

  // A driving bot steers through this input alone, until it clears it.
  void SetBotInput(const VehicleInput& bot) { bot_ = bot.Clamped(); }
  void ClearBotInput() { bot_.reset(); }

  float speedKmh() const { return speed; }
  float forwardSpeed() const;  // m/s along the vehicle's forward, negative when reversing
  physics::Rigidbody* body() const { return body_; }
  std::vector<physics::WheelCollider*> wheels() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;
  void FixedUpdate() override;
  void LateUpdate() override;

 private:
  void FindWheels();
  void TuneAxle(bool front, float distance);
  VehicleInput GatherInput();
  void Drive(float dt);

  physics::Rigidbody* body_ = nullptr;
  std::optional<VehicleInput> bot_;
  float rearGrip_[2] = {1, 1};  // the rear wheels' own grip, left and right
};

// The speed of ENGINE's active player vehicle in km/h; 0 without one.
float ActiveVehicleSpeed(const engine::Engine& engine);

}  // namespace vehicle

template <>
struct engine::EnumNames<vehicle::Drivetrain> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"RearWheels", 0}, {"FrontWheels", 1}, {"AllWheels", 2}};
  }
};
