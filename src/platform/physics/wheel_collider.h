// A wheel on a rigid body: a suspension ray cast down from the object's position (the mount)
// by suspensionDistance + radius, with tyre grip, steering, drive and brake.
//
// The wheels of one body make a Bullet raycast vehicle. The wheel's object sets the mount
// point; its forward is the body's +z, its axle the body's x. Positive steer angles turn
// towards the body's +x (right). A brake torque above zero takes precedence over the motor.
#pragma once
#include "platform/engine/component.h"

class btRaycastVehicle;

namespace physics {

class WheelCollider : public engine::Component {
 public:
  // Configured.
  float radius = 0.4f;
  float suspensionDistance = 0.2f;  // longest extension of the suspension below the mount, metres
  float suspensionSpring = 35000;   // newtons per metre of compression
  float suspensionDamper = 4500;    // newton-seconds per metre
  float grip = 1.0f;                // tyre friction coefficient
  float rollInfluence = 0.4f;       // share of the side force that rolls the body (lower: steadier)

  // Set by whoever drives the wheel; read before each step.
  float steerAngle = 0;   // degrees
  float motorTorque = 0;  // newton-metres, positive drives forward
  float brakeTorque = 0;  // newton-metres, not below zero

  // Written by the world after each step.
  bool isGrounded = false;
  engine::GameObject* groundObject = nullptr;  // the object under the wheel
  engine::Vec3 hitPoint{0, 0, 0};
  engine::Vec3 hitNormal{0, 1, 0};
  float suspensionLength = 0;  // mount to wheel centre
  float rpm = 0;

  // Pose of the wheel for its model, centre and rotation (steered and spinning) in the world;
  // before the first step: the mount, fully extended.
  void GetWorldPose(engine::Vec3& position, engine::Quat& rotation) const;

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class World;
  // The pose of the last step, worked out from the vehicle when it is first asked for: a wheel
  // whose model nobody places costs nothing. The world settles it before the vehicle changes
  // other than by a step of its own.
  void SettlePose() const;
  bool simulated_ = false;
  mutable btRaycastVehicle* poseFrom_ = nullptr;  // while the pose is not yet worked out
  int poseWheel_ = -1;                            // the wheel's index in that vehicle
  mutable engine::Vec3 wheelPosition_{0, 0, 0};
  mutable engine::Quat wheelRotation_ = engine::IdentityQuat();
};

}  // namespace physics
