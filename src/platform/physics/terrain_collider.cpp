#include "platform/physics/terrain_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/log.h"

namespace physics {

float TerrainCollider::cellX() const { return size.x / float(samples() - 1); }
float TerrainCollider::cellZ() const { return size.y / float(samples() - 1); }

namespace {

// HILL's cosine bump at (X, Z) added to H.
inline void AddHill(float& h, float x, float z, const engine::Vec4& hill) {
  float dx = x - hill.x, dz = z - hill.y;
  // Most hills are far from most samples: the box around the hill, then the squared distance
  // in double (exact squares, one rounding) reject them without the hypot and cos, and never
  // a sample the hypot would put inside.
  if (!(std::abs(dx) < hill.z && std::abs(dz) < hill.z)) return;
  if (double(dx) * dx + double(dz) * dz > double(hill.z) * hill.z) return;
  float d = std::hypot(dx, dz);
  if (d < hill.z) h += hill.w * 0.5f * (1 + std::cos(engine::kPi * d / hill.z));
}

struct Span {
  int first, last;
};

// The grid lines along one axis (N of them, CELL apart) whose samples can pass a hill's box test
// (within RADIUS of CENTRE), one line of margin for the rounding of the sample positions; all of
// them where the numbers are not finite or far beyond the grid's scale.
Span Reach(float centre, float radius, float cell, int n) {
  const Span all{0, n - 1};
  if (!std::isfinite(centre) || !std::isfinite(radius) || !(cell > 0)) return all;
  if (std::abs(double(centre)) + double(radius) > double(cell) * (1 << 20)) return all;
  double lo = std::floor((double(centre) - radius) / cell) - 1;
  double hi = std::ceil((double(centre) + radius) / cell) + 1;
  if (hi < 0 || lo > n - 1) return {1, 0};  // none
  return {int(std::max(lo, 0.0)), int(std::min(hi, double(n - 1)))};
}

}  // namespace

float TerrainCollider::Sample(int column, int row) const {
  int n = samples();
  column = std::clamp(column, 0, n - 1);
  row = std::clamp(row, 0, n - 1);
  float x = float(column) * cellX();
  float z = float(row) * cellZ();
  float h = 0;
  if (heights.size() == size_t(n) * size_t(n)) h = heights[size_t(row) * size_t(n) + size_t(column)];
  for (const engine::Vec4& hill : hills) AddHill(h, x, z, hill);
  if (heightFunction) h += heightFunction(x, z);
  return h;
}

// Every sample as Sample gives it, its hills summed in the same order, but each sample visits only
// the hills whose box can reach it.
void TerrainCollider::SampleGrid(float scaleY, std::vector<float>& out) const {
  const int n = samples();
  const float cx = cellX(), cz = cellZ();
  struct Reachable {
    const engine::Vec4* hill;
    Span columns, rows;
  };
  std::vector<Reachable> reachable;
  for (const engine::Vec4& hill : hills) {
    if (!(hill.z > 0)) continue;  // no radius (or not a number): the box test never passes
    Reachable r{&hill, Reach(hill.x, hill.z, cx, n), Reach(hill.y, hill.z, cz, n)};
    if (r.columns.first <= r.columns.last && r.rows.first <= r.rows.last) reachable.push_back(r);
  }
  const bool grid = heights.size() == size_t(n) * size_t(n);
  std::vector<const Reachable*> inRow;
  out.resize(size_t(n) * size_t(n));
  for (int row = 0; row < n; ++row) {
    inRow.clear();
    for (const Reachable& r : reachable)
      if (r.rows.first <= row && row <= r.rows.last) inRow.push_back(&r);
    const float z = float(row) * cz;
    for (int column = 0; column < n; ++column) {
      const float x = float(column) * cx;
      const size_t at = size_t(row) * size_t(n) + size_t(column);
      float h = grid ? heights[at] : 0;
      for (const Reachable* r : inRow)
        if (r->columns.first <= column && column <= r->columns.last) AddHill(h, x, z, *r->hill);
      if (heightFunction) h += heightFunction(x, z);
      out[at] = h * scaleY;
    }
  }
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

void TerrainCollider::Describe(engine::Vec3 scale, ShapeDesc& out) const {
  int n = samples();
  if (resolution > kMaxResolution)
    engine::Log::Error(gameObject()->Path() + ": TerrainCollider resolution " + std::to_string(resolution) +
                       " is above " + std::to_string(kMaxResolution) + "; " + std::to_string(kMaxResolution) +
                       " is used");
  if (!heights.empty() && heights.size() != size_t(n) * size_t(n))
    engine::Log::Error(gameObject()->Path() + ": TerrainCollider heights need " + std::to_string(size_t(n) * size_t(n)) +
                       " samples; the grid is ignored");
  out.kind = ShapeDesc::Kind::HeightField;
  out.columns = n;
  out.rows = n;
  out.cellX = cellX() * std::abs(scale.x);
  out.cellZ = cellZ() * std::abs(scale.z);
  SampleGrid(scale.y, out.heights);
}

}  // namespace physics
