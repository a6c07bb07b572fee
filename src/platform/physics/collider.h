// The base of every collider: a shape on a scene object, solid or a trigger volume.
//
// A solid collider joins the rigid body of the nearest object at or above it that carries one;
// without a body it is static. A trigger collider is a volume of its own: bodies entering it
// are reported to the engine's contact model as an enter of (body object, volume object),
// and it follows its body when it has one. Tags are those of the objects.
#pragma once
#include <vector>

#include "platform/engine/component.h"

namespace physics {

class Rigidbody;

// A plain description of a collision shape, in the collider's own space with its scale applied.
struct ShapeDesc {
  enum class Kind { Box, Sphere, Capsule, TriangleMesh, HeightField };
  Kind kind = Kind::Box;
  engine::Vec3 halfExtents{0.5f, 0.5f, 0.5f};  // Box
  float radius = 0.5f;                          // Sphere, Capsule
  float height = 2;                             // Capsule: end to end
  int axis = 1;                                 // Capsule: 0 x, 1 y, 2 z
  std::vector<engine::Vec3> vertices;           // TriangleMesh
  std::vector<int> indices;                     // TriangleMesh: three per triangle
  int columns = 0, rows = 0;                    // HeightField: samples along x and along z
  float cellX = 1, cellZ = 1;                   // HeightField: sample spacing
  std::vector<float> heights;                   // HeightField: rows × columns, row r at z = r × cellZ
};

class Collider : public engine::Component {
 public:
  bool isTrigger = false;
  engine::Vec3 center{0, 0, 0};  // offset of the shape in the object's own space
  float friction = 0.6f;
  float bounciness = 0;

  // The body this collider moves with: the nearest enabled one at or above its object.
  Rigidbody* attachedRigidbody() const;
  // SCALE is the object's accumulated scale.
  virtual void Describe(engine::Vec3 scale, ShapeDesc& out) const = 0;

  void OnEnable() override;
  void OnDisable() override;
};

// The object's scale accumulated over its ancestors (shear from rotated parents is ignored).
engine::Vec3 LossyScale(const engine::GameObject& object);

}  // namespace physics
