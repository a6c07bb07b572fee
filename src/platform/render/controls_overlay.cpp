/*
 * Passes the window size to the on-screen driving controls and draws them as quads and text.
 * SizeControls writes the size into each controls component, enabled or not, while DrawControls
 * skips inactive components and hidden controls. The steering wheel is built from circles, a ring
 * and turned polygons; other controls become two nested rounded panels with a label. Pressed
 * controls differ only in opacity.
 */
#include "platform/render/controls_overlay.h"

#include <cmath>

#include "platform/engine/component_cast.h"
#include "platform/vehicle/mobile_controls.h"
#include "platform/vehicle/vehicle_controller.h"

namespace render {
namespace {

using vehicle::ControlId;

// ScreenRect holds two corners, while Rect holds a corner and a size.
Rect RectOf(const vehicle::ScreenRect& r) { return {r.min, r.max - r.min}; }

void DrawWheel(const vehicle::OnScreenControl& c, float angleDegrees, QuadBatch& batch) {
  Rect r = RectOf(c.rect);
  Vec2 hub = r.center();
  float radius = std::min(r.size.x, r.size.y) * 0.5f;
  float alpha = c.pressed ? 0.85f : 0.6f;
  batch.Circle(hub, radius, {0, 0, 0, 0.18f});
  batch.Ring(hub, radius, {0.12f, 0.12f, 0.12f, alpha});
  // Clockwise on the screen is a negative angle with y up.
  float turn = -angleDegrees * engine::kPi / 180;
  for (float spoke : {0.0f, 2.0944f, 4.1888f}) {  // three spokes, the first pointing down
    // Angle 0 points right, so a quarter turn is taken off to make the first spoke point down; the
    // others follow at thirds of a circle.
    float a = turn + spoke - 1.5708f;
    Vec2 dir(std::cos(a), std::sin(a)), side(-dir.y, dir.x);
    float w = radius * 0.07f, reach = radius * 0.8f;
    // The corners run round the spoke, out along one edge and back along the other, as Polygon
    // requires.
    const Vec2 p[4] = {hub + side * w, hub + dir * reach + side * w, hub + dir * reach - side * w, hub - side * w};
    batch.Polygon(p, {0.12f, 0.12f, 0.12f, alpha});
  }
  batch.Circle(hub, radius * 0.22f, {0.12f, 0.12f, 0.12f, alpha});
  // Sine and cosine are swapped because this angle is measured from straight up: at 90 degrees
  // turn is -pi/2, which gives (1, 0), so the mark sits on the right.
  Vec2 top = hub + Vec2(std::sin(-turn), std::cos(-turn)) * radius * 0.88f;  // the mark of the wheel's top
  batch.Circle(top, radius * 0.07f, {1, 0.75f, 0.2f, alpha});
}

// Both triangles lie in the ranges that font.cpp packs into its atlases; a symbol outside them
// would have no glyph of its own there.
const char* Label(ControlId id) {
  switch (id) {
    case ControlId::SteerLeft: return "\u25C0";
    case ControlId::SteerRight: return "\u25B6";
    case ControlId::Gas: return "GAS";
    case ControlId::Brake: return "BRAKE";
    case ControlId::Handbrake: return "HAND";
    default: return "";
  }
}

Vec4 Tint(ControlId id) {
  switch (id) {
    case ControlId::Gas: return {0.3f, 0.8f, 0.35f, 1};
    case ControlId::Brake: return {0.9f, 0.3f, 0.25f, 1};
    case ControlId::Handbrake: return {0.95f, 0.7f, 0.2f, 1};
    default: return {0.9f, 0.9f, 0.9f, 1};
  }
}

}  // namespace

void SizeControls(const engine::Engine& engine, Vec2 screen) {
  for (engine::Component* c : engine.AllComponents())
    if (auto* controls = engine::ComponentCast<vehicle::MobileControls>(c)) controls->screenSize = screen;
}

void DrawControls(const engine::Engine& engine, const std::vector<engine::Component*>& components, QuadBatch& batch,
                  TextPainter& text) {
  for (engine::Component* component : components) {
    auto* controls = engine::ComponentCast<const vehicle::MobileControls>(component);
    if (!controls || !controls->isActiveAndEnabled()) continue;
    for (const vehicle::OnScreenControl& c : controls->controls()) {
      if (!c.visible) continue;
      if (c.id == ControlId::SteeringWheel) {
        // The wheel shows what steers the vehicle now, keys and bot included, not only a finger on it.
        const vehicle::VehicleController* car = vehicle::VehicleController::Active(engine);
        // Steer scales the full angle, so 0.5 shows half of wheelMaxAngle. Without an active
        // vehicle the control's own angle is used.
        float angle = car ? car->input.steer * controls->wheelMaxAngle : controls->wheelAngle;
        DrawWheel(c, angle, batch);
        continue;
      }
      Rect r = RectOf(c.rect);
      Vec4 tint = Tint(c.id);
      float radius = std::min(r.size.x, r.size.y) * 0.2f;
      batch.RoundedRect(r, {0, 0, 0, c.pressed ? 0.45f : 0.25f}, radius);
      // Insetting by 3 px takes 6 off the size, which leaves the dark panel showing as an even
      // border.
      Rect inner{r.min + Vec2(3), r.size - Vec2(6)};
      batch.RoundedRect(inner, {tint.x, tint.y, tint.z, c.pressed ? 0.75f : 0.4f}, radius);
      // The smaller limit wins, so the label suits both shapes: a 200 by 100 button gets 32 px
      // from its height, a 100 by 100 one 22 px from its width.
      float px = std::min(r.size.y * 0.32f, r.size.x * 0.22f);
      text.Draw(batch, Label(c.id), r, px, engine::TextAnchor::MiddleCenter, {1, 1, 1, c.pressed ? 1.0f : 0.85f});
    }
  }
}

}  // namespace render
