// The physics world's public face: installing it, the components joining and leaving, the step and rays.
#include "platform/physics/world.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/physics/collider.h"
#include "platform/physics/exact_ray.h"
#include "platform/physics/joint.h"
#include "platform/physics/raycast_vehicle.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/world_impl.h"

namespace physics {
namespace {

// Holds plain pointers and owns neither side; each world erases its own entry when it is
// destroyed, so Of cannot return a dead one.
std::vector<std::pair<const engine::Engine*, World*>>& Installed() {
  static std::vector<std::pair<const engine::Engine*, World*>> installed;
  return installed;
}

}  // namespace

World::Impl::~Impl() {
  for (auto& b : bodies) RemoveFromWorld(*b);
  for (auto& v : volumes) {
    if (v->object) world.removeCollisionObject(v->object.get());
    if (!v->entry.body) v->entry.object->transform.UnwatchChanges();
  }
  // Settling clears poseFrom_, so a wheel that outlives the world keeps no pointer to a vehicle;
  // with simulated_ off, GetWorldPose answers from the mount again.
  for (WheelCollider* w : wheels) {
    w->SettlePose();
    w->simulated_ = false;
  }
}

World::World(engine::Engine& engine) : impl_(std::make_unique<Impl>(engine)) {}

std::unique_ptr<World> World::Install(engine::Engine& engine) {
  std::unique_ptr<World> w(new World(engine));
  engine.AddHook(w.get());
  Installed().emplace_back(&engine, w.get());
  // Components enabled before this point found no world through Of, so they are picked up here;
  // later ones attach themselves.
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

// This body runs before impl_ is destroyed, so the engine's hook and the registry entry are gone
// by the time the bodies and volumes are torn down.
World::~World() {
  impl_->engine.RemoveHook(this);
  std::erase_if(Installed(), [&](const auto& p) { return p.second == this; });
}

Vec3 World::gravity() const { return FromBt(impl_->world.getGravity()); }

void World::SetGravity(Vec3 g) {
  impl_->world.setGravity(ToBt(g));
  // Bullet's setGravity also overwrites the gravity of bodies already in the world, so those with
  // gravity switched off must be set back to zero.
  for (auto& b : impl_->bodies)
    if (b->inWorld && !b->gravity) b->body->setGravity(btVector3(0, 0, 0));
}

bool World::Raycast(Vec3 origin, Vec3 direction, float maxDistance, RaycastHit& hit) {
  // Attached or changed components may still be waiting as dirty, so the world is brought up to
  // date before the ray is cast.
  impl_->Refresh();
  // A direction this short cannot be normalised reliably; on this and every other false return,
  // hit is left untouched.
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
  // The fraction runs along the whole ray, so 0.25 of a maxDistance of 20 is a distance of 5.
  hit.distance = ray.m_closestHitFraction * maxDistance;
  return true;
}

size_t World::bodyCount() const { return impl_->bodies.size(); }

size_t World::collisionObjectCount() const { return size_t(impl_->world.getNumCollisionObjects()); }

size_t World::trackedContacts() const { return impl_->triggerCount.size() + impl_->touchCount.size(); }

size_t World::constraintCount() const { return size_t(impl_->world.getNumConstraints()); }

void World::BeforeFrame() { impl_->Refresh(); }

// Splits dt into equal substeps, with a count below 1 taken as 1: dt 0.02 and 4 substeps give h =
// 0.005. PreStep, PostStep and the contact scan run once per call, so contacts are read only after
// the last substep.
void World::PhysicsStep(float dt) {
  Impl& m = *impl_;
  int n = std::max(substeps, 1);
  float h = dt / float(n);
  m.stepTime = h;
  m.Refresh();
  m.PreStep(h);
  for (int i = 0; i < n; ++i) {
    // Bullet clears the accumulated forces at the end of stepSimulation, so they are applied again
    // for each substep; the 0 makes it advance by exactly h, without its own fixed-step splitting.
    m.ApplyForces();
    m.world.stepSimulation(h, 0);
  }
  m.PostStep(h);
  m.ScanContacts();
}

// Only lists the component, once however often it is attached, and marks the world dirty; no
// Bullet body is made here.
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
  // Attach keeps it once; a scene going away detaches its colliders first to last, so the search is short.
  if (auto at = std::find(m.colliders.begin(), m.colliders.end(), collider); at != m.colliders.end())
    m.colliders.erase(at);
  auto it = m.placement.find(collider);
  if (it == m.placement.end()) return;
  // Copied because erasing the entry invalidates the iterator, while the body and volume are still
  // needed below.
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
  // Must come before the vehicle is changed, as a pending pose is still read from it.
  wheel->SettlePose();
  wheel->simulated_ = false;
  wheel->isGrounded = false;
  wheel->groundObject = nullptr;
  auto it = m.wheelOwner.find(wheel);
  if (it == m.wheelOwner.end()) return;
  BodyRec* owner = it->second;
  m.wheelOwner.erase(it);
  // A wheel can be recorded with no owning body; then there is no vehicle to update.
  if (!owner) return;
  EraseValue(owner->wheels, wheel);
  // The slot is nulled, not erased, so the other wheels keep their indices: [A, B, C] without B
  // becomes [A, null, C].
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
  // Disconnect works on the record, so it has to run before the erase destroys it.
  m.Disconnect(*it);
  m.joints.erase(it);
}

}  // namespace physics
