// Vectors and rotations of the engine, with the game's Euler convention.
#pragma once
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;

inline Quat IdentityQuat() { return glm::identity<Quat>(); }

// Euler angles in degrees, applied about Z, then X, then Y (world axes), as a level
// designer reads them in the scene files.
Quat QuatFromEuler(Vec3 degrees);
// The inverse of QuatFromEuler, each angle in [0, 360).
Vec3 EulerFromQuat(Quat q);
// Rotation that turns +Z towards FORWARD with +Y as close to UP as possible.
Quat LookRotation(Vec3 forward, Vec3 up = {0, 1, 0});
Quat AngleAxis(float degrees, Vec3 axis);

}  // namespace engine
