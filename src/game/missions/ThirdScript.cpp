/*
 * Points an arrow at the goal found once in Start, until the walker enters the ThirdCheck volume.
 * The trigger then swaps the on-foot controls for the driving ones and freezes the body, which
 * OnFootWalker::Update takes as the sign to board.
 */
#include "game/missions/ThirdScript.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"

namespace {

void SetShown(engine::GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

}  // namespace

void ThirdScript::Start() {
  engine::GameObject* goal = engine().Find("Cylinder");
  target = goal ? &goal->transform : nullptr;
  if (!goal) engine::Log::Warning("ThirdScript: no visible object named Cylinder to point at");
}

void ThirdScript::Update() {
  // The goal may be removed after Start found it, so removed() is checked each frame before
  // aiming.
  if (!flag || !arrow || !target || target->gameObject()->removed()) return;
  arrow->transform.LookAt(*target);
}

void ThirdScript::OnTriggerEnter(engine::GameObject& other) {
  engine::Log::Info("in trigger check");
  if (!other.CompareTag("ThirdCheck")) return;
  engine().Destroy(&other);
  flag = false;
  SetShown(arrow, false);
  SetShown(Buton1, true);
  SetShown(Buton2, true);
  SetShown(ButonHand, true);
  SetShown(CameraOn, true);
  SetShown(JoyStick, false);
  if (auto* body = gameObject()->GetComponent<physics::Rigidbody>()) body->constraints = physics::FreezeAll;
}
