// Vectors and rotations of the engine, with the game's Euler convention.
#pragma once
#include <bit>
#include <cmath>
#include <cstdint>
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

// A turn about a unit axis as glm::angleAxis builds it, without normalising the axis (exact for
// a unit axis) and, at zero, without the sine and cosine (exactly 0 and 1): bit for bit the same.
inline Quat AxisTurn(float degrees, Vec3 unitAxis) {
  float half = glm::radians(degrees) * 0.5f;
  if (half == 0) return Quat(1.0f, unitAxis * half);
  return Quat(std::cos(half), unitAxis * std::sin(half));
}

// The turn about world axis AXIS (0 x, 1 y, 2 z) alone, with the bits of the full Euler product
// when the other two angles are +0 (their turns are exact identities, the zeros all come out +0).
// False where that does not hold: an angle that is not finite.
inline bool SingleAxisTurn(float degrees, int axis, Quat& turn) {
  float half = glm::radians(degrees) * 0.5f;
  turn = IdentityQuat();
  if (half == 0) return true;
  float c = std::cos(half);
  if (!std::isfinite(c) || c == 0) return false;
  float s = std::sin(half);
  turn.w = c;
  if (axis == 0) turn.x = s;
  else if (axis == 1) turn.y = s;
  else turn.z = s;
  return true;
}

inline bool IsPositiveZero(float f) { return std::bit_cast<uint32_t>(f) == 0; }

// Euler angles in degrees, applied about Z, then X, then Y (world axes), as a level
// designer reads them in the scene files. Inline, so that the common turn about one axis, the
// others written as 0, costs one sine and cosine and no product.
inline Quat QuatFromEuler(Vec3 degrees) {
  const bool xZero = IsPositiveZero(degrees.x), yZero = IsPositiveZero(degrees.y), zZero = IsPositiveZero(degrees.z);
  Quat turn;
  if (xZero && zZero && SingleAxisTurn(degrees.y, 1, turn)) return turn;
  if (yZero && zZero && SingleAxisTurn(degrees.x, 0, turn)) return turn;
  if (xZero && yZero && SingleAxisTurn(degrees.z, 2, turn)) return turn;
  return AxisTurn(degrees.y, {0, 1, 0}) * AxisTurn(degrees.x, {1, 0, 0}) * AxisTurn(degrees.z, {0, 0, 1});
}

// The inverse of QuatFromEuler, each angle in [0, 360).
Vec3 EulerFromQuat(Quat q);
// Rotation that turns +Z towards FORWARD with +Y as close to UP as possible.
Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
Quat AngleAxis(float degrees, Vec3 axis);

}  // namespace engine
