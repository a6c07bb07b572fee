#include "platform/physics/wheel_collider.h"

#include "platform/engine/engine.h"
#include "platform/physics/world.h"

namespace physics {

void WheelCollider::GetWorldPose(engine::Vec3& position, engine::Quat& rotation) const {
  if (simulated_) {
    position = wheelPosition;
    rotation = wheelRotation;
    return;
  }
  rotation = transform()->rotation();
  position = transform()->position() - rotation * engine::Vec3(0, suspensionDistance, 0);
}

void WheelCollider::OnEnable() {
  if (World* w = World::Of(engine())) w->Attach(this);
}

void WheelCollider::OnDisable() {
  if (World* w = World::Of(engine())) w->Detach(this);
}

}  // namespace physics
