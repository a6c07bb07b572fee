// The physics world of one engine: a Bullet dynamics world kept in step with the scene.
//
//   auto world = physics::World::Install(engine);   // keep it; destroy it before the engine
//
// Every fixed step (after the components' FixedUpdate) the world builds bodies for newly
// visible rigid bodies and colliders, drops those of hidden or removed ones, moves kinematic
// bodies and static colliders to their transforms, steps, writes dynamic bodies back to their
// transforms and queues contacts on engine.contacts, which delivers them after the step: a body
// entering a trigger volume is QueueEnter(body object, volume object), leaving it QueueExit, a
// new touch between solids (or a wheel landing on an object) QueueCollide. A body or volume that
// leaves the world (hidden, disabled, removed) queues the exits of its contacts; nothing is
// delivered from inside the world. Stays are the contact model's own. Pairs of two triggers,
// and solids touching where neither is a dynamic body, are not reported. Joints are made
// whenever both their bodies are in the world, and dropped before either leaves it.
#pragma once
#include <memory>

#include "platform/engine/engine.h"

namespace physics {

class Collider;
class Joint;
class Rigidbody;
class WheelCollider;

struct RaycastHit {
  engine::GameObject* object = nullptr;  // the body's object for a body's collider
  engine::GameObject* colliderObject = nullptr;
  engine::Vec3 point{0, 0, 0};
  engine::Vec3 normal{0, 1, 0};
  float distance = 0;
};

class World final : public engine::FrameHook {
 public:
  static std::unique_ptr<World> Install(engine::Engine& engine);
  // The world installed on ENGINE, or nullptr.
  static World* Of(const engine::Engine& engine);
  ~World() override;
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  engine::Vec3 gravity() const;
  void SetGravity(engine::Vec3 gravity);
  // Bullet steps per fixed step (at least 1): more is steadier for stiff suspensions, and dearer.
  int substeps = 1;

  // First solid collider along the ray, up to MAXDISTANCE; triggers are passed through.
  bool Raycast(engine::Vec3 origin, engine::Vec3 direction, float maxDistance, RaycastHit& hit);

  size_t bodyCount() const;
  size_t collisionObjectCount() const;  // bodies, static colliders and trigger volumes
  size_t trackedContacts() const;       // object pairs now touching or overlapping
  size_t constraintCount() const;       // joints now acting

  void BeforeFrame() override;
  void PhysicsStep(float dt) override;

  // Called by the components as they are enabled and disabled.
  void Attach(Rigidbody* body);
  void Detach(Rigidbody* body);
  void Attach(Collider* collider);
  void Detach(Collider* collider);
  void Attach(WheelCollider* wheel);
  void Detach(WheelCollider* wheel);
  void Attach(Joint* joint);
  void Detach(Joint* joint);

 private:
  explicit World(engine::Engine& engine);
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace physics
