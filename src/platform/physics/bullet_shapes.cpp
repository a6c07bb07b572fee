#include "platform/physics/bullet_shapes.h"

#include <algorithm>

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <LinearMath/btConvexHullComputer.h>

namespace physics {
namespace {

std::unique_ptr<btCollisionShape> Capsule(float radius, float height, int axis) {
  float cylinder = std::max(0.0f, height - 2 * radius);
  switch (axis) {
    case 0: return std::make_unique<btCapsuleShapeX>(radius, cylinder);
    case 2: return std::make_unique<btCapsuleShapeZ>(radius, cylinder);
    default: return std::make_unique<btCapsuleShape>(radius, cylinder);
  }
}

void Mesh(const ShapeSpec& spec, bool forBody, BuiltShape& out) {
  if (spec.indices.size() < 3) return;
  if (forBody) {
    // Bullet pads a hull with its collision margin; the hull is shrunk by as much to stay true to size.
    const float margin = 0.04f;
    btConvexHullComputer computer;
    float shrunk = computer.compute(&spec.vertices[0].x, int(sizeof(engine::Vec3)), int(spec.vertices.size()),
                                    margin, 0.25f);
    auto hull = std::make_unique<btConvexHullShape>();
    for (int i = 0; i < computer.vertices.size(); ++i) hull->addPoint(computer.vertices[i], false);
    hull->setMargin(shrunk > 0 ? shrunk : 0);
    hull->recalcLocalAabb();
    out.shape = std::move(hull);
    return;
  }
  out.mesh = std::make_unique<btTriangleMesh>();
  for (size_t i = 0; i + 2 < spec.indices.size(); i += 3)
    out.mesh->addTriangle(ToBt(spec.vertices[size_t(spec.indices[i])]), ToBt(spec.vertices[size_t(spec.indices[i + 1])]),
                          ToBt(spec.vertices[size_t(spec.indices[i + 2])]), true);
  out.shape = std::make_unique<btBvhTriangleMeshShape>(out.mesh.get(), true);
}

void HeightField(const ShapeSpec& spec, BuiltShape& out) {
  if (spec.columns < 2 || spec.rows < 2 || spec.heights.size() != size_t(spec.columns) * size_t(spec.rows)) return;
  out.heights = spec.heights;
  auto [lo, hi] = std::minmax_element(out.heights.begin(), out.heights.end());
  // A little room above and below keeps a flat field's bounds from being empty.
  float minHeight = *lo - 1, maxHeight = *hi + 1;
  auto field = std::make_unique<btHeightfieldTerrainShape>(spec.columns, spec.rows, out.heights.data(), minHeight,
                                                           maxHeight, 1, false);
  field->setLocalScaling(btVector3(spec.cellX, 1, spec.cellZ));
  // Bullet centres the field on its bounds; the description starts at the corner.
  out.offset.setOrigin(btVector3(0.5f * float(spec.columns - 1) * spec.cellX, 0.5f * (minHeight + maxHeight),
                                 0.5f * float(spec.rows - 1) * spec.cellZ));
  out.shape = std::move(field);
}

}  // namespace

std::unique_ptr<BuiltShape> BuildShape(const ShapeSpec& spec, bool forBody) {
  auto out = std::make_unique<BuiltShape>();
  switch (spec.kind) {
    case ShapeSpec::Kind::Box: out->shape = std::make_unique<btBoxShape>(ToBt(spec.halfExtents)); break;
    case ShapeSpec::Kind::Sphere: out->shape = std::make_unique<btSphereShape>(spec.radius); break;
    case ShapeSpec::Kind::Capsule: out->shape = Capsule(spec.radius, spec.height, spec.axis); break;
    case ShapeSpec::Kind::TriangleMesh: Mesh(spec, forBody, *out); break;
    case ShapeSpec::Kind::HeightField:
      if (!forBody) HeightField(spec, *out);  // Bullet has no moving height fields
      break;
  }
  return out;
}

}  // namespace physics
