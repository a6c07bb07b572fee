/*
 * Throws the child objects of Splash outwards when a rigid body enters the trigger, and moves them
 * by hand until the time runs out. OnTriggerEnter sets the start point, one velocity per child and
 * the countdown; Update does nothing unless that countdown is running. Another entry during a
 * splash restarts it at the new place.
 */
#include "game/missions/WaterSplash.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"

namespace {
constexpr float kGravity = 9.81f;
}

void WaterSplash::OnTriggerEnter(engine::GameObject& other) {
  // Only what falls in makes a splash: a body, not a trigger volume or a marker.
  if (!Splash || !other.GetComponent<physics::Rigidbody>()) return;
  engine::Vec3 at = other.transform.position();
  if (Surface) at.y = Surface->position().y;
  Splash->transform.SetPosition(at);
  Splash->SetActive(true);
  velocities_.clear();
  size_t drops = Splash->childCount();
  for (size_t k = 0; k < drops; ++k) {
    float a = 2 * std::numbers::pi_v<float> * float(k) / float(drops);
    // The remainder runs 0, 2, 4, 1, 3, so kick goes 0.6, 0.8, 1.0, 0.7, 0.9 and repeats. Drops
    // thrown further out rise less: at the default speeds, kick 0.6 gives 1.8 out and 6.6 up, kick
    // 1.0 gives 3 out and 5.4 up.
    float kick = 0.6f + 0.4f * float((k * 7) % 5) / 4;  // uneven, so it reads as water, not a ring
    velocities_.push_back({std::sin(a) * spread * kick, throwSpeed * (1.4f - kick * 0.5f), std::cos(a) * spread * kick});
    if (engine::GameObject* drop = Splash->child(k)) drop->transform.localPosition = {0, 0, 0};
  }
  splashLeft = seconds;
  ++splashes;
}

void WaterSplash::Update() {
  if (splashLeft <= 0 || !Splash) return;
  float dt = engine().time.deltaTime();
  splashLeft -= dt;
  if (splashLeft <= 0) {
    splashLeft = 0;
    Splash->SetActive(false);
    return;
  }
  for (size_t k = 0; k < velocities_.size() && k < Splash->childCount(); ++k) {
    engine::GameObject* drop = Splash->child(k);
    if (!drop) continue;
    velocities_[k].y -= kGravity * dt;
    engine::Vec3 p = drop->transform.localPosition + velocities_[k] * dt;
    // A drop that has come down is held at height 0 but keeps its outward motion.
    drop->transform.localPosition = {p.x, std::max(p.y, 0.0f), p.z};
  }
}
