// A height-field terrain: a grid of samples over SIZE (x and z, metres) from the object's
// origin, the sum of the configured grid, smooth hills and an optional height function.
#pragma once
#include <functional>
#include <vector>

#include "platform/physics/collider.h"

namespace physics {

class TerrainCollider : public Collider {
 public:
  engine::Vec2 size{100, 100};
  int resolution = 65;          // samples along each side, at least 2
  std::vector<float> heights;   // empty, or resolution × resolution samples, row by row along z
  std::vector<engine::Vec4> hills;  // (x, z, radius, height): a cosine bump, summed
  std::function<float(float x, float z)> heightFunction;  // set from code; added to the rest

  // Height of the collision surface above the object's origin at local (x, z), as the
  // physics sees it (each grid cell is two triangles); outside the grid: the nearest edge.
  float HeightAt(float x, float z) const;
  float Sample(int column, int row) const;
  float cellX() const;
  float cellZ() const;

  void Describe(engine::Vec3 scale, ShapeDesc& out) const override;

 private:
  static constexpr int kMaxResolution = 4097;  // 16.8 million samples
  // Every sample of the grid, times SCALEY, row by row.
  void SampleGrid(float scaleY, std::vector<float>& out) const;
  int samples() const { return resolution < 2 ? 2 : resolution > kMaxResolution ? kMaxResolution : resolution; }
};

}  // namespace physics
