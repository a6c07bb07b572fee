// What a drawn terrain hides: the triangles of a mesh that lie wholly under its surface, seen
// from an eye above it. A hedge set deep into the ground need not send its buried part.
//
// Seen from above the ground, a point under it lies behind the surface along every line of
// sight (the line must pass through the surface to get there), so it is never drawn; a margin
// keeps the depth buffer's rounding and the coarse chunks' sag on the safe side.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/render/mesh.h"
#include "platform/render/terrain_lod.h"

namespace render {

class GroundCover {
 public:
  // How far under the lowest sample near it a triangle must lie to count as buried (metres).
  static constexpr float kMargin = 1;

  GroundCover() = default;
  // From a terrain's mesh (ROWS x COLUMNS samples, as BuildTerrain makes it) and its CHUNKS,
  // whose coarse levels may lie below the samples by their errors; MODEL places it.
  GroundCover(const MeshData& field, int rows, int columns, const std::vector<TerrainChunk>& chunks,
              const glm::mat4& model);
  bool empty() const { return columns_ == 0; }

  // Whether the ground hides what lies under it from EYE (world), whose near plane reaches REACH
  // from it: the eye above the ground, clear of it by more than the near plane.
  bool HidesFrom(engine::Vec3 eye, float reach) const;

  // The triangles of submesh SUB (of POSITIONS and INDICES, placed by MODEL) that are not buried,
  // in their order.
  std::vector<uint32_t> Unburied(const std::vector<engine::Vec3>& positions, const std::vector<uint32_t>& indices,
                                 const Submesh& sub, const glm::mat4& model) const;

 private:
  // The lowest (or highest) the drawn surface gets over cells of the local box LOW..HIGH (x, z);
  // false when the box leaves the terrain.
  bool Extreme(engine::Vec2 low, engine::Vec2 high, bool highest, float& height) const;

  glm::mat4 toLocal_{1};
  int rows_ = 0, columns_ = 0;       // cells
  float cellX_ = 1, cellZ_ = 1;      // a cell's size
  std::vector<float> low_, high_;    // per cell, the drawn surface's extremes
};

}  // namespace render
