#include "platform/render/terrain_lod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace render {

using engine::Vec3;

namespace {

// A chunk's cells: rows R0 .. R0 + ROWS, columns C0 .. C0 + COLUMNS of the field.
struct ChunkCells {
  int r0, c0, rows, columns;
};

class FieldGrid {
 public:
  FieldGrid(const MeshData& data, int rows, int columns) : data_(data), rows_(rows), columns_(columns) {}
  uint32_t Index(int r, int c) const { return uint32_t(r * columns_ + c); }
  int RowOf(uint32_t v) const { return int(v) / columns_; }
  int ColumnOf(uint32_t v) const { return int(v) % columns_; }
  const Vertex& At(uint32_t v) const { return data_.vertices[v]; }

  // Height and normal of the full surface at grid point (X columns, Z rows), as its triangles
  // (the diagonal from (r, c + 1) to (r + 1, c)) interpolate them.
  void Full(float x, float z, float& height, Vec3& normal) const {
    int c = std::clamp(int(std::floor(x)), 0, columns_ - 2), r = std::clamp(int(std::floor(z)), 0, rows_ - 2);
    float u = x - float(c), v = z - float(r);
    const Vertex &a = At(Index(r, c)), &b = At(Index(r, c + 1)), &d = At(Index(r + 1, c)), &e = At(Index(r + 1, c + 1));
    if (u + v <= 1) {
      height = a.position.y + u * (b.position.y - a.position.y) + v * (d.position.y - a.position.y);
      normal = a.normal + u * (b.normal - a.normal) + v * (d.normal - a.normal);
    } else {
      height = e.position.y + (1 - u) * (d.position.y - e.position.y) + (1 - v) * (b.position.y - e.position.y);
      normal = e.normal + (1 - u) * (d.normal - e.normal) + (1 - v) * (b.normal - e.normal);
    }
  }

  // Appends triangle A B C, turned counter-clockwise seen from above as BuildTerrain's are.
  void Triangle(std::vector<uint32_t>& out, uint32_t a, uint32_t b, uint32_t c) const {
    float ux = float(ColumnOf(b) - ColumnOf(a)), uz = float(RowOf(b) - RowOf(a));
    float vx = float(ColumnOf(c) - ColumnOf(a)), vz = float(RowOf(c) - RowOf(a));
    float up = uz * vx - ux * vz;
    if (up == 0) return;  // folded flat
    if (up < 0) std::swap(b, c);
    out.insert(out.end(), {a, b, c});
  }

  // How far the surface of TRIANGLES strays from the full one: both are compared at every sample
  // and half-way between samples, where a long strip triangle crosses the full surface's edges.
  void Errors(const std::vector<uint32_t>& triangles, float& heightError, float& normalError) const {
    heightError = normalError = 0;
    constexpr float kStep = 0.5f;
    for (size_t i = 0; i + 2 < triangles.size(); i += 3) {
      const uint32_t v[3] = {triangles[i], triangles[i + 1], triangles[i + 2]};
      float x[3], z[3];
      for (int k = 0; k < 3; ++k) x[k] = float(ColumnOf(v[k])), z[k] = float(RowOf(v[k]));
      float area = (x[1] - x[0]) * (z[2] - z[0]) - (x[2] - x[0]) * (z[1] - z[0]);
      if (area == 0) continue;
      float xLow = std::min({x[0], x[1], x[2]}), xHigh = std::max({x[0], x[1], x[2]});
      float zLow = std::min({z[0], z[1], z[2]}), zHigh = std::max({z[0], z[1], z[2]});
      for (float pz = zLow; pz <= zHigh; pz += kStep)
        for (float px = xLow; px <= xHigh; px += kStep) {
          float w1 = ((px - x[0]) * (z[2] - z[0]) - (x[2] - x[0]) * (pz - z[0])) / area;
          float w2 = ((x[1] - x[0]) * (pz - z[0]) - (px - x[0]) * (z[1] - z[0])) / area;
          float w0 = 1 - w1 - w2;
          constexpr float kEdge = -1e-5f;
          if (w0 < kEdge || w1 < kEdge || w2 < kEdge) continue;
          const Vertex &a = At(v[0]), &b = At(v[1]), &c = At(v[2]);
          float coarseHeight = w0 * a.position.y + w1 * b.position.y + w2 * c.position.y;
          Vec3 coarseNormal = w0 * a.normal + w1 * b.normal + w2 * c.normal;
          float height = 0;
          Vec3 normal;
          Full(px, pz, height, normal);
          heightError = std::max(heightError, std::abs(coarseHeight - height));
          normalError = std::max(normalError, glm::length(coarseNormal - normal));
        }
    }
  }

  // Every STEP-th sample inside, every sample along the edges; false when the chunk is too small
  // or its size is no multiple of STEP.
  bool Coarse(const ChunkCells& chunk, int step, std::vector<uint32_t>& out) const {
    if (chunk.rows % step || chunk.columns % step || chunk.rows < 2 * step || chunk.columns < 2 * step) return false;
    const int r0 = chunk.r0, c0 = chunk.c0, r1 = chunk.r0 + chunk.rows, c1 = chunk.c0 + chunk.columns;
    for (int r = r0 + step; r < r1 - step; r += step)
      for (int c = c0 + step; c < c1 - step; c += step) {
        uint32_t a = Index(r, c), b = Index(r, c + step), d = Index(r + step, c), e = Index(r + step, c + step);
        Triangle(out, a, d, b);
        Triangle(out, b, d, e);
      }
    // Each side: its samples (outer) zipped to the coarse inside's edge (inner), both running the
    // same way; the four sides and the inside tile the chunk.
    auto zip = [&](const std::vector<uint32_t>& outer, const std::vector<uint32_t>& inner) {
      size_t i = 0, j = 0;
      const size_t n = outer.size() - 1, m = inner.size() - 1;
      while (i < n || j < m) {
        // Advance along the side whose next point comes first, by share of its length.
        bool alongOuter = j == m || (i < n && float(i + 1) / float(n) <= float(j + 1) / float(m));
        if (alongOuter) {
          Triangle(out, outer[i], outer[i + 1], inner[j]);
          ++i;
        } else {
          Triangle(out, outer[i], inner[j], inner[j + 1]);
          ++j;
        }
      }
    };
    auto row = [&](int r, int from, int to, int by) {
      std::vector<uint32_t> points;
      for (int c = from; c <= to; c += by) points.push_back(Index(r, c));
      return points;
    };
    auto column = [&](int c, int from, int to, int by) {
      std::vector<uint32_t> points;
      for (int r = from; r <= to; r += by) points.push_back(Index(r, c));
      return points;
    };
    zip(row(r0, c0, c1, 1), row(r0 + step, c0 + step, c1 - step, step));
    zip(row(r1, c0, c1, 1), row(r1 - step, c0 + step, c1 - step, step));
    zip(column(c0, r0, r1, 1), column(c0 + step, r0 + step, r1 - step, step));
    zip(column(c1, r0, r1, 1), column(c1 - step, r0 + step, r1 - step, step));
    return true;
  }

 private:
  const MeshData& data_;
  int rows_, columns_;
};

}  // namespace

std::vector<TerrainChunk> SplitTerrain(MeshData& data, int rows, int columns) {
  const int cellRows = rows - 1, cellColumns = columns - 1;
  if (cellRows < 1 || cellColumns < 1 || data.indices.size() != size_t(cellRows) * size_t(cellColumns) * 6 ||
      data.vertices.size() != size_t(rows) * size_t(columns))
    return {};
  const FieldGrid grid(data, rows, columns);
  std::vector<ChunkCells> cells;
  for (int r0 = 0; r0 < cellRows; r0 += kTerrainChunkCells)
    for (int c0 = 0; c0 < cellColumns; c0 += kTerrainChunkCells)
      cells.push_back({r0, c0, std::min(kTerrainChunkCells, cellRows - r0), std::min(kTerrainChunkCells, cellColumns - c0)});

  std::vector<uint32_t> ordered;
  ordered.reserve(data.indices.size() * 3 / 2);
  std::vector<TerrainChunk> chunks(cells.size());
  // Level 0: the field's own triangles, cell by cell.
  for (size_t k = 0; k < cells.size(); ++k) {
    const ChunkCells& cell = cells[k];
    TerrainChunk& chunk = chunks[k];
    TerrainChunk::Level full;
    full.firstIndex = uint32_t(ordered.size());
    chunk.boundsMin = Vec3(std::numeric_limits<float>::max());
    chunk.boundsMax = Vec3(std::numeric_limits<float>::lowest());
    for (int r = cell.r0; r < cell.r0 + cell.rows; ++r)
      for (int c = cell.c0; c < cell.c0 + cell.columns; ++c) {
        size_t first = (size_t(r) * size_t(cellColumns) + size_t(c)) * 6;
        for (size_t i = 0; i < 6; ++i) {
          uint32_t v = data.indices[first + i];
          ordered.push_back(v);
          chunk.boundsMin = glm::min(chunk.boundsMin, data.vertices[v].position);
          chunk.boundsMax = glm::max(chunk.boundsMax, data.vertices[v].position);
        }
      }
    full.indexCount = uint32_t(ordered.size()) - full.firstIndex;
    chunk.levels.push_back(full);
    Vec3 sum(0);
    for (uint32_t i = full.firstIndex; i < full.firstIndex + full.indexCount; ++i) sum += data.vertices[ordered[i]].normal;
    chunk.normalAxis = glm::length(sum) > 0 ? glm::normalize(sum) : Vec3(0, 1, 0);
    float lowest = 1;
    for (uint32_t i = full.firstIndex; i < full.firstIndex + full.indexCount; ++i)
      lowest = std::min(lowest, glm::dot(chunk.normalAxis, glm::normalize(data.vertices[ordered[i]].normal)));
    chunk.normalSpread = std::acos(std::clamp(lowest, -1.0f, 1.0f));
  }
  // Coarser levels, each as long as the one before was made.
  std::vector<uint32_t> triangles;
  for (int step = 2; step <= 4; step *= 2)
    for (size_t k = 0; k < cells.size(); ++k) {
      TerrainChunk& chunk = chunks[k];
      if (chunk.levels.size() != size_t(step == 2 ? 1 : 2)) continue;
      triangles.clear();
      if (!grid.Coarse(cells[k], step, triangles)) continue;
      TerrainChunk::Level level;
      level.firstIndex = uint32_t(ordered.size());
      level.indexCount = uint32_t(triangles.size());
      grid.Errors(triangles, level.heightError, level.normalError);
      ordered.insert(ordered.end(), triangles.begin(), triangles.end());
      chunk.levels.push_back(level);
    }
  data.indices = std::move(ordered);
  if (!data.submeshes.empty()) data.submeshes[0] = {0, chunks.empty() ? 0 : chunks.back().levels[0].firstIndex + chunks.back().levels[0].indexCount};
  return chunks;
}

size_t TerrainLevelFor(const TerrainChunk& chunk, const TerrainView& view, const TerrainLodLimits& limits) {
  if (chunk.levels.size() < 2) return 0;
  const Vec3 nearest = glm::clamp(view.eye, chunk.boundsMin, chunk.boundsMax);
  const float distance = std::max(glm::length(nearest - view.eye) * view.scale, 1e-3f);
  const float pixelsPerMetre = view.pixelsPerMetre / distance;
  const float fogged = distance * view.fogDensity;
  const float visible = std::exp(-fogged * fogged);
  // The highlight's most over the chunk: the half-way vectors of its eye directions against its
  // normals, each a cone.
  const Vec3 centre = (chunk.boundsMin + chunk.boundsMax) * 0.5f;
  const float radius = glm::length(chunk.boundsMax - chunk.boundsMin) * 0.5f, away = glm::length(view.eye - centre);
  float highlight = 1;
  if (away > radius) {
    const Vec3 half = glm::normalize((view.eye - centre) / away + view.toSun);
    float apart = std::acos(std::clamp(glm::dot(half, chunk.normalAxis), -1.0f, 1.0f)) - chunk.normalSpread -
                  std::asin(radius / away);
    if (apart > 0) highlight = std::pow(std::cos(std::min(apart, 1.5f)), 48.0f);
  }
  constexpr float kHighlight = 0.18f * 1.4f;  // the shader's share, under the brightest sun
  if (highlight * kHighlight * visible > limits.specular) return 0;
  for (size_t level = chunk.levels.size(); level-- > 1;) {
    const TerrainChunk::Level& l = chunk.levels[level];
    if (l.heightError * pixelsPerMetre <= limits.pixels && l.normalError * visible <= limits.light) return level;
  }
  return 0;
}

}  // namespace render
