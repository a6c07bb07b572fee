// Internal to the physics world: the records of what was made in Bullet, and the state its files share.
#pragma once
#include <algorithm>
#include <map>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/engine/engine.h"
#include "platform/physics/bullet_shapes.h"
#include "platform/physics/bullet_world.h"
#include "platform/physics/contact_scan.h"
#include "platform/physics/ground_clearance.h"
#include "platform/physics/joint.h"
#include "platform/physics/raycast_vehicle.h"
#include "platform/physics/world.h"

namespace physics {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

using engine::kPi;

struct BodyRec;
class WheelRaycaster;

// The user pointer of every collision object: where it came from.
struct Entry {
  GameObject* object = nullptr;  // the object reported in contacts
  BodyRec* body = nullptr;       // the body it is, or moves with
  bool trigger = false;
  bool dynamic = false;  // a body that is not kinematic
};

inline Entry* EntryOf(const btCollisionObject* o) { return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr; }

struct BodyRec {
  Rigidbody* rb = nullptr;
  Entry entry;
  std::vector<Collider*> solids;
  std::vector<WheelCollider*> wheels;  // as attached; the vehicle's wheels are vehicleWheels
  std::unique_ptr<btCompoundShape> compound;
  std::vector<std::unique_ptr<BuiltShape>> parts;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<WheelRaycaster> raycaster;
  std::unique_ptr<btRaycastVehicle> vehicle;
  std::vector<WheelCollider*> vehicleWheels;       // wheel i of the vehicle; nullptr once detached
  std::vector<const btCollisionObject*> wheelGround;  // what wheel i's ray hit in the last step
  bool dirty = true;
  bool inWorld = false;
  bool vehicleInWorld = false;
  // What the body was configured with.
  bool kinematic = false;
  float mass = 0;
  bool gravity = true;
  int constraints = -1;
  float drag = -1, angularDrag = -1;
  Vec3 comOffset{0, 0, 0};  // centre of mass from the object's origin, in the object's rotated frame
  Pose written;             // the object's pose after the last write-back
  Vec3 writtenVelocity{0, 0, 0}, writtenAngular{0, 0, 0};

  Pose BodyPose(const Pose& object) const { return {object.position + object.rotation * comOffset, object.rotation}; }
};

// A joint and the constraint made for it, with what the constraint was made from.
struct JointRec {
  Joint* joint = nullptr;
  std::unique_ptr<btPoint2PointConstraint> constraint;  // nullptr while a body is missing
  BodyRec* a = nullptr;
  BodyRec* b = nullptr;
  Rigidbody* connected = nullptr;
  Vec3 anchor{0, 0, 0}, connectedAnchor{0, 0, 0};
  bool collide = false;
  float breakForce = 0;

  bool Stale() const {
    return connected != joint->connectedBody || anchor != joint->anchor || connectedAnchor != joint->connectedAnchor ||
           collide != joint->enableCollision || breakForce != joint->breakForce;
  }
};

// The local transforms of an object and its ancestors: comparing them finds a moved carried
// volume without working out where it is, even when its body was moved through its fields.
struct TransformChain {
  struct Link {
    const GameObject* object;
    Vec3 position, scale;
    Quat rotation;
  };
  std::vector<Link> links;

  bool Matches(const GameObject* o) const {
    size_t i = 0;
    for (; o; o = o->parent(), ++i) {
      if (i >= links.size()) return false;
      const Link& l = links[i];
      const engine::Transform& t = o->transform;
      if (l.object != o || l.position != t.localPosition || l.rotation != t.localRotation || l.scale != t.localScale)
        return false;
    }
    return i == links.size();
  }
  void Record(const GameObject* o) {
    links.clear();
    for (; o; o = o->parent())
      links.push_back({o, o->transform.localPosition, o->transform.localScale, o->transform.localRotation});
  }
};

// A static collider or a trigger volume: a collision object of its own.
struct VolumeRec {
  Collider* collider = nullptr;
  Entry entry;
  std::unique_ptr<BuiltShape> shape;
  std::unique_ptr<btCollisionObject> object;  // nullptr when the shape is empty
  Pose pose;
  TransformChain placed;    // a carried volume: the transforms it was placed by
  uint64_t placedAt = 0;    // a static volume: its transform's change count when it was placed
};

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

struct World::Impl {
  explicit Impl(engine::Engine& e) : engine(e) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setForceUpdateAllAabbs(false);  // static colliders are refreshed when they move
    UseGroundClearance(dispatcher, config);
  }
  ~Impl();

  // --- structure (scene_sync.cpp) ------------------------------------------------------------
  BodyRec* OwnerOf(const GameObject* o) const;
  void Refresh();
  void Rebuild(BodyRec& b);
  void Configure(BodyRec& b);
  void AddToWorld(BodyRec& b);
  void RemoveFromWorld(BodyRec& b);
  VolumeRec* CreateVolume(Collider* c, BodyRec* owner);
  void DestroyVolume(VolumeRec* v);
  void RemoveBody(Rigidbody* rb);
  BodyRec* Find(const Rigidbody* rb) const;
  void Connect();
  void Disconnect(JointRec& j);
  void Unlink(const BodyRec& b);

  // --- the step (scene_sync.cpp) -------------------------------------------------------------
  void PreStep(float dt);
  void ApplyForces();
  void PostStep(float dt);

  // --- the raycast vehicle (raycast_vehicle.cpp) --------------------------------------------
  void BuildVehicle(BodyRec& b, const Pose& bodyPose);
  void ApplyWheels(BodyRec& b, float dt);
  void ReadWheels(BodyRec& b, float dt);
  void SettleWheels(BodyRec& b);

  // --- contacts (contact_scan.cpp) ------------------------------------------------------------
  void ScanContacts();
  struct Tracked {
    const btCollisionObject* a;
    const btCollisionObject* b;
    bool wheel;    // a wheel standing on B, not a touch of shapes
    bool trigger;  // FIRST inside the volume SECOND; else FIRST and SECOND touch
    GameObject* first;
    GameObject* second;
    bool seen;
  };
  using ObjectPair = std::pair<GameObject*, GameObject*>;
  static ObjectPair KeyOf(const Tracked& t) {
    if (t.trigger) return {t.first, t.second};
    return std::less<GameObject*>()(t.first, t.second) ? ObjectPair{t.first, t.second} : ObjectPair{t.second, t.first};
  }
  void Acquire(const Tracked& t);
  void Release(const Tracked& t);
  void DropPairs(const btCollisionObject* o);

  engine::Engine& engine;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter filter;  // outlives the world that holds it
  BulletWorld world{&dispatcher, &broadphase, &solver, &config};

  // Enabled components, in the order they were enabled (which keeps runs repeatable).
  std::vector<Rigidbody*> rigidbodies;
  std::vector<Collider*> colliders;
  std::vector<WheelCollider*> wheels;

  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::unordered_map<const Rigidbody*, BodyRec*> bodyOf;
  std::vector<std::unique_ptr<VolumeRec>> volumes;
  std::vector<VolumeRec*> carriedVolumes;  // those with a body, in the order of volumes
  uint64_t watchedChangesSeen = ~uint64_t(0);  // Transform::WatchedChanges() at the last step
  struct Placement {
    BodyRec* body = nullptr;
    VolumeRec* volume = nullptr;
  };
  std::unordered_map<const Collider*, Placement> placement;
  std::unordered_map<const WheelCollider*, BodyRec*> wheelOwner;
  std::vector<JointRec> joints;  // enabled joints, in the order they were enabled
  bool dirty = true;
  float stepTime = 0.02f;  // of one Bullet step, for the breaking impulse

  std::vector<Tracked> tracked;
  std::map<ObjectPair, int> triggerCount, touchCount;
};

}  // namespace physics
