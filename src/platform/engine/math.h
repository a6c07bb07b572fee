// Vectors and rotations of the engine, with the game's Euler convention.
#pragma once
#include <cmath>
#include <numbers>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline constexpr float kPi = std::numbers::pi_v<float>;

inline Quat IdentityQuat() { return glm::identity<Quat>(); }

// DEGREES brought into [-180, 180] by whole turns.
inline float Wrap180(float degrees) {
  // Huge or not finite: subtracting turns one by one would never end.
  if (!(std::abs(degrees) <= 1e6f)) degrees = std::fmod(degrees, 360.0f);
  while (degrees > 180) degrees -= 360;
  while (degrees < -180) degrees += 360;
  return degrees;
}

// Euler angles in degrees, applied about Z, then X, then Y (world axes), as a level
// designer reads them in the scene files.
Quat QuatFromEuler(Vec3 degrees);
// The inverse of QuatFromEuler, each angle in [0, 360).
Vec3 EulerFromQuat(Quat q);
// Rotation that turns +Z towards FORWARD with +Y as close to UP as possible.
Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
Quat AngleAxis(float degrees, Vec3 axis);

}  // namespace engine
