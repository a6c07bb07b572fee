#include "platform/physics/world.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <unordered_map>
#include <utility>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/physics/bullet_shapes.h"
#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace physics {
namespace {

using engine::GameObject;
using engine::Quat;
using engine::Vec3;

constexpr float kTouchDistance = 0.005f;  // solids closer than this count as touching
constexpr float kMovedDistance = 1e-4f;   // a transform further than this from the written pose was moved
constexpr float kPi = 3.14159265f;

struct BodyRec;

// The user pointer of every collision object: where it came from.
struct Entry {
  GameObject* object = nullptr;  // the object reported in contacts
  BodyRec* body = nullptr;       // the body it is, or moves with
  bool trigger = false;
  bool dynamic = false;  // a body that is not kinematic
};

Entry* EntryOf(const btCollisionObject* o) { return o ? static_cast<Entry*>(o->getUserPointer()) : nullptr; }

Pose ObjectPose(const GameObject& o) { return {o.transform.position(), o.transform.rotation()}; }

Pose ColliderPose(const Collider& c) {
  const engine::Transform& t = c.gameObject()->transform;
  return {Vec3(t.localToWorld() * engine::Vec4(c.center, 1)), t.rotation()};
}

bool Moved(const Pose& a, const Pose& b) {
  return glm::distance(a.position, b.position) > kMovedDistance ||
         std::abs(glm::dot(a.rotation, b.rotation)) < 1 - 1e-6f;
}

class WheelRaycaster;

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

// The local transforms of an object and its ancestors: comparing them finds a moved static
// collider without working out where it is.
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
  TransformChain placed;  // the transforms it was placed by
};

// Rays of solids only, never the body that casts them.
struct SolidRayCallback : btCollisionWorld::ClosestRayResultCallback {
  SolidRayCallback(const btVector3& from, const btVector3& to, const btCollisionObject* self)
      : ClosestRayResultCallback(from, to), self_(self) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!ClosestRayResultCallback::needsCollision(proxy)) return false;
    auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    return o != self_ && o->hasContactResponse();
  }
  const btCollisionObject* self_;
};

// Where the segment FROM-TO enters a box, exactly; false when it misses or starts inside.
bool RayBox(const btCollisionObject& o, const btVector3& from, const btVector3& to, float& fraction, btVector3& normal) {
  const auto* box = static_cast<const btBoxShape*>(o.getCollisionShape());
  const btTransform& frame = o.getWorldTransform();
  btVector3 start = frame.invXform(from), delta = frame.invXform(to) - start;
  btVector3 half = box->getHalfExtentsWithMargin();
  float enter = 0, leave = 1;
  int axis = -1;
  for (int i = 0; i < 3; ++i) {
    if (std::abs(delta[i]) < 1e-9f) {
      if (std::abs(start[i]) > half[i]) return false;
      continue;
    }
    float t0 = (-half[i] - start[i]) / delta[i], t1 = (half[i] - start[i]) / delta[i];
    if (t0 > t1) std::swap(t0, t1);
    if (t0 > enter) {
      enter = t0;
      axis = i;
    }
    leave = std::min(leave, t1);
    if (enter > leave) return false;
  }
  if (axis < 0) return false;
  btVector3 local(0, 0, 0);
  local[axis] = delta[axis] > 0 ? -1 : 1;
  fraction = enter;
  normal = frame.getBasis() * local;
  return true;
}

// A ray test like Bullet's, but exact on boxes: Bullet's iterative test drifts, and misses, on
// large boxes such as the usual ground of a level.
class RayCandidates : public btBroadphaseRayCallback {
 public:
  RayCandidates(const btVector3& from, const btVector3& to, SolidRayCallback& result)
      : from_(from), to_(to), result_(result) {
    btVector3 dir = (to - from).normalized();
    for (int i = 0; i < 3; ++i) {
      m_rayDirectionInverse[i] = dir[i] == 0 ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
      m_signs[i] = m_rayDirectionInverse[i] < 0;
    }
    m_lambda_max = dir.dot(to - from);
  }
  bool process(const btBroadphaseProxy* proxy) override {
    if (result_.m_closestHitFraction == 0) return false;
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (!result_.needsCollision(o->getBroadphaseHandle())) return true;
    if (o->getCollisionShape()->getShapeType() != BOX_SHAPE_PROXYTYPE) {
      btCollisionWorld::rayTestSingle(btTransform(btQuaternion::getIdentity(), from_),
                                      btTransform(btQuaternion::getIdentity(), to_), o, o->getCollisionShape(),
                                      o->getWorldTransform(), result_);
      return true;
    }
    float fraction;
    btVector3 normal;
    if (RayBox(*o, from_, to_, fraction, normal) && fraction < result_.m_closestHitFraction) {
      result_.m_closestHitFraction = fraction;
      result_.m_collisionObject = o;
      result_.m_hitNormalWorld = normal;
      result_.m_hitPointWorld = from_.lerp(to_, fraction);
    }
    return true;
  }

 private:
  btVector3 from_, to_;
  SolidRayCallback& result_;
};

void CastRay(btCollisionWorld& world, const btVector3& from, const btVector3& to, SolidRayCallback& result) {
  RayCandidates candidates(from, to, result);
  world.getBroadphase()->rayTest(from, to, candidates);
}

// The wheels' suspension rays; remembers what each wheel stands on.
class WheelRaycaster : public btVehicleRaycaster {
 public:
  WheelRaycaster(btDynamicsWorld& world, BodyRec& owner) : world_(world), owner_(owner) {}
  void* castRay(const btVector3& from, const btVector3& fullTo, btVehicleRaycasterResult& result) override {
    // A wheel of absurd size would cast a ray no broadphase walk ever finishes: it is cut short.
    constexpr btScalar kMaxRayLength = 1000;
    const btScalar length = (fullTo - from).length();
    const btScalar kept = std::isfinite(length) && length > kMaxRayLength ? kMaxRayLength / length : 1;
    const btVector3 to = kept < 1 ? from + (fullTo - from) * kept : fullTo;
    SolidRayCallback ray(from, to, owner_.body.get());
    CastRay(world_, from, to, ray);
    const btCollisionObject* hit = ray.hasHit() ? ray.m_collisionObject : nullptr;
    if (hit) {
      result.m_hitPointInWorld = ray.m_hitPointWorld;
      result.m_hitNormalInWorld = ray.m_hitNormalWorld.normalized();
      result.m_distFraction = ray.m_closestHitFraction * kept;
    }
    // The vehicle casts from each wheel's mount in turn: find which wheel this is.
    for (int i = 0; owner_.vehicle && i < owner_.vehicle->getNumWheels(); ++i)
      if (&owner_.vehicle->getWheelInfo(i).m_raycastInfo.m_hardPointWS == &from) owner_.wheelGround[size_t(i)] = hit;
    return const_cast<btCollisionObject*>(hit);
  }

 private:
  btDynamicsWorld& world_;
  BodyRec& owner_;
};

// Which pairs the broadphase hands on: trigger against something with a body, or solids where
// one is dynamic; never a trigger against its own body.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    const Entry* a = EntryOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Entry* b = EntryOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    if (!a || !b) return true;
    if (a->trigger && b->trigger) return false;
    if (a->trigger || b->trigger) return (a->body || b->body) && a->body != b->body;
    return a->dynamic || b->dynamic;
  }
};

std::vector<std::pair<const engine::Engine*, World*>>& Installed() {
  static std::vector<std::pair<const engine::Engine*, World*>> installed;
  return installed;
}

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

}  // namespace

struct World::Impl {
  explicit Impl(engine::Engine& e) : engine(e) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    world.setForceUpdateAllAabbs(false);  // static colliders are refreshed when they move
  }
  ~Impl();

  // --- structure -----------------------------------------------------------------------
  BodyRec* OwnerOf(const GameObject* o) const;
  void Refresh();
  void Rebuild(BodyRec& b);
  void Configure(BodyRec& b);
  void AddToWorld(BodyRec& b);
  void RemoveFromWorld(BodyRec& b);
  void BuildVehicle(BodyRec& b, const Pose& bodyPose);
  VolumeRec* CreateVolume(Collider* c, BodyRec* owner);
  void DestroyVolume(VolumeRec* v);
  void RemoveBody(Rigidbody* rb);
  BodyRec* Find(const Rigidbody* rb) const;
  void Connect();
  void Disconnect(JointRec& j);
  void Unlink(const BodyRec& b);

  // --- the step --------------------------------------------------------------------------
  void PreStep(float dt);
  void ApplyWheels(BodyRec& b, float dt);
  void ApplyForces();
  void PostStep(float dt);
  void ScanContacts();

  // --- contacts -------------------------------------------------------------------------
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
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

  // Enabled components, in the order they were enabled (which keeps runs repeatable).
  std::vector<Rigidbody*> rigidbodies;
  std::vector<Collider*> colliders;
  std::vector<WheelCollider*> wheels;

  std::vector<std::unique_ptr<BodyRec>> bodies;
  std::unordered_map<const Rigidbody*, BodyRec*> bodyOf;
  std::vector<std::unique_ptr<VolumeRec>> volumes;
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

World::Impl::~Impl() {
  for (auto& b : bodies) RemoveFromWorld(*b);
  for (auto& v : volumes)
    if (v->object) world.removeCollisionObject(v->object.get());
  for (WheelCollider* w : wheels) w->simulated_ = false;
}

// --- structure ---------------------------------------------------------------------------

BodyRec* World::Impl::OwnerOf(const GameObject* o) const {
  for (; o; o = o->parent()) {
    auto* rb = o->GetComponent<Rigidbody>();
    if (!rb) continue;
    auto it = bodyOf.find(rb);
    if (it != bodyOf.end()) return it->second;
  }
  return nullptr;
}

void World::Impl::Refresh() {
  if (!dirty) return;
  dirty = false;
  for (Rigidbody* rb : rigidbodies) {
    if (bodyOf.count(rb)) continue;
    auto b = std::make_unique<BodyRec>();
    b->rb = rb;
    bodyOf[rb] = b.get();
    bodies.push_back(std::move(b));
  }
  for (Collider* c : colliders) {
    BodyRec* owner = OwnerOf(c->gameObject());
    Placement& p = placement[c];
    if (owner && !c->isTrigger) {
      if (p.volume) DestroyVolume(std::exchange(p.volume, nullptr));
      if (p.body != owner) {
        if (p.body) {
          EraseValue(p.body->solids, c);
          p.body->dirty = true;
        }
        owner->solids.push_back(c);
        owner->dirty = true;
        p.body = owner;
      }
      continue;
    }
    if (p.body) {
      EraseValue(p.body->solids, c);
      p.body->dirty = true;
      p.body = nullptr;
    }
    if (p.volume && (p.volume->entry.body != owner || p.volume->entry.trigger != c->isTrigger))
      DestroyVolume(std::exchange(p.volume, nullptr));
    if (!p.volume) p.volume = CreateVolume(c, owner);
  }
  for (WheelCollider* w : wheels) {
    BodyRec* owner = OwnerOf(w->gameObject());
    BodyRec*& current = wheelOwner[w];
    if (current == owner) continue;
    if (current) {
      EraseValue(current->wheels, w);
      current->dirty = true;
    }
    if (owner) {
      owner->wheels.push_back(w);
      owner->dirty = true;
    }
    current = owner;
  }
  for (auto& b : bodies)
    if (b->dirty) Rebuild(*b);
  Connect();
}

void World::Impl::Rebuild(BodyRec& b) {
  RemoveFromWorld(b);
  GameObject& obj = *b.rb->gameObject();
  Pose objectPose = ObjectPose(obj);
  Vec3 worldCom = Vec3(obj.transform.localToWorld() * engine::Vec4(b.rb->centerOfMass, 1));
  b.comOffset = glm::inverse(objectPose.rotation) * (worldCom - objectPose.position);
  Pose bodyPose = b.BodyPose(objectPose);
  btTransform toBody = ToBt(bodyPose).inverse();

  auto compound = std::make_unique<btCompoundShape>();
  std::vector<std::unique_ptr<BuiltShape>> parts;
  for (Collider* c : b.solids) {
    ShapeSpec shape;
    c->Describe(LossyScale(*c->gameObject()), shape);
    auto part = BuildShape(shape, true);
    if (!part->shape) continue;
    compound->addChildShape(toBody * ToBt(ColliderPose(*c)) * part->offset, part->shape.get());
    parts.push_back(std::move(part));
  }
  if (!b.body) {
    btRigidBody::btRigidBodyConstructionInfo info(1, nullptr, compound.get());
    b.body = std::make_unique<btRigidBody>(info);
    b.body->setUserPointer(&b.entry);
    b.body->setLinearVelocity(ToBt(b.rb->velocity));
    b.body->setAngularVelocity(ToBt(b.rb->angularVelocity));
  } else {
    b.body->setCollisionShape(compound.get());
  }
  b.compound = std::move(compound);
  b.parts = std::move(parts);
  if (!b.solids.empty()) {
    b.body->setFriction(b.solids.front()->friction);
    b.body->setRestitution(b.solids.front()->bounciness);
  }
  b.body->setWorldTransform(ToBt(bodyPose));
  b.body->setInterpolationWorldTransform(ToBt(bodyPose));
  b.written = objectPose;
  b.entry.object = &obj;
  b.entry.body = &b;
  b.entry.trigger = false;
  BuildVehicle(b, bodyPose);
  Configure(b);
  AddToWorld(b);
  b.dirty = false;
}

void World::Impl::BuildVehicle(BodyRec& b, const Pose& bodyPose) {
  for (WheelCollider* w : b.vehicleWheels)
    if (w) w->simulated_ = false;
  b.vehicle.reset();
  b.raycaster.reset();
  b.vehicleWheels.clear();
  b.wheelGround.clear();
  if (b.wheels.empty()) return;
  b.raycaster = std::make_unique<WheelRaycaster>(world, b);
  btRaycastVehicle::btVehicleTuning tuning;
  b.vehicle = std::make_unique<btRaycastVehicle>(tuning, b.body.get(), b.raycaster.get());
  b.vehicle->setCoordinateSystem(0, 1, 2);
  btTransform toBody = ToBt(bodyPose).inverse();
  for (WheelCollider* w : b.wheels) {
    btVector3 mount = toBody * ToBt(w->transform()->position());
    // Axle along -x makes Bullet's forward (up × axle) the body's +z.
    b.vehicle->addWheel(mount, btVector3(0, -1, 0), btVector3(-1, 0, 0), w->suspensionDistance, w->radius, tuning,
                        mount.z() > 0);
    b.vehicleWheels.push_back(w);
    w->simulated_ = true;
  }
  b.wheelGround.assign(b.vehicleWheels.size(), nullptr);
  b.vehicle->resetSuspension();
}

// Applies the Rigidbody's motion settings to a body that is out of the world.
void World::Impl::Configure(BodyRec& b) {
  Rigidbody& rb = *b.rb;
  btRigidBody& body = *b.body;
  b.kinematic = rb.isKinematic;
  b.mass = rb.mass;
  b.gravity = rb.useGravity;
  b.constraints = rb.constraints;
  b.drag = rb.drag;
  b.angularDrag = rb.angularDrag;
  b.entry.dynamic = !b.kinematic;

  int flags = body.getCollisionFlags() & ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
  if (b.kinematic) {
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    float mass = std::max(rb.mass, 1e-3f);
    btVector3 inertia(0, 0, 0);
    if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
    else inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a body without shapes spins like a small ball
    body.setCollisionFlags(flags);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    body.forceActivationState(b.vehicle ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
  int bflags = body.getFlags();
  body.setFlags(rb.useGravity ? bflags & ~BT_DISABLE_WORLD_GRAVITY : bflags | BT_DISABLE_WORLD_GRAVITY);
  auto axis = [&](int bit) { return (rb.constraints & bit) ? 0.0f : 1.0f; };
  body.setLinearFactor(btVector3(axis(FreezePositionX), axis(FreezePositionY), axis(FreezePositionZ)));
  body.setAngularFactor(btVector3(axis(FreezeRotationX), axis(FreezeRotationY), axis(FreezeRotationZ)));
  body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
  body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
  // Damping per second as a fraction kept per second: exp(-drag) of the speed survives a second.
  body.setDamping(1 - std::exp(-std::max(rb.drag, 0.0f)), 1 - std::exp(-std::max(rb.angularDrag, 0.0f)));
}

void World::Impl::AddToWorld(BodyRec& b) {
  if (b.inWorld) return;
  world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  if (!b.gravity) b.body->setGravity(btVector3(0, 0, 0));
  b.inWorld = true;
  // A kinematic body carries its wheels without simulating them.
  if (b.vehicle && !b.kinematic) {
    world.addAction(b.vehicle.get());
    b.vehicleInWorld = true;
  }
}

void World::Impl::RemoveFromWorld(BodyRec& b) {
  Unlink(b);
  if (b.vehicleInWorld) world.removeAction(b.vehicle.get());
  b.vehicleInWorld = false;
  if (b.inWorld) world.removeRigidBody(b.body.get());
  b.inWorld = false;
}

VolumeRec* World::Impl::CreateVolume(Collider* c, BodyRec* owner) {
  auto v = std::make_unique<VolumeRec>();
  v->collider = c;
  v->entry = {c->gameObject(), owner, c->isTrigger, false};
  ShapeSpec shape;
  c->Describe(LossyScale(*c->gameObject()), shape);
  v->shape = BuildShape(shape, false);
  v->pose = ColliderPose(*c);
  v->placed.Record(c->gameObject());
  if (v->shape->shape) {
    v->object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *v->object;
    o.setCollisionShape(v->shape->shape.get());
    o.setUserPointer(&v->entry);
    o.setWorldTransform(ToBt(v->pose) * v->shape->offset);
    o.setFriction(c->friction);
    o.setRestitution(c->bounciness);
    int flags = o.getCollisionFlags();
    if (c->isTrigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (owner) flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    o.setCollisionFlags(flags);
    world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Unmoving volumes sleep, so the broadphase skips them until they are moved.
    o.forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  }
  VolumeRec* raw = v.get();
  volumes.push_back(std::move(v));
  return raw;
}

void World::Impl::DestroyVolume(VolumeRec* v) {
  const btCollisionObject* object = v->object.get();
  if (object) world.removeCollisionObject(v->object.get());
  auto it = std::find_if(volumes.begin(), volumes.end(), [&](const auto& p) { return p.get() == v; });
  if (it != volumes.end()) volumes.erase(it);  // frees V and its object
  if (object) DropPairs(object);
}

void World::Impl::RemoveBody(Rigidbody* rb) {
  auto found = bodyOf.find(rb);
  if (found == bodyOf.end()) return;
  BodyRec* b = found->second;
  bodyOf.erase(found);
  for (Collider* c : b->solids) placement[c].body = nullptr;
  for (WheelCollider* w : b->wheels) wheelOwner[w] = nullptr;
  for (WheelCollider* w : b->vehicleWheels)
    if (w) w->simulated_ = false;
  std::vector<VolumeRec*> carried;
  for (auto& v : volumes)
    if (v->entry.body == b) carried.push_back(v.get());
  RemoveFromWorld(*b);
  const btCollisionObject* object = b->body.get();
  auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& p) { return p.get() == b; });
  std::unique_ptr<BodyRec> hold = std::move(*it);
  bodies.erase(it);
  dirty = true;
  // Volumes that moved with the body are made again as they now stand.
  for (VolumeRec* v : carried) {
    placement[v->collider].volume = nullptr;
    DestroyVolume(v);
  }
  hold.reset();
  if (object) DropPairs(object);
}

BodyRec* World::Impl::Find(const Rigidbody* rb) const {
  auto it = rb ? bodyOf.find(rb) : bodyOf.end();
  return it == bodyOf.end() ? nullptr : it->second;
}

// Makes the constraints of joints whose bodies are both in the world, remaking changed ones.
void World::Impl::Connect() {
  for (JointRec& j : joints) {
    Joint& joint = *j.joint;
    if (j.constraint && j.Stale()) Disconnect(j);
    if (j.constraint || joint.broken) continue;
    BodyRec* a = Find(joint.gameObject()->GetComponent<Rigidbody>());
    BodyRec* b = Find(joint.connectedBody);
    if (!a || !b || a == b || !a->inWorld || !b->inWorld) continue;
    // Bullet's pivots are in the bodies' frames, centred on their centres of mass.
    j.constraint = std::make_unique<btPoint2PointConstraint>(*a->body, *b->body, ToBt(joint.anchor - a->comOffset),
                                                             ToBt(joint.connectedAnchor - b->comOffset));
    if (joint.breakForce > 0) j.constraint->setBreakingImpulseThreshold(joint.breakForce * stepTime);
    world.addConstraint(j.constraint.get(), !joint.enableCollision);
    j.a = a;
    j.b = b;
    j.connected = joint.connectedBody;
    j.anchor = joint.anchor;
    j.connectedAnchor = joint.connectedAnchor;
    j.collide = joint.enableCollision;
    j.breakForce = joint.breakForce;
    joint.connected = true;
    a->body->activate(true);
    b->body->activate(true);
  }
}

void World::Impl::Disconnect(JointRec& j) {
  if (!j.constraint) return;
  world.removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.a = j.b = nullptr;
  j.joint->connected = false;
}

// Drops the constraints on B; Bullet must never step a constraint whose body has left the world.
void World::Impl::Unlink(const BodyRec& b) {
  for (JointRec& j : joints)
    if (j.a == &b || j.b == &b) Disconnect(j);
}

// --- the step ------------------------------------------------------------------------------

void World::Impl::PreStep(float dt) {
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    Rigidbody& rb = *b.rb;
    if (rb.isKinematic != b.kinematic || rb.mass != b.mass || rb.useGravity != b.gravity ||
        rb.constraints != b.constraints || rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
      bool becameKinematic = rb.isKinematic && !b.kinematic;
      RemoveFromWorld(b);
      Configure(b);
      AddToWorld(b);
      // No push from the jump to wherever the body was put when it stopped being dynamic.
      if (becameKinematic) b.body->setInterpolationWorldTransform(ToBt(b.BodyPose(ObjectPose(*rb.gameObject()))));
    }
    btRigidBody& body = *b.body;
    Pose now = ObjectPose(*rb.gameObject());
    if (b.kinematic) {
      body.setWorldTransform(ToBt(b.BodyPose(now)));
    } else {
      if (Moved(now, b.written)) {
        body.setWorldTransform(ToBt(b.BodyPose(now)));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body.activate(true);
      }
      if (rb.velocity != b.writtenVelocity) {
        body.setLinearVelocity(ToBt(rb.velocity) * body.getLinearFactor());
        body.activate(true);
      }
      if (rb.angularVelocity != b.writtenAngular) {
        body.setAngularVelocity(ToBt(rb.angularVelocity) * body.getAngularFactor());
        body.activate(true);
      }
      if (rb.wakeRequested_ || rb.pendingForce_ != Vec3(0) || rb.pendingTorque_ != Vec3(0)) body.activate(true);
    }
    rb.wakeRequested_ = false;
    if (b.vehicle) ApplyWheels(b, dt);
  }
  Connect();
  // Bullet wakes bodies through contacts only: a sleeping body on a joint wakes when its partner
  // is an awake dynamic body or a kinematic one that is being moved.
  auto stirs = [](const BodyRec& b) {
    const btRigidBody& body = *b.body;
    if (!b.kinematic) return body.isActive();
    const btTransform& now = body.getWorldTransform();
    const btTransform& before = body.getInterpolationWorldTransform();
    return now.getOrigin() != before.getOrigin() || now.getRotation() != before.getRotation();
  };
  for (JointRec& j : joints) {
    if (!j.constraint) continue;
    if (!j.a->body->isActive() && stirs(*j.b)) j.a->body->activate();
    if (!j.b->body->isActive() && stirs(*j.a)) j.b->body->activate();
  }
  for (auto& v : volumes) {
    if (!v->object || v->placed.Matches(v->collider->gameObject())) continue;
    v->placed.Record(v->collider->gameObject());
    Pose now = ColliderPose(*v->collider);
    if (!Moved(now, v->pose)) continue;
    v->pose = now;
    v->object->setWorldTransform(ToBt(now) * v->shape->offset);
    world.updateSingleAabb(v->object.get());
  }
}

void World::Impl::ApplyWheels(BodyRec& b, float dt) {
  float mass = std::max(b.rb->mass, 1e-3f);
  for (size_t i = 0; i < b.vehicleWheels.size(); ++i) {
    WheelCollider* w = b.vehicleWheels[i];
    if (!w) continue;
    btWheelInfo& info = b.vehicle->getWheelInfo(int(i));
    float radius = std::max(w->radius, 0.01f);
    float travel = std::max(w->suspensionDistance, 0.0f);
    info.m_wheelsRadius = radius;
    info.m_suspensionRestLength1 = travel;
    info.m_maxSuspensionTravelCm = travel * 100;
    // Bullet counts suspension forces per unit of body mass.
    info.m_suspensionStiffness = w->suspensionSpring / mass;
    info.m_wheelsDampingCompression = w->suspensionDamper / mass;
    info.m_wheelsDampingRelaxation = w->suspensionDamper / mass;
    info.m_maxSuspensionForce = mass * 100;
    info.m_frictionSlip = std::max(w->grip, 0.0f);
    info.m_rollInfluence = w->rollInfluence;
    info.m_steering = w->steerAngle * kPi / 180;
    float brake = std::max(w->brakeTorque, 0.0f);
    // Bullet's brake is the largest rolling impulse per step; it has no effect while a motor force is set.
    info.m_engineForce = brake > 0 ? 0 : w->motorTorque / radius;
    info.m_brake = brake / radius * dt;
  }
}

void World::Impl::ApplyForces() {
  for (auto& b : bodies) {
    if (b->kinematic) continue;
    Rigidbody& rb = *b->rb;
    if (rb.pendingForce_ != Vec3(0)) b->body->applyCentralForce(ToBt(rb.pendingForce_));
    if (rb.pendingTorque_ != Vec3(0)) b->body->applyTorque(ToBt(rb.pendingTorque_));
  }
}

void World::Impl::PostStep(float dt) {
  for (JointRec& j : joints) {
    if (!j.constraint || j.constraint->isEnabled()) continue;
    j.joint->broken = true;
    Disconnect(j);
  }
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    Rigidbody& rb = *b.rb;
    rb.pendingForce_ = Vec3(0);
    rb.pendingTorque_ = Vec3(0);
    btRigidBody& body = *b.body;
    GameObject& obj = *rb.gameObject();
    if (!b.kinematic && body.isActive()) {
      const btTransform& t = body.getWorldTransform();
      Quat rotation = FromBt(t.getRotation());
      obj.transform.SetPosition(FromBt(t.getOrigin()) - rotation * b.comOffset);
      obj.transform.SetRotation(rotation);
      b.written = ObjectPose(obj);
    }
    rb.velocity = b.writtenVelocity = FromBt(body.getLinearVelocity());
    rb.angularVelocity = b.writtenAngular = FromBt(body.getAngularVelocity());
    rb.sleeping = !b.kinematic && !body.isActive();
    if (!b.vehicleInWorld) continue;
    for (size_t i = 0; i < b.vehicleWheels.size(); ++i) {
      WheelCollider* w = b.vehicleWheels[i];
      if (!w) continue;
      const btWheelInfo& info = b.vehicle->getWheelInfo(int(i));
      const Entry* ground = EntryOf(b.wheelGround[i]);
      w->isGrounded = info.m_raycastInfo.m_isInContact;  // read first: posing the wheel clears it
      w->groundObject = w->isGrounded && ground ? ground->object : nullptr;
      w->hitPoint = FromBt(info.m_raycastInfo.m_contactPointWS);
      w->hitNormal = FromBt(info.m_raycastInfo.m_contactNormalWS);
      w->suspensionLength = info.m_raycastInfo.m_suspensionLength;
      w->rpm = info.m_deltaRotation / dt * 60 / (2 * kPi);
      b.vehicle->updateWheelTransform(int(i), false);
      w->wheelPosition = FromBt(info.m_worldTransform.getOrigin());
      w->wheelRotation = FromBt(info.m_worldTransform.getRotation());
    }
  }
}

void World::Impl::Acquire(const Tracked& t) {
  ObjectPair key = KeyOf(t);
  int& n = (t.trigger ? triggerCount : touchCount)[key];
  if (++n != 1) return;
  if (t.trigger) engine.contacts.QueueEnter(*t.first, *t.second);
  else engine.contacts.QueueCollide(*t.first, *t.second);
}

void World::Impl::Release(const Tracked& t) {
  auto& counts = t.trigger ? triggerCount : touchCount;
  auto it = counts.find(KeyOf(t));
  if (it == counts.end() || --it->second > 0) return;
  counts.erase(it);
  if (t.trigger) engine.contacts.QueueExit(*t.first, *t.second);
}

void World::Impl::ScanContacts() {
  for (Tracked& t : tracked) t.seen = false;
  auto find = [&](const btCollisionObject* a, const btCollisionObject* b, bool wheel) -> Tracked* {
    for (Tracked& t : tracked)
      if (t.wheel == wheel && ((t.a == a && t.b == b) || (t.a == b && t.b == a))) return &t;
    return nullptr;
  };
  std::vector<Tracked> fresh;
  for (int i = 0, n = dispatcher.getNumManifolds(); i < n; ++i) {
    const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
    if (m->getNumContacts() == 0) continue;
    const btCollisionObject* a = m->getBody0();
    const btCollisionObject* b = m->getBody1();
    const Entry* ea = EntryOf(a);
    const Entry* eb = EntryOf(b);
    if (!ea || !eb || (ea->trigger && eb->trigger)) continue;
    bool trigger = ea->trigger || eb->trigger;
    if (Tracked* t = find(a, b, false)) {
      t->seen = true;
      continue;
    }
    float closest = m->getContactPoint(0).getDistance();
    for (int p = 1; p < m->getNumContacts(); ++p) closest = std::min(closest, m->getContactPoint(p).getDistance());
    if (closest > (trigger ? 0.0f : kTouchDistance)) continue;
    if (trigger) {
      const Entry* volume = ea->trigger ? ea : eb;
      const Entry* other = ea->trigger ? eb : ea;
      fresh.push_back({a, b, false, true, other->object, volume->object, true});
    } else {
      if (!ea->dynamic && !eb->dynamic) continue;
      fresh.push_back({a, b, false, false, ea->object, eb->object, true});
    }
  }
  for (auto& bp : bodies) {
    if (!bp->vehicleInWorld) continue;
    for (const btCollisionObject* g : bp->wheelGround) {
      const Entry* ground = EntryOf(g);
      if (!ground) continue;
      if (Tracked* t = find(bp->body.get(), g, true)) {
        t->seen = true;
        continue;
      }
      bool known = std::any_of(fresh.begin(), fresh.end(), [&](const Tracked& f) { return f.wheel && f.b == g && f.a == bp->body.get(); });
      if (!known) fresh.push_back({bp->body.get(), g, true, false, bp->entry.object, ground->object, true});
    }
  }
  std::vector<Tracked> ended;
  std::erase_if(tracked, [&](const Tracked& t) {
    if (t.seen) return false;
    ended.push_back(t);
    return true;
  });
  for (const Tracked& t : ended) Release(t);
  for (const Tracked& t : fresh) {
    tracked.push_back(t);
    Acquire(t);
  }
}

// Ends the pairs of a collision object that is gone; the contact model delivers the exits after
// the next step, and drops those whose contact ended already when the object was hidden.
void World::Impl::DropPairs(const btCollisionObject* o) {
  std::vector<Tracked> ended;
  std::erase_if(tracked, [&](const Tracked& t) {
    if (t.a != o && t.b != o) return false;
    ended.push_back(t);
    return true;
  });
  for (const Tracked& t : ended) Release(t);
  for (auto& b : bodies) std::replace(b->wheelGround.begin(), b->wheelGround.end(), o, static_cast<const btCollisionObject*>(nullptr));
}

// --- World -------------------------------------------------------------------------------------

World::World(engine::Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

std::unique_ptr<World> World::Install(engine::Engine& engine) {
  std::unique_ptr<World> w(new World(engine));
  engine.AddHook(w.get());
  Installed().emplace_back(&engine, w.get());
  for (engine::Component* c : engine.AllComponents()) {
    if (!c->isActiveAndEnabled()) continue;
    if (auto* rb = dynamic_cast<Rigidbody*>(c)) w->Attach(rb);
    else if (auto* col = dynamic_cast<Collider*>(c)) w->Attach(col);
    else if (auto* wheel = dynamic_cast<WheelCollider*>(c)) w->Attach(wheel);
    else if (auto* joint = dynamic_cast<Joint*>(c)) w->Attach(joint);
  }
  return w;
}

World* World::Of(const engine::Engine& engine) {
  for (const auto& [e, w] : Installed())
    if (e == &engine) return w;
  return nullptr;
}

World::~World() {
  impl_->engine.RemoveHook(this);
  std::erase_if(Installed(), [&](const auto& p) { return p.second == this; });
}

Vec3 World::gravity() const { return FromBt(impl_->world.getGravity()); }

void World::SetGravity(Vec3 g) {
  impl_->world.setGravity(ToBt(g));
  for (auto& b : impl_->bodies)
    if (b->inWorld && !b->gravity) b->body->setGravity(btVector3(0, 0, 0));
}

bool World::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) {
  impl_->Refresh();
  if (glm::length(direction) < 1e-6f || maxDistance <= 0) return false;
  Vec3 dir = glm::normalize(direction);
  btVector3 from = ToBt(origin), to = ToBt(origin + dir * maxDistance);
  SolidRayCallback ray(from, to, nullptr);
  CastRay(impl_->world, from, to, ray);
  if (!ray.hasHit()) return false;
  const Entry* e = EntryOf(ray.m_collisionObject);
  hit.object = e ? e->object : nullptr;
  hit.point = FromBt(ray.m_hitPointWorld);
  hit.normal = FromBt(ray.m_hitNormalWorld.normalized());
  hit.distance = ray.m_closestHitFraction * maxDistance;
  return true;
}

size_t World::bodyCount() const { return impl_->bodies.size(); }

size_t World::collisionObjectCount() const { return size_t(impl_->world.getNumCollisionObjects()); }

size_t World::trackedContacts() const { return impl_->triggerCount.size() + impl_->touchCount.size(); }

size_t World::constraintCount() const { return size_t(impl_->world.getNumConstraints()); }

void World::BeforeFrame() { impl_->Refresh(); }

void World::PhysicsStep(float dt) {
  Impl& m = *impl_;
  int n = std::max(substeps, 1);
  float h = dt / float(n);
  m.stepTime = h;
  m.Refresh();
  m.PreStep(h);
  for (int i = 0; i < n; ++i) {
    m.ApplyForces();
    m.world.stepSimulation(h, 0);
  }
  m.PostStep(h);
  m.ScanContacts();
}

void World::Attach(Rigidbody* body) {
  if (std::find(impl_->rigidbodies.begin(), impl_->rigidbodies.end(), body) == impl_->rigidbodies.end())
    impl_->rigidbodies.push_back(body);
  impl_->dirty = true;
}

void World::Detach(Rigidbody* body) {
  EraseValue(impl_->rigidbodies, body);
  impl_->RemoveBody(body);
}

void World::Attach(Collider* collider) {
  if (std::find(impl_->colliders.begin(), impl_->colliders.end(), collider) == impl_->colliders.end())
    impl_->colliders.push_back(collider);
  impl_->dirty = true;
}

void World::Detach(Collider* collider) {
  Impl& m = *impl_;
  EraseValue(m.colliders, collider);
  auto it = m.placement.find(collider);
  if (it == m.placement.end()) return;
  Impl::Placement p = it->second;
  m.placement.erase(it);
  if (p.body) {
    EraseValue(p.body->solids, collider);
    p.body->dirty = true;
    m.dirty = true;
  }
  if (p.volume) m.DestroyVolume(p.volume);
}

void World::Attach(WheelCollider* wheel) {
  if (std::find(impl_->wheels.begin(), impl_->wheels.end(), wheel) == impl_->wheels.end()) impl_->wheels.push_back(wheel);
  impl_->dirty = true;
}

void World::Detach(WheelCollider* wheel) {
  Impl& m = *impl_;
  EraseValue(m.wheels, wheel);
  wheel->simulated_ = false;
  wheel->isGrounded = false;
  wheel->groundObject = nullptr;
  auto it = m.wheelOwner.find(wheel);
  if (it == m.wheelOwner.end()) return;
  BodyRec* owner = it->second;
  m.wheelOwner.erase(it);
  if (!owner) return;
  EraseValue(owner->wheels, wheel);
  std::replace(owner->vehicleWheels.begin(), owner->vehicleWheels.end(), wheel, static_cast<WheelCollider*>(nullptr));
  owner->dirty = true;
  m.dirty = true;
}

void World::Attach(Joint* joint) {
  Impl& m = *impl_;
  if (std::none_of(m.joints.begin(), m.joints.end(), [&](const JointRec& j) { return j.joint == joint; }))
    m.joints.push_back(JointRec{joint});
  m.dirty = true;
}

void World::Detach(Joint* joint) {
  Impl& m = *impl_;
  auto it = std::find_if(m.joints.begin(), m.joints.end(), [&](const JointRec& j) { return j.joint == joint; });
  if (it == m.joints.end()) return;
  m.Disconnect(*it);
  m.joints.erase(it);
}

}  // namespace physics
