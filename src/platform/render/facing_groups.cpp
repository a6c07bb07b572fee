#include "platform/render/facing_groups.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace render {

using engine::Vec3;
using engine::Vec4;

namespace {

constexpr int kSides = 6;

// 0..5: +X, -X, +Y, -Y, +Z, -Z, by the face normal's largest part.
int SideOf(Vec3 n) {
  Vec3 a = glm::abs(n);
  int axis = a.x >= a.y && a.x >= a.z ? 0 : a.y >= a.z ? 1 : 2;
  return axis * 2 + (n[axis] < 0 ? 1 : 0);
}

}  // namespace

FacingGroups GroupByFacing(const std::vector<Vec3>& positions, std::vector<uint32_t>& indices,
                           const std::vector<Submesh>& submeshes) {
  FacingGroups out;
  std::vector<uint32_t> ordered(indices.size());
  std::array<std::vector<uint32_t>, kSides> bySide;  // first indices of the triangles
  std::array<std::vector<Vec4>, kSides> planesBySide;
  for (const Submesh& sub : submeshes) {
    out.firstGroupOf.push_back(uint32_t(out.groups.size()));
    for (auto& side : bySide) side.clear();
    for (auto& side : planesBySide) side.clear();
    for (uint32_t i = sub.firstIndex; i + 2 < sub.firstIndex + sub.indexCount; i += 3) {
      Vec3 a = positions[indices[i]], b = positions[indices[i + 1]], c = positions[indices[i + 2]];
      Vec3 face = glm::cross(b - a, c - a);
      float length = glm::length(face);
      Vec3 n = length > 0 ? face / length : Vec3(0, 1, 0);
      int side = SideOf(n);
      bySide[size_t(side)].push_back(i);
      // A triangle too small to have a direction faces every way.
      planesBySide[size_t(side)].push_back(length > 0 ? Vec4(n, -glm::dot(n, a)) : Vec4(0, 0, 0, 1));
    }
    uint32_t next = sub.firstIndex;
    for (int side = 0; side < kSides; ++side) {
      if (bySide[size_t(side)].empty()) continue;
      FacingGroups::Group group;
      group.firstIndex = next;
      for (uint32_t first : bySide[size_t(side)])
        for (uint32_t k = 0; k < 3; ++k) ordered[next++] = indices[first + k];
      group.indexCount = next - group.firstIndex;
      group.firstPlane = uint32_t(out.planes.size());
      group.planeCount = uint32_t(planesBySide[size_t(side)].size());
      out.planes.insert(out.planes.end(), planesBySide[size_t(side)].begin(), planesBySide[size_t(side)].end());
      out.groups.push_back(group);
    }
    // Indices past a whole triangle stay where they are.
    for (uint32_t i = next; i < sub.firstIndex + sub.indexCount; ++i) ordered[i] = indices[i];
  }
  out.firstGroupOf.push_back(uint32_t(out.groups.size()));
  // Indices outside every submesh stay where they are.
  std::vector<bool> covered(indices.size(), false);
  for (const Submesh& sub : submeshes)
    for (uint32_t i = sub.firstIndex; i < sub.firstIndex + sub.indexCount && i < indices.size(); ++i) covered[i] = true;
  for (size_t i = 0; i < indices.size(); ++i)
    if (!covered[i]) ordered[i] = indices[i];
  indices = std::move(ordered);
  return out;
}

bool MayFace(const FacingGroups& groups, const FacingGroups::Group& group, Vec3 eye, bool mirrored) {
  // Only a triangle clearly edge-on or turned away is taken as away: the rasteriser decides by
  // the sign of its area on the screen, which rounds differently.
  constexpr float kEdgeOn = 1e-3f;
  const Vec4 e(eye, 1);
  const float sign = mirrored ? -1.0f : 1.0f;
  for (uint32_t k = group.firstPlane; k < group.firstPlane + group.planeCount; ++k)
    if (sign * glm::dot(groups.planes[k], e) > -kEdgeOn) return true;
  return false;
}

}  // namespace render
