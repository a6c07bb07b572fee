// A camera that follows a vehicle from behind and above, easing into place; the vehicle
// package's camera object (DromoCamera) carries it. With an engine::Camera on the same
// object it widens the field of view with speed.
#pragma once
#include "platform/engine/component.h"

namespace vehicle {

class ChaseCamera : public engine::Component {
 public:
  engine::Transform* target = nullptr;  // empty: the active player vehicle
  float distance = 7;                   // behind the target, metres
  float height = 2.6f;                  // above the target
  float lookHeight = 1.2f;              // the point looked at, above the target
  float followDamping = 6;              // how fast the place behind catches up (per second)
  float rotationDamping = 3.5f;         // how fast the heading catches up (per second)
  float baseFieldOfView = 60;
  float speedFieldOfView = 12;          // added at the vehicle's top speed

  void OnEnable() override;
  void LateUpdate() override;

  // Puts the camera at its place behind the target at once.
  void Snap();

 private:
  engine::Transform* Followed() const;
  void Place(float dt);

  float heading_ = 0;  // degrees about the world's vertical
  engine::Vec3 offset_{0, 0, 0};  // from the target
  bool snap_ = true;
};

}  // namespace vehicle
