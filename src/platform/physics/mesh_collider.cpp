/*
 * Turns a mesh collider into a scaled triangle list for the shape builder. Built-in shapes come
 * from fixed tables, custom ones from the component's own lists.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/engine/log.h"

namespace physics {
namespace {

using engine::Vec3;

void BuiltIn(MeshShape shape, std::vector<Vec3>& v, std::vector<int>& t) {
  switch (shape) {
    case MeshShape::Custom: break;
    case MeshShape::Plane:
      // Wound so that the normals point up: corners 0, 2, 1 give (10, 0, 10) × (10, 0, 0) = (0,
      // 100, 0).
      v = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
      t = {0, 2, 1, 0, 3, 2};
      break;
    case MeshShape::Cube:
      v = {{-.5f, -.5f, -.5f}, {.5f, -.5f, -.5f}, {.5f, .5f, -.5f}, {-.5f, .5f, -.5f},
           {-.5f, -.5f, .5f},  {.5f, -.5f, .5f},  {.5f, .5f, .5f},  {-.5f, .5f, .5f}};
      t = {0, 2, 1, 0, 3, 2, 4, 5, 6, 4, 6, 7, 0, 1, 5, 0, 5, 4, 3, 6, 2, 3, 7, 6, 0, 4, 7, 0, 7, 3, 1, 2, 6, 1, 6, 5};
      break;
    case MeshShape::Ramp:
      v = {{-.5f, 0, -.5f}, {.5f, 0, -.5f}, {.5f, 0, .5f}, {-.5f, 0, .5f}, {-.5f, 1, .5f}, {.5f, 1, .5f}};
      t = {0, 2, 1, 0, 3, 2, 0, 5, 4, 0, 1, 5, 3, 4, 5, 3, 5, 2, 0, 4, 3, 1, 2, 5};
      break;
  }
}

}  // namespace

void MeshCollider::Describe(Vec3 scale, ShapeDesc& out) const {
  out.kind = ShapeDesc::Kind::TriangleMesh;
  out.vertices.clear();
  out.indices.clear();
  if (mesh == MeshShape::Custom) {
    out.vertices = vertices;
    out.indices = triangles;
  } else {
    BuiltIn(mesh, out.vertices, out.indices);
  }
  // Scales the copy in OUT, so the component's own vertices stay unscaled.
  for (Vec3& p : out.vertices) p *= scale;
  bool valid = out.indices.size() % 3 == 0;
  for (int i : out.indices) valid = valid && i >= 0 && size_t(i) < out.vertices.size();
  // One bad index or an incomplete last triangle drops every triangle, because Bullet would read
  // vertices by these indices unchecked.
  if (!valid) {
    engine::Log::Error(gameObject()->Path() + ": MeshCollider triangles do not index its vertices");
    out.indices.clear();
  }
}

}  // namespace physics
