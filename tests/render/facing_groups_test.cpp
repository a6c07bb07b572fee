/*
 * Builds several named meshes, in full and simplified form, regroups their triangles by facing and
 * checks the result against the geometry itself. Each submesh must hold the same triangles before
 * and after. Then, for each eye, plain and mirrored, the groups that MayFace rejects are walked
 * triangle by triangle to show that none of them faces the eye.
 */
#include "platform/render/facing_groups.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "platform/render/mesh_lod.h"

using engine::Vec3;

namespace {

using Triangle = std::array<uint32_t, 3>;

std::vector<Triangle> TrianglesOf(const std::vector<uint32_t>& indices, const render::Submesh& sub) {
  std::vector<Triangle> out;
  // Adding 2 to i, not taking it from the count, keeps the unsigned arithmetic from wrapping on an
  // empty submesh. With firstIndex 6 and indexCount 6, i takes 6 and 9.
  for (uint32_t i = sub.firstIndex; i + 2 < sub.firstIndex + sub.indexCount; i += 3)
    out.push_back({indices[i], indices[i + 1], indices[i + 2]});
  return out;
}

}  // namespace

// Grouping only reorders each submesh's triangles; from any eye, every triangle turned towards it
// is in a group that is sent, and from far off a side some group is left out.
TEST(FacingGroups, SendEveryTriangleThatFacesTheEye) {
  struct Eye {
    Vec3 at;
    bool leavesSomeOut;  // far along an axis, the side turned away goes
  };
  const Eye eyes[] = {{{30, 0.2f, 0.1f}, true}, {{-4, 3, 2}, false}, {{0.1f, 0.3f, -9}, true}, {{2, -5, 1}, false},
                      {{0.3f, 0.2f, 0.1f}, false}};
  for (const char* name : {"hedge", "crown", "wheel", "sphere", "cylinder"}) {
    for (bool coarse : {false, true}) {
      render::MeshData m;
      ASSERT_TRUE(render::BuildMesh(name, m)) << name;
      if (coarse) m = render::SimplifiedMesh(m, 5);
      std::vector<Vec3> positions;
      for (const auto& v : m.vertices) positions.push_back(v.position);
      // Grouping reorders this copy, so m.indices keeps the old order to compare with.
      std::vector<uint32_t> indices = m.indices;
      render::FacingGroups groups = render::GroupByFacing(positions, indices, m.submeshes);
      ASSERT_EQ(groups.firstGroupOf.size(), m.submeshes.size() + 1) << name;
      for (size_t s = 0; s < m.submeshes.size(); ++s) {
        auto before = TrianglesOf(m.indices, m.submeshes[s]), after = TrianglesOf(indices, m.submeshes[s]);
        // Only whole triangles are sorted, not their corners, so a triangle whose winding was
        // flipped would no longer match.
        std::sort(before.begin(), before.end());
        std::sort(after.begin(), after.end());
        EXPECT_EQ(before, after) << name << " submesh " << s;
      }
      for (bool mirrored : {false, true})
        for (const Eye& view : eyes) {
          const Vec3 eye = view.at;
          size_t sent = 0;
          for (const auto& group : groups.groups) {
            bool may = render::MayFace(groups, group, eye, mirrored);
            if (may) sent += group.indexCount;
            if (may) continue;
            for (uint32_t i = group.firstIndex; i < group.firstIndex + group.indexCount; i += 3) {
              Vec3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
              // Only the sign matters, so the normal stays unnormalised. Corners (0,0,0), (1,0,0),
              // (0,1,0) seen from (0,0,5) give 5, facing; mirroring reverses the winding and so
              // the sign.
              float towards = glm::dot(glm::cross(b - a, c - a), eye - a);
              ASSERT_LE(mirrored ? -towards : towards, 0) << name << (coarse ? " coarse" : "") << " triangle " << i / 3
                                                          << " faces the eye but is left out";
            }
          }
          if (view.leavesSomeOut) {
            EXPECT_LT(sent, indices.size()) << name << ": something is turned away from " << eye.x << " " << eye.y
                                            << " " << eye.z << (mirrored ? ", mirrored" : "");
          }
        }
    }
  }
}
