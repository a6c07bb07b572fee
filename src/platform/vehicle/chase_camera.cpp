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
constexpr float kTrailerRearHalf = 2.5f;  // from a trailer's centre to its rear, metres
constexpr float kTrailerLookShare = 0.3f;  // how far towards the trailer the camera looks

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

const engine::Transform* ChaseCamera::FramedTrailer() const {
  const engine::Transform* t = Followed();
  if (!t) return nullptr;
  for (const engine::Transform* trailer : trailers) {
    if (!trailer || !trailer->gameObject() || !trailer->gameObject()->activeInHierarchy()) continue;
    Vec3 toTrailer = trailer->position() - t->position();
    toTrailer.y = 0;
    // Only what hangs behind counts: a tow car still parked ahead is not in tow yet.
    if (glm::length(toTrailer) <= trailerReach && glm::dot(toTrailer, t->forward()) < 0) return trailer;
  }
  return nullptr;
}

// The camera keeps an offset from the target that eases towards "behind, at the target's
// heading", so it swings after a turn but never trails a vehicle that drives straight.
void ChaseCamera::Place(float dt) {
  engine::Transform* t = Followed();
  if (!t) return;
  Vec3 forward = t->forward();
  float wanted = std::abs(forward.x) + std::abs(forward.z) > 1e-4f ? HeadingOf(forward) : heading_;
  Vec3 origin = t->position();
  const engine::Transform* trailer = FramedTrailer();
  Vec3 toTrailer = trailer ? trailer->position() - origin : Vec3(0, 0, 0);
  toTrailer.y = 0;
  float wantedPullBack = trailer ? glm::length(toTrailer) + kTrailerRearHalf : 0.0f;
  auto offsetFor = [&](float heading) {
    float rad = heading * engine::kPi / 180;
    return -Vec3(std::sin(rad), 0, std::cos(rad)) * (distance + pullBack_) +
           Vec3(0, height + pullBack_ * trailerHeight, 0);
  };
  if (!snap_ && glm::distance(transform()->position(), origin + offset_) > kSnapDistance) snap_ = true;
  if (snap_) {
    heading_ = wanted;
    pullBack_ = wantedPullBack;
    offset_ = offsetFor(heading_);
    snap_ = false;
  } else {
    heading_ += Wrap180(wanted - heading_) * (1 - std::exp(-rotationDamping * dt));
    pullBack_ += (wantedPullBack - pullBack_) * (1 - std::exp(-followDamping * dt));
    offset_ += (offsetFor(heading_) - offset_) * (1 - std::exp(-followDamping * dt));
  }
  transform()->SetPosition(origin + offset_);
  float share = wantedPullBack > 0 ? kTrailerLookShare * std::min(pullBack_ / wantedPullBack, 1.0f) : 0.0f;
  transform()->LookAt(origin + toTrailer * share + Vec3(0, lookHeight, 0));

  if (auto* camera = gameObject()->GetComponent<engine::Camera>()) {
    VehicleController* v = VehicleController::Active(engine());
    float ratio = v && v->topSpeed > 0 ? std::min(v->speedKmh() / v->topSpeed, 1.0f) : 0.0f;
    camera->fieldOfView = baseFieldOfView + speedFieldOfView * ratio;
  }
}

}  // namespace vehicle
