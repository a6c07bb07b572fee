// Rotations and transforms: Euler angles, look rotations, turns about a point.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <vector>

#include <glm/gtc/matrix_transform.hpp>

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

// World poses as the chain of local values gives them, built afresh each time.
glm::mat4 FreshWorld(const engine::Transform& t) {
  glm::mat4 local = glm::translate(glm::mat4(1), t.localPosition) * glm::mat4_cast(t.localRotation) *
                    glm::scale(glm::mat4(1), t.localScale);
  return t.parent() ? FreshWorld(*t.parent()) * local : local;
}
engine::Quat FreshRotation(const engine::Transform& t) {
  return t.parent() ? FreshRotation(*t.parent()) * t.localRotation : t.localRotation;
}
engine::Vec3 FreshPosition(const engine::Transform& t) {
  return t.parent() ? engine::Vec3(FreshWorld(*t.parent()) * engine::Vec4(t.localPosition, 1)) : t.localPosition;
}
template <class T>
bool SameBits(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

// World poses are kept between calls: every change up the chain, through a setter, a direct
// write of the public fields or a new parent, must show at once,
// to the bit, as the physics and the bot's times read them.
TEST_F(EngineTest, WorldPosesFollowEveryChangeUpTheChain) {
  GameObject* a = engine_->CreateObject("a");
  GameObject* b = engine_->CreateObject("b", a);
  GameObject* c = engine_->CreateObject("c", b);
  GameObject* d = engine_->CreateObject("d");
  a->transform.SetLocalPosition({1, 2, 3});
  a->transform.SetLocalRotation(engine::AngleAxis(30, {0, 1, 0}));
  b->transform.SetLocalPosition({0, 1, -2});
  b->transform.SetLocalScale({2, 2, 2});
  c->transform.SetLocalPosition({0.5f, 0, 4});
  d->transform.SetLocalPosition({-5, 0, 0});
  d->transform.SetLocalRotation(engine::AngleAxis(-70, {1, 0, 0}));
  struct Step {
    const char* what;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"the top moved by its setter", [&] { a->transform.SetLocalPosition({4, 5, 6}); }},
      {"the middle moved by a direct write", [&] { b->transform.localPosition.x += 1; }},
      {"the middle turned by a direct write", [&] { b->transform.localRotation = engine::AngleAxis(45, {0, 0, 1}); }},
      {"the top scaled by a direct write", [&] { a->transform.localScale.y = 3; }},
      {"the bottom moved to another parent", [&] { c->SetParent(d); }},
      {"the bottom made a root", [&] { c->SetParent(nullptr); }},
      {"the bottom back under the middle", [&] { c->SetParent(b); }},
      {"the middle moved and turned in the world",
       [&] { b->transform.SetPositionAndRotation({9, 8, 7}, engine::AngleAxis(10, {1, 1, 0})); }},
      {"the bottom moved in the world", [&] { c->transform.SetPosition({-1, -2, -3}); }},
      {"the bottom turned in the world", [&] { c->transform.SetRotation(engine::AngleAxis(-20, {0, 1, 0})); }},
      {"the other root turned by a direct write", [&] { d->transform.localRotation = engine::AngleAxis(5, {0, 1, 0}); }},
  };
  auto check = [&](const char* after) {
    for (GameObject* o : {a, b, c, d}) {
      const engine::Transform& t = o->transform;
      EXPECT_TRUE(SameBits(t.localToWorld(), FreshWorld(t))) << o->name << " after " << after;
      EXPECT_TRUE(SameBits(t.position(), FreshPosition(t))) << o->name << " after " << after;
      EXPECT_TRUE(SameBits(t.rotation(), FreshRotation(t))) << o->name << " after " << after;
    }
  };
  check("setup");
  for (const Step& step : steps) {
    step.change();
    check(step.what);
  }
  // The world setters solve against the parent's world as it is now.
  const engine::Vec3 target{3, 1, 4};
  c->transform.SetPosition(target);
  EXPECT_TRUE(SameBits(c->transform.localPosition,
                       engine::Vec3(glm::inverse(FreshWorld(b->transform)) * engine::Vec4(target, 1))));
  a->transform.localPosition.z -= 2;
  c->transform.SetPosition(target);
  EXPECT_TRUE(SameBits(c->transform.localPosition,
                       engine::Vec3(glm::inverse(FreshWorld(b->transform)) * engine::Vec4(target, 1))));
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
