// The raycast vehicle: its wheels built, tuned before each step and read back after it.
#include "platform/physics/raycast_vehicle.h"

#include <cmath>

#include "platform/physics/exact_ray.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/world_impl.h"

namespace physics {

void* WheelRaycaster::castRay(const btVector3& from, const btVector3& fullTo, btVehicleRaycasterResult& result) {
  // A wheel of absurd size would cast a ray no broadphase walk ever finishes: it is cut short.
  constexpr btScalar kMaxRayLength = 1000;
  const btScalar length2 = (fullTo - from).length2();
  const bool tooLong = std::isfinite(length2) && length2 > kMaxRayLength * kMaxRayLength;
  const btScalar kept = tooLong ? kMaxRayLength / btSqrt(length2) : 1;
  const btVector3 to = kept < 1 ? from + (fullTo - from) * kept : fullTo;
  // The vehicle casts from each wheel's mount in turn: find which wheel this is.
  int wheel = -1;
  for (int i = 0; owner_.vehicle && i < owner_.vehicle->getNumWheels(); ++i)
    if (&owner_.vehicle->m_wheelInfo[i].m_raycastInfo.m_hardPointWS == &from) wheel = i;
  if (wheel >= int(nearHints_.size())) nearHints_.resize(size_t(wheel) + 1, -1);
  SolidRayCallback ray(from, to, owner_.body.get());
  CastRay(world_, from, to, ray, wheel >= 0 ? &nearHints_[size_t(wheel)] : nullptr);
  const btCollisionObject* hit = ray.hasHit() ? ray.m_collisionObject : nullptr;
  if (hit) {
    result.m_hitPointInWorld = ray.m_hitPointWorld;
    result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
    result.m_distFraction = ray.m_closestHitFraction * kept;
  }
  if (wheel >= 0) owner_.wheelGround[size_t(wheel)] = hit;
  return const_cast<btCollisionObject*>(hit);
}

void World::Impl::BuildVehicle(BodyRec& b, const Pose& bodyPose) {
  SettleWheels(b);
  for (WheelCollider* w : b.vehicleWheels)
    if (w) w->simulated_ = false;
  b.vehicle.reset();
  b.raycaster.reset();
  b.vehicleWheels.clear();
  b.wheelGround.clear();
  if (b.wheels.empty()) return;
  b.raycaster = std::make_unique<WheelRaycaster>(world, b);
  btRaycastVehicle::btVehicleTuning tuning;
  b.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), b.raycaster.get());
  b.vehicle->setCoordinateSystem(0, 1, 2);
  btTransform toBody = ToBt(bodyPose).inverse();
  for (WheelCollider* w : b.wheels) {
    btVector3 mount = toBody * ToBt(w->transform()->position());
    // Axle along -x makes Bullet's forward (up × axle) the body's +z.
    b.vehicle->addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), w->suspensionDistance, w->radius, tuning,
                        mount.z() > 0);
    b.vehicleWheels.push_back(w);
    w->SettlePose();  // a wheel taken over from another body's vehicle
    w->simulated_ = true;
  }
  b.wheelGround.assign(b.vehicleWheels.size(), nullptr);
  b.vehicle->resetSuspension();
}

void World::Impl::ApplyWheels(BodyRec& b, float dt) {
  float mass = std::max(b.rb->mass, 1e-3f);
  for (size_t i = 0; i < b.vehicleWheels.size(); ++i) {
    WheelCollider* w = b.vehicleWheels[i];
    if (!w) continue;
    btWheelInfo& info = b.vehicle->getWheelInfo(int(i));
    float radius = std::max(w->radius, 0.01f);
    float travel = std::max(w->suspensionDistance, 0.0f);
    info.m_wheelsRadius = radius;
    info.m_suspensionRestLength1 = travel;
    info.m_maxSuspensionTravelCm = travel * 100;
    // Bullet counts suspension forces per unit of body mass.
    info.m_suspensionStiffness = w->suspensionSpring / mass;
    info.m_wheelsDampingCompression = w->suspensionDamper / mass;
    info.m_wheelsDampingRelaxation = w->suspensionDamper / mass;
    info.m_maxSuspensionForce = mass * 100;
    info.m_frictionSlip = std::max(w->grip, 0.0f);
    info.m_rollInfluence = w->rollInfluence;
    info.m_steering = w->steerAngle * kPi / 180;
    float brake = std::max(w->brakeTorque, 0.0f);
    // Bullet's brake is the largest rolling impulse per step; it has no effect while a motor force is set.
    info.m_engineForce = brake > 0 ? 0 : w->motorTorque / radius;
    info.m_brake = brake / radius * dt;
  }
}

// Reads back what each wheel found in the last step, and where it now is.
void World::Impl::ReadWheels(BodyRec& b, float dt) {
  for (size_t i = 0; i < b.vehicleWheels.size(); ++i) {
    WheelCollider* w = b.vehicleWheels[i];
    if (!w) continue;
    const btWheelInfo& info = b.vehicle->getWheelInfo(int(i));
    const Entry* ground = EntryOf(b.wheelGround[i]);
    w->isGrounded = info.m_raycastInfo.m_isInContact;  // read first: posing the wheel clears it
    w->groundObject = w->isGrounded && ground ? ground->object : nullptr;
    w->hitPoint = FromBt(info.m_raycastInfo.m_contactPointWS);
    w->hitNormal = FromBt(info.m_raycastInfo.m_contactNormalWS);
    w->suspensionLength = info.m_raycastInfo.m_suspensionLength;
    w->rpm = info.m_deltaRotation / dt * 60 / (2 * kPi);
    w->poseFrom_ = b.vehicle.get();  // posed when asked for
    w->poseWheel_ = int(i);
  }
}

// The wheels' poses of the last step, worked out before anything but a step changes the vehicle.
void World::Impl::SettleWheels(BodyRec& b) {
  for (WheelCollider* w : b.vehicleWheels)
    if (w) w->SettlePose();
}

}  // namespace physics
