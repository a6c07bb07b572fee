// Rotations and transforms: Euler angles, look rotations, turns about a point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "engine_fixture.h"

namespace engine_test {

TEST(Transform, EulerAnglesRoundTrip) {
  for (engine::Vec3 e : {engine::Vec3{0, 0, 0}, {30, 45, 60}, {0, 270, 0}, {350, 10, 5}, {89, 0, 0}}) {
    engine::Vec3 back = engine::EulerFromQuat(engine::QuatFromEuler(e));
    engine::Quat a = engine::QuatFromEuler(e), b = engine::QuatFromEuler(back);
    EXPECT_NEAR(std::fabs(glm::dot(a, b)), 1.0f, 1e-5) << e.x << " " << e.y << " " << e.z;
  }
  // Yaw 90 turns forward (+Z) to +X.
  engine::Vec3 f = engine::QuatFromEuler({0, 90, 0}) * engine::Vec3(0, 0, 1);
  EXPECT_NEAR(f.x, 1, 1e-5);
}

TEST(Transform, LookAtAndRotateAround) {
  Engine* none = nullptr;
  GameObject o(none, "o");
  o.transform.localPosition = {0, 0, 0};
  o.transform.LookAt(engine::Vec3{10, 0, 0});
  EXPECT_NEAR(o.transform.forward().x, 1, 1e-5);
  EXPECT_NEAR(o.transform.eulerAngles().y, 90, 1e-3);
  o.transform.localPosition = {1, 0, 0};
  o.transform.RotateAround({0, 0, 0}, {0, 1, 0}, 90);
  EXPECT_NEAR(o.transform.position().z, -1, 1e-5);
  EXPECT_NEAR(o.transform.position().x, 0, 1e-5);
}

// Physics and the bot's level times depend on these rotations to the last bit, zeros' signs included.
TEST(Transform, EulerRotationIsBitForBitThreeAngleAxisTurns) {
  auto reference = [](engine::Vec3 e) {
    return engine::AngleAxis(e.y, {0, 1, 0}) * engine::AngleAxis(e.x, {1, 0, 0}) * engine::AngleAxis(e.z, {0, 0, 1});
  };
  const float angles[] = {0, -0.0f, 90, -90, 180, 270, 360, 1e-30f, -1e-30f, 0.1f, 33.3f, -725.5f, 1e7f, 12345.678f};
  for (float x : angles)
    for (float y : angles)
      for (float z : angles) {
        engine::Quat got = engine::QuatFromEuler({x, y, z}), want = reference({x, y, z});
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << x << " " << y << " " << z;
      }
}

// A turn about one axis alone takes a short path: it must give the bits of the full product for
// any finite angle, on each axis, the frame-sized steps of spinning objects among them.
TEST(Transform, SingleAxisEulerTurnIsBitForBitTheFullProduct) {
  auto reference = [](engine::Vec3 e) {
    return engine::AxisTurn(e.y, {0, 1, 0}) * engine::AxisTurn(e.x, {1, 0, 0}) * engine::AxisTurn(e.z, {0, 0, 1});
  };
  std::vector<float> angles = {0, -0.0f, 1e-40f, -1e-40f, 90 * 0.02f, -45 * 0.0166f, 3e38f, -3e38f};
  for (float a = -1000; a < 1000; a += 0.173f) angles.push_back(a);
  uint32_t bits = 12345;
  for (int i = 0; i < 20000; ++i) {
    bits = bits * 1664525u + 1013904223u;
    float wild;
    std::memcpy(&wild, &bits, sizeof wild);
    if (std::isfinite(wild)) angles.push_back(wild);
  }
  for (int axis = 0; axis < 3; ++axis)
    for (float a : angles) {
      engine::Vec3 e(0.0f);
      e[axis] = a;
      engine::Quat got = engine::QuatFromEuler(e), want = reference(e);
      ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0) << "axis " << axis << " angle " << a;
    }
}

TEST(Math, Wrap180BringsAnglesIntoOneTurn) {
  struct Case {
    float in, out;
  };
  for (Case c : {Case{0, 0}, Case{180, 180}, Case{-180, -180}, Case{181, -179}, Case{-181, 179}, Case{540, 180},
                 Case{719, -1}, Case{-900, -180}, Case{1e7f, std::fmod(1e7f, 360.0f) - 360}})
    EXPECT_FLOAT_EQ(engine::Wrap180(c.in), c.out) << c.in;
  // Angles no turn-by-turn loop could bring back end, not hang.
  for (float wild : {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                     std::numeric_limits<float>::quiet_NaN(), 3e38f})
    EXPECT_FALSE(std::abs(engine::Wrap180(wild)) > 180) << wild;
}

}  // namespace engine_test
