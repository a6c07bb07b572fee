/*
 * Waits for GamePlay's hitch sequence, then joins the level's car to the vehicle, once.
 * FixedUpdate polls until GamePlay reports hitched, picks the car from its JoinCars list and calls
 * Couple, which frees both bodies and sets up the joint. coupled ends the polling, so it is also
 * set when there is no car to tow; car stays null in that case.
 */
#include "game/missions/TowHitch.h"

#include "game/missions/GamePlay.h"
#include "platform/engine/engine.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"

namespace {

using engine::Vec3;

Vec3 WorldPoint(const engine::Transform& t, Vec3 local) { return t.position() + t.rotation() * local; }

}  // namespace

void TowHitch::Start() {
  gamePlay_ = gameObject()->GetComponent<GamePlay>();
  body_ = gameObject()->GetComponent<physics::Rigidbody>();
}

void TowHitch::FixedUpdate() {
  if (coupled || !gamePlay_ || !gamePlay_->hitched()) return;
  int level = gamePlay_->LevelCheck;
  // Odd levels can have a car: 1, 3 and 5 take slots 0, 1 and 2. Even levels, and slots past the
  // end of the list, tow nothing.
  int slot = (level - 1) / 2;
  engine::GameObject* towed =
      level % 2 == 1 && slot >= 0 && slot < int(gamePlay_->JoinCars.size()) ? gamePlay_->JoinCars[size_t(slot)] : nullptr;
  if (towed && towed->activeInHierarchy()) Couple(*towed);
  else coupled = true;  // nothing to tow: never look again
}

void TowHitch::Couple(engine::GameObject& towed) {
  coupled = true;
  car = &towed;
  Vec3 hitch = WorldPoint(*transform(), hitchPoint);
  barLength = glm::length(WorldPoint(towed.transform, carHook) - hitch);
  if (body_) {
    body_->isKinematic = false;
    body_->constraints = physics::None;
    body_->velocity = {0, 0, 0};
    body_->angularVelocity = {0, 0, 0};
    body_->WakeUp();
  }
  auto* carBody = towed.GetComponent<physics::Rigidbody>();
  // Without both bodies the car still counts as coupled, but no joint is made.
  if (!carBody || !body_) return;
  carBody->isKinematic = false;
  carBody->constraints = physics::None;
  carBody->WakeUp();
  joint_ = towed.GetComponent<physics::Joint>();
  if (!joint_) joint_ = towed.AddComponent<physics::Joint>();
  joint_->connectedBody = body_;
  // hitchPoint is already in the vehicle's own space, so it needs no conversion, unlike the anchor
  // on the car.
  joint_->connectedAnchor = hitchPoint;
  // The ball where it is now, in the car's frame: the bar couples without a jerk.
  joint_->anchor = glm::inverse(towed.transform.rotation()) * (hitch - towed.transform.position());
  joint_->SetEnabled(true);
}
