// The raycast vehicle: a body's wheel colliders as a Bullet raycast vehicle, its suspension rays,
// and what the wheels read back. Internal to the physics package.
#pragma once
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_world.h"

namespace physics {

struct BodyRec;

// The wheels' suspension rays; remembers what each wheel stands on.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(BulletWorld& world, BodyRec& owner) : world_(world), owner_(owner) {}
  void* castRay(const btVector3& from, const btVector3& fullTo, btVehicleRaycasterResult& result) override;

 private:
  BulletWorld& world_;
  BodyRec& owner_;
  std::vector<int> nearHints_;  // per wheel: the region of statics its last ray used
};

}  // namespace physics
