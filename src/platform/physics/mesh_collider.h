// A triangle-mesh collider: one of a few built-in shapes, or the vertices and triangles it holds.
// Static meshes collide exactly; on a moving body the mesh stands in as its convex hull.
#pragma once
#include "platform/physics/collider.h"

namespace physics {

enum class MeshShape {
  Custom,  // the component's vertices and triangles
  Plane,   // 10 × 10 on the x-z plane, facing up, centred on the origin
  Cube,    // 1 × 1 × 1, centred on the origin
  Ramp,    // 1 wide (x), 1 long (z), rising from 0 at z = -0.5 to 1 at z = +0.5
};

class MeshCollider : public Collider {
 public:
  MeshShape mesh = MeshShape::Custom;
  std::vector<engine::Vec3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle

  void Describe(engine::Vec3 scale, ShapeDesc& out) const override;
};

}  // namespace physics

template <>
struct engine::EnumNames<physics::MeshShape> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"Custom", 0}, {"Plane", 1}, {"Cube", 2}, {"Ramp", 3}};
  }
};
