#include "game/missions/TowHitch.h"

#include "game/missions/GamePlay.h"
#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"

namespace {

using engine::Vec3;

constexpr float kShortestBar = 0.3f;  // metres; a bar coupled closer than this keeps this length

Vec3 WorldPoint(const engine::Transform& t, Vec3 local) { return t.position() + t.rotation() * local; }

// Velocity of a point fixed to BODY (world), from its linear and angular velocity.
Vec3 PointVelocity(const physics::Rigidbody& body, Vec3 point) {
  const engine::Transform& t = *body.transform();
  Vec3 com = t.position() + t.rotation() * body.centerOfMass;
  return body.velocity + glm::cross(body.angularVelocity, point - com);
}

// A force at POINT: the body's centre of mass gets the force and the torque it makes.
void PushAt(physics::Rigidbody& body, Vec3 point, Vec3 force) {
  if (body.isKinematic) return;
  const engine::Transform& t = *body.transform();
  Vec3 com = t.position() + t.rotation() * body.centerOfMass;
  body.AddForce(force);
  body.AddTorque(glm::cross(point - com, force));
}

}  // namespace

void TowHitch::Start() {
  gamePlay_ = gameObject()->GetComponent<GamePlay>();
  body_ = gameObject()->GetComponent<physics::Rigidbody>();
}

void TowHitch::FixedUpdate() {
  if (!coupled) {
    if (!gamePlay_ || !gamePlay_->hitched()) return;
    int level = gamePlay_->LevelCheck;
    int slot = (level - 1) / 2;
    engine::GameObject* towed =
        level % 2 == 1 && slot >= 0 && slot < int(gamePlay_->JoinCars.size()) ? gamePlay_->JoinCars[size_t(slot)] : nullptr;
    if (towed && towed->activeInHierarchy()) Couple(*towed);
    else coupled = true;  // nothing to tow: never look again
    return;
  }
  if (!carBody_ || !body_ || !car || car->removed()) return;
  Vec3 force = BarForce();
  PushAt(*body_, WorldPoint(*transform(), hitchPoint), force);
  PushAt(*carBody_, WorldPoint(car->transform, carHook), -force);
}

void TowHitch::Couple(engine::GameObject& towed) {
  coupled = true;
  car = &towed;
  carBody_ = towed.GetComponent<physics::Rigidbody>();
  if (carBody_) {
    carBody_->isKinematic = false;
    carBody_->constraints = physics::None;
    carBody_->WakeUp();
  }
  if (body_) {
    body_->isKinematic = false;
    body_->constraints = physics::None;
    body_->velocity = {0, 0, 0};
    body_->angularVelocity = {0, 0, 0};
    body_->WakeUp();
  }
  float gap = glm::length(WorldPoint(towed.transform, carHook) - WorldPoint(*transform(), hitchPoint));
  barLength = gap < kShortestBar ? kShortestBar : gap;
}

Vec3 TowHitch::BarForce() const {
  if (!coupled || !carBody_ || !body_ || !car) return {0, 0, 0};
  Vec3 hitch = WorldPoint(*transform(), hitchPoint);
  Vec3 hook = WorldPoint(car->transform, carHook);
  Vec3 along = hook - hitch;
  float length = glm::length(along);
  if (length < 1e-4f) return {0, 0, 0};
  Vec3 dir = along / length;
  float stretch = length - barLength;
  float closing = glm::dot(PointVelocity(*carBody_, hook) - PointVelocity(*body_, hitch), dir);
  return dir * (stiffness * stretch + damping * closing);
}
