#include "game/missions/TrolleyTipper.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/engine.h"
#include "platform/physics/collider.h"

namespace {

// Colliders are shaped when they are enabled: enabling them again makes the body anew as the bed stands.
void ReshapeColliders(engine::GameObject& root) {
  std::function<void(engine::GameObject&)> walk = [&](engine::GameObject& o) {
    for (physics::Collider* c : o.GetComponents<physics::Collider>()) {
      c->SetEnabled(false);
      c->SetEnabled(true);
    }
    for (size_t k = 0; k < o.childCount(); ++k) walk(*o.child(k));
  };
  walk(root);
}

constexpr float kReshapeDegrees = 1.5f;  // finer steps would remake the trolley's body every frame

}  // namespace

void TrolleyTipper::Update() {
  if (!lever || !bed || leverRange <= 0) return;
  float push = std::clamp(lever->value() / leverRange, -1.0f, 1.0f);
  float before = angle;
  angle = std::clamp(angle + push * tipSpeed * engine().time.deltaTime(), 0.0f, maxAngle);
  if (before == 0 && angle > 0) onRaised.Invoke();
  if (before > 0 && angle == 0) onLowered.Invoke();
  bed->transform.SetLocalEulerAngles({-angle, 0, 0});
  bool settled = angle == 0 || angle == maxAngle;
  if (std::abs(angle - shaped_) >= kReshapeDegrees || (settled && angle != shaped_)) {
    shaped_ = angle;
    ReshapeColliders(*bed);
  }
}
