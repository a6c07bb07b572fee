/*
 * Merges the vertices of each grid cell into one and rebuilds the triangles on the merged ones. A
 * first pass sums positions and normals per key, a second turns the sums into means and gives out
 * the new indices, and a third maps each triangle through keyOf. The input's bounds must be set,
 * since the grid is laid over them.
 */
#include "platform/render/mesh_lod.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace render {

using engine::Vec3;

MeshData SimplifiedMesh(const MeshData& mesh, int cells) {
  cells = std::max(cells, 1);
  MeshData out;
  // A flat mesh has no extent on one axis; the floor keeps the division finite.
  Vec3 size = glm::max(mesh.boundsMax - mesh.boundsMin, Vec3(1e-6f));
  auto cellOf = [&](const Vec3& p) {
    Vec3 t = glm::clamp((p - mesh.boundsMin) / size, Vec3(0), Vec3(1)) * float(cells);
    // A point on the upper bound lands one past the last cell: with 4 cells, 4 becomes 3.
    auto axis = [&](float v) { return std::min(int(v), cells - 1); };
    return std::tuple(axis(t.x), axis(t.y), axis(t.z));
  };
  // One merged vertex per cell and per side the normals face (so a thin shell keeps both sides).
  struct Merged {
    Vec3 position{0, 0, 0}, normal{0, 0, 0};
    engine::Vec2 uv{0, 0};
    int count = 0;
    uint32_t index = 0;
  };
  std::map<std::tuple<int, int, int, int>, Merged> merged;
  std::vector<std::tuple<int, int, int, int>> keyOf(mesh.vertices.size());
  for (size_t i = 0; i < mesh.vertices.size(); ++i) {
    const Vertex& v = mesh.vertices[i];
    auto [x, y, z] = cellOf(v.position);
    int side = (v.normal.x >= 0) | (v.normal.y >= 0) << 1 | (v.normal.z >= 0) << 2;
    keyOf[i] = {x, y, z, side};
    Merged& m = merged[keyOf[i]];
    // The first vertex's uv is kept; a mean over a texture seam would mix 0 and 1 into 0.5.
    if (m.count == 0) m.uv = v.uv;
    m.position += v.position;
    m.normal += v.normal;
    ++m.count;
  }
  for (auto& [key, m] : merged) {
    m.index = uint32_t(out.vertices.size());
    float length = glm::length(m.normal);
    out.vertices.push_back({m.position / float(m.count), length > 0 ? m.normal / length : Vec3(0, 1, 0), m.uv});
  }
  for (const Submesh& sub : mesh.submeshes) {
    Submesh coarse{uint32_t(out.indices.size()), 0};
    for (uint32_t i = sub.firstIndex; i + 2 < sub.firstIndex + sub.indexCount; i += 3) {
      uint32_t a = merged[keyOf[mesh.indices[i]]].index, b = merged[keyOf[mesh.indices[i + 1]]].index,
               c = merged[keyOf[mesh.indices[i + 2]]].index;
      if (a == b || b == c || a == c) continue;
      out.indices.insert(out.indices.end(), {a, b, c});
    }
    coarse.indexCount = uint32_t(out.indices.size()) - coarse.firstIndex;
    out.submeshes.push_back(coarse);
  }
  out.boundsMin = mesh.boundsMin;
  out.boundsMax = mesh.boundsMax;
  return out;
}

}  // namespace render
