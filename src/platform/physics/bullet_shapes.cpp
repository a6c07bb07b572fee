/*
 * Turns a ShapeDesc into a Bullet shape, chosen by kind in BuildShape. The BuiltShape returned
 * also owns the triangles or heights that the Bullet shape points into, so it must live as long as
 * that shape is in use. It is never null itself; its shape is null when there is nothing to
 * collide with.
 */
#include "platform/physics/bullet_shapes.h"

#include <algorithm>

#include <LinearMath/btConvexHullComputer.h>

#include "platform/physics/height_field_shape.h"

namespace physics {
namespace {

std::unique_ptr<btCollisionShape> Capsule(float radius, float height, int axis) {
  // HEIGHT runs end to end, while Bullet wants the part between the caps: radius 0.5 and height 2
  // give 1. A height below the diameter gives 0, a sphere.
  float cylinder = std::max(0.0f, height - 2 * radius);
  switch (axis) {
    case 0: return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    default: return std::make_unique<btCapsuleShape>(radius, cylinder);
  }
}

void Mesh(const ShapeDesc& shape, bool forBody, BuiltShape& out) {
  if (shape.indices.size() < 3) return;
  if (forBody) {
    // Bullet pads a hull with its collision margin; the hull is shrunk by as much to stay true to size.
    const float margin = 0.04f;
    btConvexHullComputer computer;
    // The shrink is held to a quarter of the hull's inner radius, so thin shapes survive: an inner
    // radius of 0.1 allows 0.025. The result is the shrink really made, and it becomes the margin
    // below.
    float shrunk = computer.compute(&shape.vertices[0].x, int(sizeof(engine::Vec3)), int(shape.vertices.size()),
                                    margin, 0.25f);
    auto hull = std::make_unique<btConvexHullShape>();
    // The false puts off the bounds, which are computed once after the margin is set.
    for (int i = 0; i < computer.vertices.size(); ++i) hull->addPoint(computer.vertices[i], false);
    hull->setMargin(shrunk > 0 ? shrunk : 0);
    hull->recalcLocalAabb();
    out.shape = std::move(hull);
    return;
  }
  out.mesh = std::make_unique<btTriangleMesh>();
  for (size_t i = 0; i + 2 < shape.indices.size(); i += 3)
    out.mesh->addTriangle(ToBt(shape.vertices[size_t(shape.indices[i])]), ToBt(shape.vertices[size_t(shape.indices[i + 1])]),
                          ToBt(shape.vertices[size_t(shape.indices[i + 2])]), true);
  out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
}

void HeightField(const ShapeDesc& shape, BuiltShape& out) {
  // A grid needs two points each way to have a cell; a bad one leaves the shape null.
  if (shape.columns < 2 || shape.rows < 2 || shape.heights.size() != size_t(shape.columns) * size_t(shape.rows)) return;
  // Copied first, because the field keeps a pointer into this vector; do not resize it afterwards.
  out.heights = shape.heights;
  auto [lo, hi] = std::minmax_element(out.heights.begin(), out.heights.end());
  // A little room above and below keeps a flat field's bounds from being empty.
  float minHeight = *lo - 1, maxHeight = *hi + 1;
  // Heights from 2 to 6 give bounds 1 to 7, and so a vertical offset of 4.
  auto field = std::make_unique<HeightFieldShape>(shape.columns, shape.rows, out.heights.data(), minHeight, maxHeight);
  field->setLocalScaling(btVector3(shape.cellX, 1, shape.cellZ));
  // Bullet centres the field on its bounds; the description starts at the corner.
  out.offset.setOrigin(btVector3(0.5f * float(shape.columns - 1) * shape.cellX, 0.5f * (minHeight + maxHeight),
                                 0.5f * float(shape.rows - 1) * shape.cellZ));
  out.shape = std::move(field);
}

}  // namespace

std::unique_ptr<BuiltShape> BuildShape(const ShapeDesc& shape, bool forBody) {
  auto out = std::make_unique<BuiltShape>();
  switch (shape.kind) {
    case ShapeDesc::Kind::Box: out->shape = std::make_unique<btBoxShape>(ToBt(shape.halfExtents)); break;
    case ShapeDesc::Kind::Sphere: out->shape = std::make_unique<btSphereShape>(shape.radius); break;
    case ShapeDesc::Kind::Capsule: out->shape = Capsule(shape.radius, shape.height, shape.axis); break;
    case ShapeDesc::Kind::TriangleMesh: Mesh(shape, forBody, *out); break;
    case ShapeDesc::Kind::HeightField:
      if (!forBody) HeightField(shape, *out);  // Bullet has no moving height fields
      break;
  }
  return out;
}

}  // namespace physics
