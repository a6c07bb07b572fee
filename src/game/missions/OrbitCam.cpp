/*
 * Keeps yaw and pitch in x and y, starting from the transform's own angles, and rebuilds the
 * camera's rotation and position from them each frame, so it follows a moving target even without
 * a touch.
 */
#include "game/missions/OrbitCam.h"

#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"

void OrbitCam::Start() {
  engine::Vec3 angles = transform()->eulerAngles();
  x = angles.y;
  y = angles.x;
  if (auto* body = gameObject()->GetComponent<physics::Rigidbody>()) body->constraints |= physics::FreezeRotation;
}

void OrbitCam::Update() {
  if (!target || target->gameObject()->removed()) return;
  const engine::Input& input = engine().input;
  if (!input.touches.empty() && input.touches[0].phase == engine::TouchPhase::Moved && flag) {
    engine::Vec2 delta = input.touches[0].deltaPosition;
    // The first touch's movement counts once for every touch not over the user interface.
    for (size_t i = 0; i < input.touches.size(); ++i) {
      if (input.pointerOverUI) continue;
      // With one touch and xSpeed 250, a delta of 10 turns the yaw by 10 * 250 * 0.02 = 50
      // degrees.
      x += delta.x * xSpeed * kDragFactor;
      y -= delta.y * ySpeed * kDragFactor;
    }
  }
  y = ClampAngle(y, yMinLimit, yMaxLimit);
  engine::Quat rotation = engine::QuatFromEuler({y, x, 0});
  engine::Vec3 position = target->position() + rotation * engine::Vec3(0, 0, -distance);
  transform()->SetRotation(rotation);
  transform()->SetPosition(position);
}

// Takes off one full turn at most before limiting: 370 becomes 10, while 800 becomes 440 and, with
// a max of 80, ends at 80.
float OrbitCam::ClampAngle(float angle, float min, float max) {
  if (angle < -360) angle += 360;
  if (angle > 360) angle -= 360;
  if (angle < min) return min;
  if (angle > max) return max;
  return angle;
}
