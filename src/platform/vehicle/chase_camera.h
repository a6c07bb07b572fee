// A camera that follows a vehicle from behind and above, easing into place; the vehicle
// package's camera object (DromoCamera) carries it. With an engine::Camera on the same
// object it widens the field of view with speed. A towed car or trolley listed in `trailers`
// is kept in view too: the camera pulls back and up by its distance behind the vehicle.
#pragma once
#include <vector>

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
  std::vector<engine::Transform*> trailers;  // the first visible one within trailerReach is framed
  float trailerReach = 12;              // metres from the target; further, it is not in tow
  float trailerHeight = 0.45f;          // metres of extra height per metre of extra distance

  // The trailer framed now (null when none is in reach).
  const engine::Transform* FramedTrailer() const;

  void OnEnable() override;
  void LateUpdate() override;

  // Puts the camera at its place behind the target at once.
  void Snap();

 private:
  engine::Transform* Followed() const;
  void Place(float dt);

  float heading_ = 0;  // degrees about the world's vertical
  engine::Vec3 offset_{0, 0, 0};  // from the target
  float pullBack_ = 0;            // eased extra distance that keeps a trailer in view
  bool snap_ = true;
};

}  // namespace vehicle
