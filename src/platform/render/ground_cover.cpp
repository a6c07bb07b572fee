/*
 * Keeps a lowest and highest surface height for each terrain cell and uses them to leave out
 * buried triangles. The constructor fills both grids, Extreme searches them over a box, HidesFrom
 * judges the eye and Unburied filters the indices. Unburied does not look at the eye, so its
 * result holds only for an eye HidesFrom accepts. Input the constructor refuses leaves the object
 * empty, and then no triangle is dropped.
 */
#include "platform/render/ground_cover.h"

#include <algorithm>
#include <cmath>

namespace render {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

GroundCover::GroundCover(const MeshData& field, int rows, int columns, const std::vector<TerrainChunk>& chunks,
                         const glm::mat4& model) {
  if (rows < 2 || columns < 2 || field.vertices.size() != size_t(rows) * size_t(columns)) return;
  // Mirrored, the ground's faces would turn away from the eye above it.
  if (glm::determinant(glm::mat3(model)) <= 0) return;
  const int cellRows = rows - 1, cellColumns = columns - 1;
  // Rounds up, so a partly filled last chunk counts: with chunks of 32 cells, 33 cells would need
  // (33 + 31) / 32 = 2.
  const int chunkColumns = (cellColumns + kTerrainChunkCells - 1) / kTerrainChunkCells;
  const int chunkRows = (cellRows + kTerrainChunkCells - 1) / kTerrainChunkCells;
  if (chunks.size() != size_t(chunkRows) * size_t(chunkColumns)) return;
  toLocal_ = glm::inverse(model);
  rows_ = cellRows;
  columns_ = cellColumns;
  // Two neighbouring samples stand for the whole grid, which must be evenly spaced and start at
  // local x and z of 0.
  cellX_ = field.vertices[1].position.x - field.vertices[0].position.x;
  cellZ_ = field.vertices[size_t(columns)].position.z - field.vertices[0].position.z;
  // Written with a negation so that NaN is refused too; zero columns make the object empty.
  if (!(cellX_ > 0) || !(cellZ_ > 0)) {
    columns_ = 0;
    return;
  }
  low_.resize(size_t(cellRows) * size_t(cellColumns));
  high_.resize(low_.size());
  for (int r = 0; r < cellRows; ++r)
    for (int c = 0; c < cellColumns; ++c) {
      const TerrainChunk& chunk = chunks[size_t(r / kTerrainChunkCells) * size_t(chunkColumns) + size_t(c / kTerrainChunkCells)];
      // The worst error of all levels, so the bounds hold whichever level is drawn.
      float sag = 0;
      for (const TerrainChunk::Level& level : chunk.levels) sag = std::max(sag, level.heightError);
      float lo = field.vertices[size_t(r) * size_t(columns) + size_t(c)].position.y, hi = lo;
      // K of 1, 2 and 3 visits the corners (0,1), (1,0) and (1,1) as row and column offsets.
      for (int k = 1; k < 4; ++k) {
        float y = field.vertices[size_t(r + k / 2) * size_t(columns) + size_t(c + k % 2)].position.y;
        lo = std::min(lo, y);
        hi = std::max(hi, y);
      }
      // Corners between 2 and 3 with a sag of 0.5 are stored as 1.5 and 3.5.
      low_[size_t(r) * size_t(cellColumns) + size_t(c)] = lo - sag;
      high_[size_t(r) * size_t(cellColumns) + size_t(c)] = hi + sag;
    }
}

bool GroundCover::Extreme(Vec2 low, Vec2 high, bool highest, float& height) const {
  // The y of both corners is the terrain's z. NaN fails the test as well.
  if (empty() || !(low.x >= 0 && low.y >= 0 && high.x <= cellX_ * float(columns_) && high.y <= cellZ_ * float(rows_)))
    return false;
  int c0 = std::clamp(int(std::floor(low.x / cellX_)), 0, columns_ - 1);
  // A box ending on the far edge needs the clamp: at x = 20 with ten cells of 2, the index 10
  // becomes 9.
  int c1 = std::clamp(int(std::floor(high.x / cellX_)), 0, columns_ - 1);
  int r0 = std::clamp(int(std::floor(low.y / cellZ_)), 0, rows_ - 1);
  int r1 = std::clamp(int(std::floor(high.y / cellZ_)), 0, rows_ - 1);
  const std::vector<float>& cells = highest ? high_ : low_;
  height = cells[size_t(r0) * size_t(columns_) + size_t(c0)];
  for (int r = r0; r <= r1; ++r)
    for (int c = c0; c <= c1; ++c) {
      float h = cells[size_t(r) * size_t(columns_) + size_t(c)];
      height = highest ? std::max(height, h) : std::min(height, h);
    }
  return true;
}

bool GroundCover::HidesFrom(Vec3 eye, float reach) const {
  if (empty()) return false;
  Vec3 local = Vec3(toLocal_ * Vec4(eye, 1));
  // REACH in the terrain's units, at the most its placing shrinks a length.
  float stretch = std::max({glm::length(Vec3(toLocal_[0])), glm::length(Vec3(toLocal_[1])), glm::length(Vec3(toLocal_[2]))});
  // On a terrain scaled by 0.5 the stretch is 2, so a reach of 0.1 becomes 0.2.
  float r = reach * stretch;
  float ground = 0;
  if (!Extreme({local.x - r, local.z - r}, {local.x + r, local.z + r}, true, ground)) return false;
  return local.y - ground > r;
}

std::vector<uint32_t> GroundCover::Unburied(const std::vector<Vec3>& positions, const std::vector<uint32_t>& indices,
                                            const Submesh& sub, const glm::mat4& model) const {
  std::vector<uint32_t> kept;
  const glm::mat4 toGround = toLocal_ * model;
  for (uint32_t i = sub.firstIndex; i + 2 < sub.firstIndex + sub.indexCount; i += 3) {
    Vec3 p[3];
    for (int k = 0; k < 3; ++k) p[k] = Vec3(toGround * Vec4(positions[indices[i + uint32_t(k)]], 1));
    Vec2 low(std::min({p[0].x, p[1].x, p[2].x}), std::min({p[0].z, p[1].z, p[2].z}));
    Vec2 high(std::max({p[0].x, p[1].x, p[2].x}), std::max({p[0].z, p[1].z, p[2].z}));
    float top = std::max({p[0].y, p[1].y, p[2].y}), ground = 0;
    // A triangle reaching off the terrain is kept. Otherwise its highest corner is held against
    // the lowest ground under its box: with ground at 5 it must stay below 4.
    if (Extreme(low, high, false, ground) && top < ground - kMargin) continue;
    kept.insert(kept.end(), {indices[i], indices[i + 1], indices[i + 2]});
  }
  return kept;
}

}  // namespace render
