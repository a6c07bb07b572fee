// Rotations: Euler angles in the game's convention, look rotations, angle-axis turns.
#include "platform/engine/math.h"

#include <cmath>

namespace engine {
namespace {

float Wrap360(float degrees) {
  float d = std::fmod(degrees, 360.0f);
  if (d < 0) d += 360.0f;
  if (d >= 360.0f - 1e-4f) d = 0;  // keep 359.99998 from showing for a whole turn
  return d;
}

}  // namespace

Quat AngleAxis(float degrees, Vec3 axis) { return glm::angleAxis(glm::radians(degrees), glm::normalize(axis)); }

Vec3 EulerFromQuat(Quat q) {
  glm::mat3 m = glm::mat3_cast(glm::normalize(q));
  auto at = [&](int row, int col) { return m[col][row]; };  // glm is column-major
  float sx = glm::clamp(-at(1, 2), -1.0f, 1.0f);
  float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(at(0, 2), at(2, 2));
    z = std::atan2(at(1, 0), at(1, 1));
  } else {  // looking straight up or down: roll folds into yaw
    y = std::atan2(-at(2, 0), at(0, 0));
    z = 0;
  }
  return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quat LookRotation(Vec3 forward, Vec3 up) {
  if (glm::length(forward) < 1e-6f) return IdentityQuat();
  Vec3 f = glm::normalize(forward);
  Vec3 r = glm::cross(up, f);
  if (glm::length(r) < 1e-6f) r = glm::cross(Vec3(0, 0, 1), f);  // forward parallel to up
  if (glm::length(r) < 1e-6f) r = Vec3(1, 0, 0);
  r = glm::normalize(r);
  Vec3 u = glm::cross(f, r);
  glm::mat3 m(r, u, f);  // columns: right, up, forward
  return glm::normalize(glm::quat_cast(m));
}

}  // namespace engine
