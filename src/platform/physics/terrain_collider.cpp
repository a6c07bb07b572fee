#include "platform/physics/terrain_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"

namespace physics {

float TerrainCollider::cellX() const { return size.x / float(samples() - 1); }
float TerrainCollider::cellZ() const { return size.y / float(samples() - 1); }

float TerrainCollider::Sample(int column, int row) const {
  int n = samples();
  column = std::clamp(column, 0, n - 1);
  row = std::clamp(row, 0, n - 1);
  float x = float(column) * cellX();
  float z = float(row) * cellZ();
  float h = 0;
  if (heights.size() == size_t(n) * size_t(n)) h = heights[size_t(row) * size_t(n) + size_t(column)];
  for (const engine::Vec4& hill : hills) {
    float dx = x - hill.x, dz = z - hill.y;
    // Most hills are far from most samples: the box around the hill, then the squared distance
    // in double (exact squares, one rounding) reject them without the hypot and cos, and never
    // a sample the hypot would put inside.
    if (!(std::abs(dx) < hill.z && std::abs(dz) < hill.z)) continue;
    if (double(dx) * dx + double(dz) * dz > double(hill.z) * hill.z) continue;
    float d = std::hypot(dx, dz);
    if (d < hill.z) h += hill.w * 0.5f * (1 + std::cos(engine::kPi * d / hill.z));
  }
  if (heightFunction) h += heightFunction(x, z);
  return h;
}

float TerrainCollider::HeightAt(float x, float z) const {
  int n = samples();
  float fx = std::clamp(x / cellX(), 0.0f, float(n - 1));
  float fz = std::clamp(z / cellZ(), 0.0f, float(n - 1));
  int c = std::min(int(fx), n - 2);
  int r = std::min(int(fz), n - 2);
  float u = fx - float(c), v = fz - float(r);
  float h00 = Sample(c, r), h10 = Sample(c + 1, r), h01 = Sample(c, r + 1), h11 = Sample(c + 1, r + 1);
  // The cell is split along its diagonal from (c+1, r) to (c, r+1), as the collision shape is.
  if (u + v <= 1) return h00 + u * (h10 - h00) + v * (h01 - h00);
  return h11 + (1 - u) * (h01 - h11) + (1 - v) * (h10 - h11);
}

void TerrainCollider::Describe(engine::Vec3 scale, ShapeSpec& out) const {
  int n = samples();
  if (resolution > kMaxResolution)
    engine::Log::Error(gameObject()->Path() + ": TerrainCollider resolution " + std::to_string(resolution) +
                       " is above " + std::to_string(kMaxResolution) + "; " + std::to_string(kMaxResolution) +
                       " is used");
  if (!heights.empty() && heights.size() != size_t(n) * size_t(n))
    engine::Log::Error(gameObject()->Path() + ": TerrainCollider heights need " + std::to_string(size_t(n) * size_t(n)) +
                       " samples; the grid is ignored");
  out.kind = ShapeSpec::Kind::HeightField;
  out.columns = n;
  out.rows = n;
  out.cellX = cellX() * std::abs(scale.x);
  out.cellZ = cellZ() * std::abs(scale.z);
  out.heights.resize(size_t(n) * size_t(n));
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) out.heights[size_t(r) * size_t(n) + size_t(c)] = Sample(c, r) * scale.y;
}

}  // namespace physics
