// The terrain's height samples: the quick rejection of far hills changes no sample's value.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

}  // namespace
