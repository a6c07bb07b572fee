// The generated props and vehicle parts: found by the mesh lookup, of their stated size, faces
// turned outward, and shells without gaps (a gap shows the sky through a roof or a hedge).
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <tuple>

#include "platform/render/mesh.h"
#include "platform/render/models.h"

namespace {

using engine::Vec3;

// Edges between positions (rounded to 0.1 mm) and how many triangles share each.
std::map<std::tuple<long, long, long, long, long, long>, int> EdgeUse(const render::MeshData& m) {
  // Positions are compared as whole numbers, so vertices duplicated at one spot for different
  // normals count as the same point.
  auto key = [](Vec3 p) { return std::make_tuple(std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)); };
  std::map<std::tuple<long, long, long, long, long, long>, int> use;
  for (size_t i = 0; i < m.indices.size(); i += 3)
    for (int e = 0; e < 3; ++e) {
      auto a = key(m.vertices[m.indices[i + size_t(e)]].position), b = key(m.vertices[m.indices[i + size_t((e + 1) % 3)]].position);
      // An edge whose ends round to the same point has no length and borders nothing.
      if (a == b) continue;
      // Neighbouring triangles run along a shared edge in opposite directions; sorting the ends
      // makes both count under one key.
      if (b < a) std::swap(a, b);
      use[std::tuple_cat(a, b)]++;
    }
  return use;
}

TEST(Models, EveryModelIsFoundOfItsSizeTurnedOutwardAndWithoutGaps) {
  struct Case {
    const char* name;
    Vec3 size;
    // Allowed difference per axis; the crown's 0.12 accepts a width from 0.88 to 1.12.
    float tolerance;
    bool convex;
    float openBelow;  // edges at this height may border one triangle (an open underside); NAN: none
  } cases[] = {
      {"arrow3d", {1, 0.3f, 1}, 1e-4f, false, NAN},
      {"roof", {1, 1, 1}, 1e-4f, true, NAN},
      {"cabin", {1, 1, 1}, 1e-4f, true, NAN},
      {"crown", {1, 1, 1}, 0.12f, false, NAN},
      {"hedge", {1.07f, 1.035f, 1.07f}, 0.075f, false, -0.5f},
      {"ripples", {10, 0, 10}, 1e-4f, false, 0.0f},
  };
  for (const Case& c : cases) {
    render::MeshData m;
    ASSERT_TRUE(render::BuildMesh(c.name, m)) << c.name << " is reached through the mesh lookup";
    ASSERT_EQ(m.submeshes.size(), 1u) << c.name;
    EXPECT_EQ(m.submeshes[0].indexCount, m.indices.size()) << c.name;
    Vec3 size = m.boundsMax - m.boundsMin;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(size[k], c.size[k], c.tolerance) << c.name << " axis " << k;
    Vec3 middle = (m.boundsMin + m.boundsMax) * 0.5f;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const auto &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
      Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
      if (glm::length(face) < 1e-9f) continue;
      ASSERT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0) << c.name << " triangle " << i / 3;
      if (c.convex) {
        ASSERT_GE(glm::dot(face, (a.position + b.position + d.position) / 3.0f - middle), -1e-6f) << c.name;
      }
    }
    // NAN needs its own test because comparisons with it are false. The ripples, with 0 here, skip
    // the edge check: they are a flat sheet, whose border edges belong to one triangle.
    if (std::isnan(c.openBelow) || c.openBelow < 0) {
      for (const auto& [edge, uses] : EdgeUse(m)) {
        // Elements 1 and 4 of the key are the heights of the two ends. Both must lie at the open
        // height, -0.5 becoming -5000, so an edge that only touches the bottom with one end must
        // still be shared.
        bool bottom = !std::isnan(c.openBelow) && std::get<1>(edge) == std::lround(c.openBelow * 1e4) &&
                      std::get<4>(edge) == std::get<1>(edge);
        if (!bottom) {
          // Exactly two: one user means a hole, and more than two mean that surfaces meet or
          // overlap along the edge.
          ASSERT_EQ(uses, 2) << c.name << ": an edge with a gap beside it";
        }
      }
    }
  }
  render::MeshData none;
  EXPECT_FALSE(render::BuildModel("teapot", none));
}

TEST(Models, TheArrowPointsForwardWithItsHeadWiderThanItsShaft) {
  render::MeshData m;
  ASSERT_TRUE(render::BuildModel("arrow3d", m));
  float widestNearTip = 0, widestNearTail = 0;
  for (const auto& v : m.vertices) {
    // The reference picks which maximum this vertex updates: the front half for z above 0, the
    // back half otherwise, including z = 0.
    float& widest = v.position.z > 0 ? widestNearTip : widestNearTail;
    widest = std::max(widest, std::abs(v.position.x));
  }
  EXPECT_GT(widestNearTip, 2 * widestNearTail) << "the head, towards +Z, reads as the pointing end";
  // With the length of 1 checked in the test above, a front end at 0.5 means the arrow is centred
  // on its origin along z.
  EXPECT_NEAR(m.boundsMax.z, 0.5f, 1e-4f);
}

}  // namespace
