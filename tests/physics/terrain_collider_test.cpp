// The terrain's height samples: the quick rejection of far hills, and the collision grid's visit of
// only the hills that can reach each sample, change no sample's value.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/physics/terrain_collider.h"

namespace {

// Every hill tried against every sample with hypot and cos, as the heights were first defined.
float Reference(const physics::TerrainCollider& t, int column, int row) {
  float x = float(column) * t.cellX(), z = float(row) * t.cellZ();
  float h = 0;
  for (const engine::Vec4& hill : t.hills) {
    float d = std::hypot(x - hill.x, z - hill.y);
    if (hill.z > 0 && d < hill.z) h += hill.w * 0.5f * (1 + std::cos(engine::kPi * d / hill.z));
  }
  return h;
}

TEST(TerrainCollider, SamplesMatchTheFullSumOverEveryHill) {
  physics::TerrainCollider t;
  t.size = {84, 84};
  t.resolution = 85;  // one-metre cells: samples fall exactly on hill rims and axes
  const float nan = std::numeric_limits<float>::quiet_NaN();
  t.hills = {
      {10, 10, 5, 2},          // rim exactly on grid samples (10 +- 5)
      {30.3f, 20.7f, 7.9f, -1.5f},  // a hollow, off the grid
      {42, 42, 60, 3},         // wider than the terrain
      {20, 60, 0, 4},          // no radius: no bump
      {60, 20, -3, 4},         // negative radius: no bump
      {nan, 50, 5, 1},         // broken: no bump
      {70, 70, 1e-3f, 9},      // narrower than a cell, centred on a sample
      {0.5f, 83.5f, 0.70710678f, 1},  // rim passes right by the corner samples
  };
  for (int row = 0; row < 85; ++row)
    for (int column = 0; column < 85; ++column)
      ASSERT_EQ(t.Sample(column, row), Reference(t, column, row)) << column << ", " << row;
}

// The collision grid must hold, to the bit, what Sample gives for each grid point, whatever the hills
// are: on the grid or off it, wider than it, far away and huge, broken, over a height grid and a
// height function, with a scaled or mirrored object.
TEST(TerrainCollider, CollisionGridIsEverySampleToTheBit) {
  const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
  struct Case {
    const char* what;
    engine::Vec2 size;
    int resolution;
    engine::Vec3 scale;
    std::vector<engine::Vec4> hills;
    bool grid, function;
  };
  const std::vector<engine::Vec4> level = {
      {10, 10, 5, 2},    {30.3f, 20.7f, 7.9f, -1.5f}, {42, 42, 60, 3},      {20, 60, 0, 4},
      {60, 20, -3, 4},   {nan, 50, 5, 1},             {70, 70, 1e-3f, 9},   {0.5f, 83.5f, 0.70710678f, 1},
      {-10, 40, 12, 2},  {95, -3, 14, 1},             {40, 200, 10, 5},     {-500, -500, 30, 5}};
  const Case cases[] = {
      {"hills of a level", {84, 84}, 85, {1, 1, 1}, level, false, false},
      {"over a height grid and a function", {84, 84}, 85, {1, 2.5f, 1}, level, true, true},
      {"uneven cells, a mirrored object", {60, 130}, 33, {-2, -1, 0.5f}, level, false, true},
      {"huge and far", {100, 100}, 41, {1, 1, 1}, {{1e9f, 50, 1e9f, 1}, {50, -3e8f, 3e8f + 60, 2}, {50, 50, inf, 3},
                                                    {inf, 50, 10, 1}, {50, 50, 3e38f, 1}}, false, false},
      {"tiny cells", {0.01f, 0.01f}, 65, {1, 1, 1}, {{0.005f, 0.005f, 0.003f, 1}, {0, 0, 1e-9f, 1}}, false, false},
      {"no extent", {0, 0}, 9, {1, 1, 1}, {{0, 0, 1, 1}, {0, 0, 0.5f, 2}}, false, false},
  };
  for (const Case& c : cases) {
    physics::TerrainCollider t;
    t.size = c.size;
    t.resolution = c.resolution;
    t.hills = c.hills;
    const size_t n = size_t(c.resolution);
    if (c.grid)
      for (size_t i = 0; i < n * n; ++i) t.heights.push_back(float(i % 7) * 0.25f - 0.5f);
    if (c.function) t.heightFunction = [](float x, float z) { return 0.01f * x - 0.02f * z; };
    physics::ShapeDesc shape;
    t.Describe(c.scale, shape);
    ASSERT_EQ(shape.heights.size(), n * n) << c.what;
    for (int row = 0; row < c.resolution; ++row)
      for (int column = 0; column < c.resolution; ++column) {
        const float want = t.Sample(column, row) * c.scale.y;
        const float got = shape.heights[size_t(row) * n + size_t(column)];
        ASSERT_EQ(std::memcmp(&got, &want, sizeof got), 0)
            << c.what << ": " << column << ", " << row << " holds " << got << ", not " << want;
      }
  }
}

}  // namespace
