#include "platform/vehicle/chase_camera.h"

#include <cmath>

#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/vehicle/vehicle_controller.h"

namespace vehicle {
namespace {

using engine::Vec3;
using engine::Wrap180;

constexpr float kSnapDistance = 50;  // a target further than this from its place was moved, not driven

float HeadingOf(Vec3 forward) { return std::atan2(forward.x, forward.z) * 180 / engine::kPi; }

}  // namespace

void ChaseCamera::OnEnable() { snap_ = true; }

void ChaseCamera::Snap() { snap_ = true; }

engine::Transform* ChaseCamera::Followed() const {
  if (target) return target;
  VehicleController* v = VehicleController::Active(engine());
  return v ? v->transform() : nullptr;
}

void ChaseCamera::LateUpdate() { Place(engine().time.deltaTime()); }

// The camera keeps an offset from the target that eases towards "behind, at the target's
// heading", so it swings after a turn but never trails a vehicle that drives straight.
void ChaseCamera::Place(float dt) {
  engine::Transform* t = Followed();
  if (!t) return;
  Vec3 forward = t->forward();
  float wanted = std::abs(forward.x) + std::abs(forward.z) > 1e-4f ? HeadingOf(forward) : heading_;
  auto offsetFor = [&](float heading) {
    float rad = heading * engine::kPi / 180;
    return -Vec3(std::sin(rad), 0, std::cos(rad)) * distance + Vec3(0, height, 0);
  };
  Vec3 origin = t->position();
  if (!snap_ && glm::distance(transform()->position(), origin + offset_) > kSnapDistance) snap_ = true;
  if (snap_) {
    heading_ = wanted;
    offset_ = offsetFor(heading_);
    snap_ = false;
  } else {
    heading_ += Wrap180(wanted - heading_) * (1 - std::exp(-rotationDamping * dt));
    offset_ += (offsetFor(heading_) - offset_) * (1 - std::exp(-followDamping * dt));
  }
  transform()->SetPosition(origin + offset_);
  transform()->LookAt(origin + Vec3(0, lookHeight, 0));

  if (auto* camera = gameObject()->GetComponent<engine::Camera>()) {
    VehicleController* v = VehicleController::Active(engine());
    float ratio = v && v->topSpeed > 0 ? std::min(v->speedKmh() / v->topSpeed, 1.0f) : 0.0f;
    camera->fieldOfView = baseFieldOfView + speedFieldOfView * ratio;
  }
}

}  // namespace vehicle
