#include "platform/render/ground_cover.h"

#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

using engine::Vec3;

namespace {

// A field of 33 x 33 samples one metre apart, its corner at (-16, 0, -16); flat at height 0 but
// for a plateau PLATEAU metres high on rows and columns 5 to 7: the chunk's coarsest level keeps
// only rows and columns 4 and 8 there, so it lies flat under the plateau.
struct Field {
  explicit Field(float plateau = 0, glm::mat4 place = glm::translate(glm::mat4(1), Vec3(-16, 0, -16)))
      : model(place) {
    std::vector<float> heights(33 * 33, 0.0f);
    for (int r = 5; r <= 7; ++r)
      for (int c = 5; c <= 7; ++c) heights[size_t(r * 33 + c)] = plateau;
    mesh = render::BuildTerrain(heights, 33, 33, {32, 1, 32});
    chunks = render::SplitTerrain(mesh, 33, 33);
    cover = render::GroundCover(mesh, 33, 33, chunks, model);
  }
  // Whether a triangle with corners A, B, C (world) is kept.
  bool Keeps(Vec3 a, Vec3 b, Vec3 c) const {
    std::vector<Vec3> positions = {a, b, c};
    std::vector<uint32_t> indices = {0, 1, 2};
    return cover.Unburied(positions, indices, {0, 3}, glm::mat4(1)).size() == 3;
  }
  glm::mat4 model;
  render::MeshData mesh;
  std::vector<render::TerrainChunk> chunks;
  render::GroundCover cover;
};

}  // namespace

TEST(GroundCover, CutsOnlyWhatLiesWhollyUnderTheGround) {
  Field flat;
  ASSERT_FALSE(flat.cover.empty());
  struct Case {
    const char* what;
    Vec3 a, b, c;
    bool kept;
  };
  const Case cases[] = {
      {"deep under", {0, -3, 0}, {2, -3, 0}, {0, -4, 2}, false},
      {"through the surface", {0, -3, 0}, {2, -3, 0}, {0, 1, 2}, true},
      {"under by less than the margin", {0, -0.5f, 0}, {2, -0.5f, 0}, {0, -0.5f, 2}, true},
      {"deep under, reaching past the field's edge", {14, -3, 0}, {17, -3, 0}, {14, -3, 2}, true},
      {"above", {0, 2, 0}, {2, 2, 0}, {0, 2, 2}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(flat.Keeps(c.a, c.b, c.c), c.kept) << c.what;

  // Under the plateau's samples but above where its coarse chunk lies, far away: kept.
  Field plateau(3);
  Vec3 cell(6.2f - 16, 0, 6.2f - 16);
  EXPECT_TRUE(plateau.Keeps(cell + Vec3(0, 1.5f, 0), cell + Vec3(0.5f, 1.5f, 0), cell + Vec3(0, 1.5f, 0.5f)));
  EXPECT_FALSE(plateau.Keeps(cell + Vec3(0, -2, 0), cell + Vec3(0.5f, -2, 0), cell + Vec3(0, -2, 0.5f)));
}

TEST(GroundCover, HidesOnlyFromAnEyeClearAboveIt) {
  Field flat;
  struct Case {
    const char* what;
    Vec3 eye;
    float reach;
    bool hides;
  };
  const Case cases[] = {
      {"two metres up", {0, 2, 0}, 0.3f, true},
      {"nearer the ground than the near plane reaches", {0, 0.2f, 0}, 0.3f, false},
      {"under the ground", {0, -2, 0}, 0.3f, false},
      {"beyond the field", {30, 2, 0}, 0.3f, false},
  };
  for (const Case& c : cases) EXPECT_EQ(flat.cover.HidesFrom(c.eye, c.reach), c.hides) << c.what;

  // Turned upside down, the ground's faces look down: nothing is hidden.
  Field mirrored(0, glm::scale(glm::mat4(1), Vec3(1, -1, 1)));
  EXPECT_TRUE(mirrored.cover.empty());
  EXPECT_FALSE(mirrored.cover.HidesFrom({16, -2, 16}, 0.3f));
}
