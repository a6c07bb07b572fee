#include "platform/render/terrain_lod.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <utility>

using engine::Vec3;

namespace {

// A field of N x N samples one metre apart whose heights HEIGHT(row, column) gives.
template <class Height>
render::MeshData Field(int n, Height height) {
  std::vector<float> heights;
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) heights.push_back(height(r, c));
  return render::BuildTerrain(heights, n, n, {float(n - 1), 1, float(n - 1)});
}

std::vector<uint32_t> Triangles(const render::MeshData& m, const render::TerrainChunk::Level& level) {
  return {m.indices.begin() + level.firstIndex, m.indices.begin() + level.firstIndex + level.indexCount};
}

}  // namespace

// Every level of every chunk covers its chunk once, faces up, and meets its neighbours on the
// chunk's edge sample by sample, so chunks of different levels leave no crack between them.
TEST(TerrainLod, EveryLevelTilesItsChunkAndKeepsTheEdgeSamples) {
  struct Case {
    int samples;
    std::vector<size_t> levelsPerChunk;
  };
  const Case cases[] = {
      {33, {3, 3, 3, 3}},  // two chunks a side of 16 cells
      {25, {3, 3, 3, 3}},  // 16 and 8 cells: the small chunks still go to every 4th sample
      {20, {3, 1, 1, 1}},  // 16 and 3 cells: a chunk of 3 has no coarser level
  };
  for (const Case& c : cases) {
    render::MeshData m = Field(c.samples, [](int r, int col) { return std::sin(float(r) * 0.7f) + std::cos(float(col) * 0.4f); });
    const std::vector<uint32_t> original = m.indices;
    std::vector<render::TerrainChunk> chunks = render::SplitTerrain(m, c.samples, c.samples);
    ASSERT_EQ(chunks.size(), c.levelsPerChunk.size()) << c.samples;
    std::vector<uint32_t> fullDetail;
    for (size_t k = 0; k < chunks.size(); ++k) {
      ASSERT_EQ(chunks[k].levels.size(), c.levelsPerChunk[k]) << c.samples << " chunk " << k;
      auto level0 = Triangles(m, chunks[k].levels[0]);
      fullDetail.insert(fullDetail.end(), level0.begin(), level0.end());
      const Vec3 lo = chunks[k].boundsMin, hi = chunks[k].boundsMax;
      for (size_t l = 0; l < chunks[k].levels.size(); ++l) {
        auto tris = Triangles(m, chunks[k].levels[l]);
        float area = 0;
        std::map<std::pair<uint32_t, uint32_t>, int> edges;  // undirected, how many triangles use it
        for (size_t i = 0; i < tris.size(); i += 3) {
          Vec3 a = m.vertices[tris[i]].position, b = m.vertices[tris[i + 1]].position, d = m.vertices[tris[i + 2]].position;
          float up = glm::cross(b - a, d - a).y;
          ASSERT_GT(up, 0) << c.samples << " chunk " << k << " level " << l << " triangle " << i / 3;
          area += up / 2;
          for (int e = 0; e < 3; ++e) {
            uint32_t p = tris[i + size_t(e)], q = tris[i + size_t(e + 1) % 3];
            ++edges[{std::min(p, q), std::max(p, q)}];
          }
        }
        EXPECT_NEAR(area, (hi.x - lo.x) * (hi.z - lo.z), 1e-3f) << c.samples << " chunk " << k << " level " << l;
        // The edges only one triangle uses are the chunk's outline, one sample apart.
        float outline = 0;
        for (const auto& [edge, uses] : edges) {
          ASSERT_LE(uses, 2) << c.samples << " chunk " << k << " level " << l;
          if (uses == 2) continue;
          Vec3 p = m.vertices[edge.first].position, q = m.vertices[edge.second].position;
          EXPECT_NEAR(std::abs(p.x - q.x) + std::abs(p.z - q.z), 1, 1e-5f) << "an edge of more than one sample";
          outline += 1;
        }
        EXPECT_NEAR(outline, 2 * ((hi.x - lo.x) + (hi.z - lo.z)), 1e-3f) << c.samples << " chunk " << k << " level " << l;
      }
    }
    // Full detail draws the field's own triangles.
    auto sorted = [](std::vector<uint32_t> v) {
      std::vector<std::array<uint32_t, 3>> t;
      for (size_t i = 0; i < v.size(); i += 3) t.push_back({v[i], v[i + 1], v[i + 2]});
      std::sort(t.begin(), t.end());
      return t;
    };
    EXPECT_EQ(sorted(fullDetail), sorted(original)) << c.samples;
  }
  render::MeshData plane;
  render::BuildMesh("plane", plane);
  EXPECT_TRUE(render::SplitTerrain(plane, 3, 3).empty()) << "not a height field of 3 x 3 samples";
}

// A plane loses nothing when coarse; a bump on a sample the coarse levels drop shows as their
// error. Far away (or deep in fog for the light), and away from the sun's highlight, the coarse
// level is drawn.
TEST(TerrainLod, LevelsAreChosenByWhatTheyMoveOnTheScreen) {
  // The middle chunk of three by three: the field's own edge has normals of its own.
  render::MeshData slope = Field(49, [](int r, int c) { return 0.3f * float(r) - 0.2f * float(c); });
  auto slopeChunks = render::SplitTerrain(slope, 49, 49);
  ASSERT_EQ(slopeChunks.size(), 9u);
  const render::TerrainChunk& plane = slopeChunks[4];
  ASSERT_EQ(plane.levels.size(), 3u);
  for (const auto& level : plane.levels) {
    EXPECT_NEAR(level.heightError, 0, 1e-5f);
    EXPECT_NEAR(level.normalError, 0, 1e-5f);
  }
  EXPECT_NEAR(plane.normalSpread, 0, 1e-3f);

  render::MeshData field = Field(17, [](int r, int c) { return r == 7 && c == 5 ? 0.5f : 0.0f; });
  auto chunks = render::SplitTerrain(field, 17, 17);
  const render::TerrainChunk& bump = chunks[0];
  ASSERT_EQ(bump.levels.size(), 3u);
  EXPECT_EQ(bump.levels[0].heightError, 0);
  EXPECT_NEAR(bump.levels[1].heightError, 0.5f, 1e-5f) << "every 2nd sample drops row 7";
  EXPECT_NEAR(bump.levels[2].heightError, 0.5f, 1e-5f);
  EXPECT_GT(bump.levels[1].normalError, 0.1f) << "the bump tilts its neighbours' normals";

  const Vec3 far(24, 200, -2000), awaySun = glm::normalize(Vec3(-1, 0.2f, 0));
  const Vec3 toFar = glm::normalize(far - (plane.boundsMin + plane.boundsMax) * 0.5f);
  const Vec3 highlightSun = glm::reflect(-toFar, plane.normalAxis);  // the eye sees the sun mirrored
  struct Case {
    const char* what;
    const render::TerrainChunk& chunk;
    render::TerrainView view;
    size_t level;
  };
  const Case cases[] = {
      {"near: the bump is many pixels", bump, {{8, 3, -3}, awaySun, 600, 0, 1}, 0},
      {"far, but the light would change", bump, {{8, 100, -3000}, awaySun, 600, 0, 1}, 0},
      {"far and fogged over", bump, {{8, 100, -3000}, awaySun, 600, 0.002f, 1}, 2},
      {"a plane far off", plane, {far, awaySun, 600, 0, 1}, 2},
      {"a plane in the sun's highlight", plane, {far, highlightSun, 600, 0, 1}, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(render::TerrainLevelFor(c.chunk, c.view), c.level) << c.what;
}
