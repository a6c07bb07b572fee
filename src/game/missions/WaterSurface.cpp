/*
 * Scrolls the first material's texture and moves the object on a sine wave, both driven by frame
 * time.
 */
#include "game/missions/WaterSurface.h"

#include <cmath>
#include <numbers>

#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"

void WaterSurface::Start() { rest_ = transform()->localPosition; }

void WaterSurface::Update() {
  float dt = engine().time.deltaTime();
  clock_ += dt;
  if (auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>(); renderer && !renderer->materials.empty()) {
    engine::Vec2& offset = renderer->materials[0].offset;
    offset = glm::fract(offset + flow * dt);  // stays small, so it never loses precision
  }
  // A period of zero or less turns the swell off and avoids dividing by zero.
  if (swellSeconds > 0) {
    float phase = 2 * std::numbers::pi_v<float> * clock_ / swellSeconds;
    // Measured from rest_ each frame, so errors never add up; at the defaults the peak of +0.04
    // comes after 0.875 s.
    transform()->localPosition = rest_ + engine::Vec3(0, swell * std::sin(phase), 0);
  }
}
