// A rigid body on a scene object; the physics world moves it every fixed step.
//
// The body is made of the solid colliders on its object and on descendants that carry no
// body of their own. Fields are read by the world before each step, so a change made in a
// component's FixedUpdate or Update takes effect at the next step; velocity and
// angularVelocity are written back after each step.
#pragma once
#include "platform/engine/component.h"

namespace physics {

enum RigidbodyConstraints : int {
  None = 0,
  FreezePositionX = 1 << 1,
  FreezePositionY = 1 << 2,
  FreezePositionZ = 1 << 3,
  FreezeRotationX = 1 << 4,
  FreezeRotationY = 1 << 5,
  FreezeRotationZ = 1 << 6,
  FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
  FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
  FreezeAll = FreezePosition | FreezeRotation,
};

class Rigidbody : public engine::Component {
 public:
  float mass = 1;             // kilograms
  bool isKinematic = false;   // moved by its transform only, pushes dynamic bodies
  bool useGravity = true;
  int constraints = None;     // RigidbodyConstraints bits, world axes
  float drag = 0;             // linear damping per second
  float angularDrag = 0.05f;  // angular damping per second
  engine::Vec3 centerOfMass{0, 0, 0};  // in the object's own space; set, never derived from the colliders

  // Written by the world after each step; a value written between steps is applied to the body.
  engine::Vec3 velocity{0, 0, 0};         // metres per second, world
  engine::Vec3 angularVelocity{0, 0, 0};  // radians per second, world
  bool sleeping = false;                  // at rest and skipped by the solver until disturbed

  bool frozen() const { return (constraints & FreezeAll) == FreezeAll; }

  // Forces act during the next step only (newtons, newton-metres, world axes).
  void AddForce(engine::Vec3 force) { pendingForce_ += force; }
  void AddTorque(engine::Vec3 torque) { pendingTorque_ += torque; }
  // Wakes a sleeping body at the next step.
  void WakeUp() { wakeRequested_ = true; }

  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class World;
  engine::Vec3 pendingForce_{0, 0, 0};
  engine::Vec3 pendingTorque_{0, 0, 0};
  bool wakeRequested_ = false;
};

}  // namespace physics
