// A ball joint: a point on this object's body and a point on CONNECTEDBODY are held together,
// and the bodies turn freely about it (a tow bar that is rigid on one body and swings on a ball
// at the other, a chain link, a hinge without axis limits).
//
//   auto* joint = trailer->AddComponent<physics::Joint>();
//   joint->connectedBody = truck->GetComponent<physics::Rigidbody>();
//   joint->anchor = {0, 0.4f, 3.2f};            // end of the bar, in the trailer's own frame
//   joint->connectedAnchor = {0, 0.45f, -2.75f};  // the ball, in the truck's own frame
//
// The world makes the Bullet constraint while both bodies are in it: it is dropped when either
// body is hidden, removed, disabled or rebuilt (a kinematic switch, a new collider) and made again,
// from the anchors as they are then, as soon as both are back. Anchors are unscaled offsets from
// each object's origin; a change to them or to connectedBody takes effect at the next step.
#pragma once
#include "platform/engine/component.h"

namespace physics {

class Rigidbody;

class Joint : public engine::Component {
 public:
  // Configured. The body the joint sits on is the Rigidbody of its own object.
  Rigidbody* connectedBody = nullptr;
  engine::Vec3 anchor{0, 0, 0};           // on this object's body, in its own frame
  engine::Vec3 connectedAnchor{0, 0, 0};  // on connectedBody, in its object's own frame
  bool enableCollision = false;           // whether the two jointed bodies still collide
  float breakForce = 0;                   // newtons that break the joint for good; 0: never breaks

  // Written by the world.
  bool connected = false;  // the constraint is in the physics world now
  bool broken = false;     // broken by breakForce; enabling the component again mends it

  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace physics
