/*
 * Joins a wheel to its engine's world while it is enabled, and answers pose queries lazily: the
 * first after a step works the pose out from the vehicle, later ones reuse the stored copy.
 */
#include "platform/physics/wheel_collider.h"

#include <utility>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/engine.h"
#include "platform/physics/bullet_shapes.h"
#include "platform/physics/world.h"

namespace physics {

void WheelCollider::SettlePose() const {
  if (!poseFrom_) return;
  btRaycastVehicle& vehicle = *std::exchange(poseFrom_, nullptr);
  vehicle.updateWheelTransform(poseWheel_, false);
  const btTransform& pose = vehicle.getWheelInfo(poseWheel_).m_worldTransform;
  wheelPosition_ = FromBt(pose.getOrigin());
  wheelRotation_ = FromBt(pose.getRotation());
}

void WheelCollider::GetWorldPose(engine::Vec3& position, engine::Quat& rotation) const {
  if (simulated_) {
    SettlePose();
    position = wheelPosition_;
    rotation = wheelRotation_;
    return;
  }
  // With an unrotated mount at y 1 and suspensionDistance 0.2, the centre comes out at y 0.8.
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
