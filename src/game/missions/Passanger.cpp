#include "game/missions/Passanger.h"

#include "platform/engine/builtin.h"
#include "platform/engine/log.h"

namespace {
constexpr float kWalking = 1.5f;
}

void Passanger::Start() { ins = this; }

// The class-wide reference outlives the scene; it must not point at a freed passenger.
void Passanger::OnDestroy() {
  if (ins == this) ins = nullptr;
}

void Passanger::WalkAnim() {
  SetAnim(kWalking);
  Walk = true;
}

void Passanger::SetAnim(float a) {
  if (auto* animator = gameObject()->GetComponent<engine::Animator>()) animator->SetFloat("pess", a);
}

void Passanger::OnCollisionEnter(engine::GameObject& other) {
  if (!other.CompareTag("Player")) return;
  engine::Log::Info("player");
  gameObject()->SetActive(false);
  Walk = false;
}
