// A mesh's triangles grouped by the side their faces turn to (+X, -X, +Y, -Y, +Z, -Z), so a
// group whose every triangle turns away from the eye is not sent at all: the rasteriser would
// shade its vertices only to cull it.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/mesh.h"

namespace render {

struct FacingGroups {
  struct Group {
    uint32_t firstIndex = 0, indexCount = 0;
    uint32_t firstPlane = 0, planeCount = 0;  // its triangles' planes
  };
  std::vector<Group> groups;
  std::vector<engine::Vec4> planes;         // unit normal (the side the triangle faces) and offset
  std::vector<uint32_t> firstGroupOf;       // per submesh, and one past the last
  bool empty() const { return groups.empty(); }
};

// Reorders the triangles of each submesh of INDICES (over POSITIONS) by their side, keeping their
// order within a side, and groups them.
FacingGroups GroupByFacing(const std::vector<engine::Vec3>& positions, std::vector<uint32_t>& indices,
                           const std::vector<Submesh>& submeshes);

// Whether a triangle of GROUP may face EYE (in the mesh's own space); MIRRORED when the mesh is
// placed mirrored, which turns its faces inside out.
bool MayFace(const FacingGroups& groups, const FacingGroups::Group& group, engine::Vec3 eye, bool mirrored);

}  // namespace render
