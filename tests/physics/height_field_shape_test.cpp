// The height field's quick answer for boxes clear of the ground against Bullet's own walk of the
// cells: the same triangles, in the same order, for boxes above, below, across and off the field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <LinearMath/btAabbUtil2.h>

#include "platform/physics/height_field_shape.h"

namespace {

using physics::HeightFieldShape;

// The triangles a walk hands over that meet the box, as the contact callbacks keep them.
struct Collect : btTriangleCallback {
  Collect(const btVector3& low, const btVector3& high) : low_(low), high_(high) {}
  void processTriangle(btVector3* t, int part, int index) override {
    if (!TestTriangleAgainstAabb2(t, low_, high_)) return;
    Triangle tri{{t[0], t[1], t[2]}, part, index};
    met.push_back(tri);
  }
  struct Triangle {
    btVector3 v[3];
    int part, index;
    bool operator==(const Triangle& o) const {
      return std::memcmp(v, o.v, sizeof v) == 0 && part == o.part && index == o.index;
    }
  };
  std::vector<Triangle> met;
  btVector3 low_, high_;
};

// Every triangle a ray's walk hands over, as it is handed.
struct Record : btTriangleCallback {
  void processTriangle(btVector3* t, int part, int index) override {
    met.push_back({{t[0], t[1], t[2]}, part, index});
  }
  std::vector<Collect::Triangle> met;
};

struct Field {
  int columns, rows;
  btVector3 scale;
  std::vector<float> heights;
  float low = 0, high = 0;
};

Field Hills(int columns, int rows, btVector3 scale, float amplitude, unsigned seed) {
  Field f{columns, rows, scale, {}, 0, 0};
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> bump(-0.3f, 0.3f);
  for (int j = 0; j < rows; ++j)
    for (int i = 0; i < columns; ++i)
      f.heights.push_back(amplitude * std::sin(0.4f * float(i)) * std::cos(0.3f * float(j)) + amplitude * bump(rng));
  auto [lo, hi] = std::minmax_element(f.heights.begin(), f.heights.end());
  f.low = *lo - 1;
  f.high = *hi + 1;
  return f;
}

// Bullet's field and ours over the same samples, and half the field's extent.
struct Twins {
  explicit Twins(const Field& f)
      : bullets(f.columns, f.rows, f.heights.data(), f.low, f.high, 1, false),
        ours(f.columns, f.rows, f.heights.data(), f.low, f.high),
        half(0.5f * float(f.columns - 1) * f.scale.x(), 0, 0.5f * float(f.rows - 1) * f.scale.z()) {
    bullets.setLocalScaling(f.scale);
    ours.setLocalScaling(f.scale);
  }
  btHeightfieldTerrainShape bullets;
  HeightFieldShape ours;
  btVector3 half;
};

TEST(HeightFieldShape, HandsOverTheTrianglesBulletsWalkFinds) {
  struct Case {
    const char* name;
    Field field;
  };
  const Case cases[] = {
      {"hilly, wide cells", Hills(33, 25, btVector3(5, 1, 5), 4, 1)},
      {"uneven cells, scaled up", Hills(21, 40, btVector3(0.7f, 2, 3.1f), 2, 2)},
      {"flat", Hills(9, 9, btVector3(2, 1, 2), 0, 3)},
      {"one cell", Hills(2, 2, btVector3(10, 1, 10), 1, 4)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Field& f = c.field;
    Twins twins(f);
    btHeightfieldTerrainShape& bullets = twins.bullets;
    HeightFieldShape& ours = twins.ours;
    const btVector3 half = twins.half;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> across(-1.3f, 1.3f), up(-2, 2), size(0.05f, 6);
    int clear = 0, touching = 0;
    for (int n = 0; n < 4000; ++n) {
      // About the surface, a little above and below it, and past the field's edges.
      btVector3 centre(across(rng) * half.x(), 0, across(rng) * half.z());
      centre.setY(f.scale.y() * 2 * up(rng));  // the field's frame is centred on its height range
      btVector3 extent(size(rng), size(rng) * 0.5f, size(rng));
      btVector3 low = centre - extent, high = centre + extent;
      if (n % 3 == 0) {  // its near end on a line of samples: it touches the cells on both sides
        const float line = std::round(low.x() / f.scale.x() + 0.5f * float(f.columns - 1));
        low.setX((line - 0.5f * float(f.columns - 1)) * f.scale.x());
        high.setX(std::max(high.x(), low.x()));
      }
      Collect expected(low, high), got(low, high);
      bullets.processAllTriangles(&expected, low, high);
      ours.processAllTriangles(&got, low, high);
      ASSERT_EQ(got.met, expected.met) << "box " << n;
      clear += ours.ClearOf(low, high);
      touching += !expected.met.empty();
    }
    EXPECT_GT(clear, 100);  // the quick answer is given, not only the walk
    if (f.heights.size() > 4) {
      EXPECT_GT(touching, 100);
    }
  }
}

// Rays inside one cell are handed its triangles directly; the walk's order and vertices must hold,
// on samples and cell edges too, and for rays that cross cells or leave the field.
TEST(HeightFieldShape, RaysGetTheTrianglesBulletsWalkHandsOver) {
  const Field fields[] = {Hills(33, 25, btVector3(5, 1, 5), 4, 1), Hills(21, 40, btVector3(0.7f, 2, 3.1f), 2, 2),
                          Hills(2, 2, btVector3(10, 1, 10), 1, 4)};
  for (const Field& f : fields) {
    SCOPED_TRACE(f.columns);
    Twins twins(f);
    btHeightfieldTerrainShape& bullets = twins.bullets;
    HeightFieldShape& ours = twins.ours;
    const btVector3 half = twins.half;
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> across(-1.2f, 1.2f), up(-3, 3), drift(-0.3f, 0.3f), length(0.1f, 4);
    int handed = 0;
    for (int n = 0; n < 4000; ++n) {
      btVector3 from(across(rng) * half.x(), up(rng), across(rng) * half.z());
      // On a line of samples, or on a sample.
      auto onLine = [](float at, float cell, int samples) {
        const float middle = 0.5f * float(samples - 1);
        return (std::round(at / cell + middle) - middle) * cell;
      };
      if (n % 4 == 0) from.setX(onLine(from.x(), f.scale.x(), f.columns));
      if (n % 8 == 0) from.setZ(onLine(from.z(), f.scale.z(), f.rows));
      btVector3 to = from - btVector3(0, length(rng), 0);
      if (n % 3 == 0) to += btVector3(drift(rng), 0, drift(rng)) * f.scale;  // some cross into the next cell
      Record expected, got;
      bullets.performRaycast(&expected, from, to);
      ours.Raycast(&got, from, to);
      ASSERT_EQ(got.met, expected.met) << "ray " << n;
      handed += !got.met.empty();
    }
    EXPECT_GT(handed, 1000);
  }
}

// Boxes that drift, climb and sink a little from one test to the next, as a body's do, and jump
// now and then: the memo answers as ClearOf does, box by box.
TEST(ClearanceMemo, AnswersAsClearOfForBoxesThatMove) {
  const Field fields[] = {Hills(33, 25, btVector3(2, 1, 2), 3, 5), Hills(21, 40, btVector3(0.7f, 2, 3.1f), 2, 6)};
  for (const Field& f : fields) {
    SCOPED_TRACE(f.columns);
    Twins twins(f);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> across(-1.2f, 1.2f), step(-0.15f, 0.15f), size(0.3f, 3);
    physics::ClearanceMemo memo;
    btVector3 centre(0, 0, 0), extent(1, 0.5f, 2);
    int clear = 0;
    for (int n = 0; n < 6000; ++n) {
      if (n % 500 == 0) {
        centre = btVector3(across(rng) * twins.half.x(), 0, across(rng) * twins.half.z());
        extent = btVector3(size(rng), size(rng) * 0.4f, size(rng));
      }
      centre += btVector3(step(rng), 0, step(rng));
      centre.setY(std::sin(0.01f * float(n)) * 3 * f.scale.y());  // above, across and below the hills
      const btVector3 low = centre - extent, high = centre + extent;
      const bool expected = twins.ours.ClearOf(low, high);
      ASSERT_EQ(memo.ClearOf(twins.ours, low, high), expected) << "box " << n;
      clear += expected;
    }
    EXPECT_GT(clear, 1000);
    EXPECT_LT(clear, 5000);
  }
}

TEST(HeightFieldShape, BoxesCloseAboveOrBelowTheSamplesAreWalked) {
  const float heights[] = {0, 1, 2, 1, 3, 1, 0, 1, 0};
  HeightFieldShape field(3, 3, heights, -1, 4);
  field.setLocalScaling(btVector3(1, 1, 1));
  // The field is centred on its bounds: its samples lie 1.5 lower in the shape's frame.
  const btVector3 corner(-1, 0, -1), far(1, 0, 1);
  EXPECT_FALSE(field.ClearOf(corner + btVector3(0, 1.49f, 0), far + btVector3(0, 2, 0)));
  EXPECT_TRUE(field.ClearOf(corner + btVector3(0, 1.51f, 0), far + btVector3(0, 2, 0)));
  EXPECT_FALSE(field.ClearOf(corner + btVector3(0, -3, 0), far + btVector3(0, -1.49f, 0)));
  EXPECT_TRUE(field.ClearOf(corner + btVector3(0, -3, 0), far + btVector3(0, -1.51f, 0)));
  // A broken box is left to the walk, and so is a box over a broken sample.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(field.ClearOf(btVector3(nan, 5, 0), btVector3(0, 6, 0)));
  const float broken[] = {0, 1, 2, 1, nan, 1, 0, 1, 0};
  HeightFieldShape hole(3, 3, broken, -1, 4);
  hole.setLocalScaling(btVector3(1, 1, 1));
  EXPECT_FALSE(hole.ClearOf(corner + btVector3(0, 2, 0), far + btVector3(0, 3, 0)));
}

}  // namespace
