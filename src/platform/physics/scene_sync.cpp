// Scene-to-Bullet sync: bodies, volumes and joints kept as the scene stands, read before each step, written after.
#include "platform/physics/scene_sync.h"

#include <cmath>
#include <utility>

#include "platform/physics/collider.h"
#include "platform/physics/joint.h"
#include "platform/physics/raycast_vehicle.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"
#include "platform/physics/world_impl.h"

namespace physics {

// Climbs from O itself through its parents to the nearest Rigidbody that has a record. One without
// a record is passed over, so its colliders fall to the next body above, or to none.
BodyRec* World::Impl::OwnerOf(const GameObject* o) const {
  for (; o; o = o->parent()) {
    auto* rb = o->GetComponent<Rigidbody>();
    if (!rb) continue;
    auto it = bodyOf.find(rb);
    if (it != bodyOf.end()) return it->second;
  }
  return nullptr;
}

// Brings records in line with the scene after a change. Bodies get their records first because
// OwnerOf finds only recorded ones; colliders and wheels are then dealt out, changed bodies
// rebuilt, and joints made last, since they need both bodies in the world.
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
    // A solid collider under a body becomes part of that body's compound. Triggers, and colliders
    // with no body above them, get a collision object of their own further down.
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
    // Owner and trigger flag are fixed when a volume is made, so a change in either means making
    // it again.
    if (p.volume && (p.volume->entry.body != owner || p.volume->entry.trigger != c->isTrigger))
      DestroyVolume(std::exchange(p.volume, nullptr));
    if (!p.volume) p.volume = CreateVolume(c, owner);
  }
  for (WheelCollider* w : wheels) {
    BodyRec* owner = OwnerOf(w->gameObject());
    // A reference into the map: assigning to it below records the new owner. A wheel seen for the
    // first time starts with null.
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
  // Waits until all the lists are settled, so a body that gained several colliders is rebuilt
  // once.
  for (auto& b : bodies)
    if (b->dirty) Rebuild(*b);
  Connect();
}

// Builds the compound, vehicle and settings afresh but keeps an existing btRigidBody, and with it
// the body's velocity. Everything is done with the body out of the world; RemoveFromWorld also
// drops its joints, which a later Connect makes again.
void World::Impl::Rebuild(BodyRec& b) {
  RemoveFromWorld(b);
  GameObject& obj = *b.rb->gameObject();
  Pose objectPose = ObjectPose(obj);
  // The centre of mass takes the object's scale but is kept as an unscaled offset. With
  // centerOfMass (0, 1, 0) on an unrotated object at (5, 0, 0) scaled by 2, worldCom is (5, 2, 0)
  // and comOffset (0, 2, 0).
  Vec3 worldCom = Vec3(obj.transform.localToWorld() * engine::Vec4(b.rb->centerOfMass, 1));
  b.comOffset = glm::inverse(objectPose.rotation) * (worldCom - objectPose.position);
  Pose bodyPose = b.BodyPose(objectPose);
  btTransform toBody = ToBt(bodyPose).inverse();

  auto compound = std::make_unique<btCompoundShape>();
  std::vector<std::unique_ptr<BuiltShape>> parts;
  for (Collider* c : b.solids) {
    ShapeDesc shape;
    c->Describe(LossyScale(*c->gameObject()), shape);
    auto part = BuildShape(shape, true);
    // A collider that yields no shape is left out; the body may end up with an empty compound.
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
  // The body already points to the new compound, so the old one can be freed here, before the
  // child shapes it refers to.
  b.compound = std::move(compound);
  b.parts = std::move(parts);
  // The compound has a single friction and restitution, so the first solid's values count for the
  // whole body.
  if (!b.solids.empty()) {
    b.body->setFriction(b.solids.front()->friction);
    b.body->setRestitution(b.solids.front()->bounciness);
  }
  b.body->setWorldTransform(ToBt(bodyPose));
  // Bullet derives a kinematic body's velocity from the gap between these two transforms; setting
  // both keeps a rebuild from looking like motion.
  b.body->setInterpolationWorldTransform(ToBt(bodyPose));
  b.written = objectPose;
  b.entry.object = &obj;
  b.entry.body = &b;
  b.entry.trigger = false;
  // Comes before Configure and AddToWorld, which both look at b.vehicle.
  BuildVehicle(b, bodyPose);
  Configure(b);
  AddToWorld(b);
  b.dirty = false;
}

// Applies the Rigidbody's motion settings to a body that is out of the world.
void World::Impl::Configure(BodyRec& b) {
  // The copies kept in B are what PreStep compares with to notice a changed setting.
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
    // Zero mass makes Bullet mark the body static, so the flags are set after it, without the
    // static bit.
    body.setMassProps(0, btVector3(0, 0, 0));
    body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
    body.setLinearVelocity(btVector3(0, 0, 0));
    body.setAngularVelocity(btVector3(0, 0, 0));
    body.forceActivationState(DISABLE_DEACTIVATION);
  } else {
    // Kept above zero because Bullet treats a massless body as static.
    float mass = std::max(rb.mass, 1e-3f);
    btVector3 inertia(0, 0, 0);
    if (b.compound->getNumChildShapes() > 0) b.compound->calculateLocalInertia(mass, inertia);
    else inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a body without shapes spins like a small ball
    body.setCollisionFlags(flags);
    body.setMassProps(mass, inertia);
    body.updateInertiaTensor();
    // A body with wheels must never fall asleep; any other starts awake with its sleep timer at
    // zero.
    body.forceActivationState(b.vehicle ? DISABLE_DEACTIVATION : ACTIVE_TAG);
    body.setDeactivationTime(0);
  }
  int bflags = body.getFlags();
  // Must be set before the body is added, as that is when Bullet hands it the world's gravity.
  body.setFlags(rb.useGravity ? bflags & ~BT_DISABLE_WORLD_GRAVITY : bflags | BT_DISABLE_WORLD_GRAVITY);
  // A frozen axis gets factor 0. Constraints of 2 (FreezePositionX) give a linear factor of (0, 1,
  // 1).
  auto axis = [&](int bit) { return (rb.constraints & bit) ? 0.0f : 1.0f; };
  body.setLinearFactor(btVector3(axis(FreezePositionX), axis(FreezePositionY), axis(FreezePositionZ)));
  body.setAngularFactor(btVector3(axis(FreezeRotationX), axis(FreezeRotationY), axis(FreezeRotationZ)));
  // The factors only scale later pushes, so speed already present along a frozen axis is removed
  // here.
  body.setLinearVelocity(body.getLinearVelocity() * body.getLinearFactor());
  body.setAngularVelocity(body.getAngularVelocity() * body.getAngularFactor());
  // Damping per second as a fraction kept per second: exp(-drag) of the speed survives a second.
  body.setDamping(1 - std::exp(-std::max(rb.drag, 0.0f)), 1 - std::exp(-std::max(rb.angularDrag, 0.0f)));
}

void World::Impl::AddToWorld(BodyRec& b) {
  if (b.inWorld) return;
  world.addRigidBody(b.body.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
  // A body that was in the world before still holds the gravity it was given then.
  if (!b.gravity) b.body->setGravity(btVector3(0, 0, 0));
  b.inWorld = true;
  // A kinematic body carries its wheels without simulating them.
  if (b.vehicle && !b.kinematic) {
    world.addAction(b.vehicle.get());
    b.vehicleInWorld = true;
  }
}

// Wheel poses are worked out while the vehicle still stands as the step left it, and constraints
// go before the body they hold. The two flags make a repeated call harmless.
void World::Impl::RemoveFromWorld(BodyRec& b) {
  SettleWheels(b);
  Unlink(b);
  if (b.vehicleInWorld) world.removeAction(b.vehicle.get());
  b.vehicleInWorld = false;
  if (b.inWorld) world.removeRigidBody(b.body.get());
  b.inWorld = false;
}

// Makes the separate collision object of a trigger or a collider without a body. A volume with an
// owner is followed by comparing its transform chain, one without by its transform's change count.
VolumeRec* World::Impl::CreateVolume(Collider* c, BodyRec* owner) {
  auto v = std::make_unique<VolumeRec>();
  v->collider = c;
  v->entry = {c->gameObject(), owner, c->isTrigger, false};
  ShapeDesc shape;
  c->Describe(LossyScale(*c->gameObject()), shape);
  v->shape = BuildShape(shape, false);
  v->pose = ColliderPose(*c);
  if (owner) {
    v->placed.Record(c->gameObject());
  } else {
    c->gameObject()->transform.WatchChanges();
    v->placedAt = c->gameObject()->transform.changes();
  }
  // Without a shape the record still exists, but has no object in the world.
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
    // Bullet's collision objects start out static; one that rides a body is made kinematic
    // instead.
    if (owner) flags = (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    o.setCollisionFlags(flags);
    world.addCollisionObject(&o, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    // Unmoving volumes sleep, so the broadphase skips them until they are moved.
    o.forceActivationState(owner ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  }
  // The record lives on the heap, so this pointer and the object's user pointer stay valid when
  // the vector grows.
  VolumeRec* raw = v.get();
  volumes.push_back(std::move(v));
  if (owner) carriedVolumes.push_back(raw);
  return raw;
}

void World::Impl::DestroyVolume(VolumeRec* v) {
  // Undoes what CreateVolume did for the same case, so entry.body must still be what it was then.
  if (v->entry.body) EraseValue(carriedVolumes, v);
  else v->entry.object->transform.UnwatchChanges();
  // Kept aside because the record is gone by the time DropPairs is called.
  const btCollisionObject* object = v->object.get();
  if (object) world.removeCollisionObject(v->object.get());
  auto it = std::find_if(volumes.begin(), volumes.end(), [&](const auto& p) { return p.get() == v; });
  if (it != volumes.end()) volumes.erase(it);  // frees V and its object
  if (object) DropPairs(object);
}

// Forgets the body and sets dirty, so that the next Refresh gives its colliders and wheels to
// another body or to none.
void World::Impl::RemoveBody(Rigidbody* rb) {
  auto found = bodyOf.find(rb);
  if (found == bodyOf.end()) return;
  BodyRec* b = found->second;
  bodyOf.erase(found);
  for (Collider* c : b->solids) placement[c].body = nullptr;
  for (WheelCollider* w : b->wheels) wheelOwner[w] = nullptr;
  for (WheelCollider* w : b->vehicleWheels)
    if (w) w->simulated_ = false;
  // Collected first, since DestroyVolume erases from the list being walked.
  std::vector<VolumeRec*> carried;
  for (auto& v : volumes)
    if (v->entry.body == b) carried.push_back(v.get());
  RemoveFromWorld(*b);
  const btCollisionObject* object = b->body.get();
  auto it = std::find_if(bodies.begin(), bodies.end(), [&](const auto& p) { return p.get() == b; });
  // Keeps the record alive while the carried volumes, whose entries point to it, are destroyed.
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
    // Also passes over a joint whose two ends are the same body.
    if (!a || !b || a == b || !a->inWorld || !b->inWorld) continue;
    // Bullet's pivots are in the bodies' frames, centred on their centres of mass.
    j.constraint = std::make_unique<btPoint2PointConstraint>(*a->body, *b->body, ToBt(joint.anchor - a->comOffset),
                                                             ToBt(joint.connectedAnchor - b->comOffset));
    // Bullet compares impulses, not forces: 6000 N over a step of 0.02 s is a threshold of 120
    // N·s.
    if (joint.breakForce > 0) j.constraint->setBreakingImpulseThreshold(joint.breakForce * stepTime);
    // Bullet's argument asks whether to disable collisions between the two, hence the negation.
    world.addConstraint(j.constraint.get(), !joint.enableCollision);
    // Notes what the constraint was made from; Unlink finds it by a and b.
    j.a = a;
    j.b = b;
    j.connected = joint.connectedBody;
    j.anchor = joint.anchor;
    j.connectedAnchor = joint.connectedAnchor;
    j.collide = joint.enableCollision;
    j.breakForce = joint.breakForce;
    joint.connected = true;
    // Sleeping bodies would otherwise hang where they are, ignoring the new constraint.
    a->body->activate(true);
    b->body->activate(true);
  }
}

// Takes the constraint out of the world before freeing it. broken is left alone, so Connect may
// make the joint again unless PostStep has marked it.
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
  // Carries scene changes made since the last step into Bullet: settings first, then pose and
  // velocity, then wheel inputs.
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    Rigidbody& rb = *b.rb;
    if (rb.isKinematic != b.kinematic || rb.mass != b.mass || rb.useGravity != b.gravity ||
        rb.constraints != b.constraints || rb.drag != b.drag || rb.angularDrag != b.angularDrag) {
      // Read before Configure overwrites b.kinematic.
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
      // Only the current transform is set; its gap to the interpolation transform is the motion
      // with which Bullet pushes other bodies.
      body.setWorldTransform(ToBt(b.BodyPose(now)));
    } else {
      // True only if something other than PostStep moved the object. An undisturbed body is not
      // touched, so it can stay asleep.
      if (Moved(now, b.written)) {
        body.setWorldTransform(ToBt(b.BodyPose(now)));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        body.activate(true);
      }
      // Compared with the value last written back, so only a change from outside replaces Bullet's
      // own velocity.
      if (rb.velocity != b.writtenVelocity) {
        body.setLinearVelocity(ToBt(rb.velocity) * body.getLinearFactor());
        body.activate(true);
      }
      if (rb.angularVelocity != b.writtenAngular) {
        body.setAngularVelocity(ToBt(rb.angularVelocity) * body.getAngularFactor());
        body.activate(true);
      }
      // Bullet does not move a sleeping body, so a force on it would be lost.
      if (rb.wakeRequested_ || rb.pendingForce_ != Vec3(0) || rb.pendingTorque_ != Vec3(0)) body.activate(true);
    }
    rb.wakeRequested_ = false;
    if (b.vehicle) ApplyWheels(b, dt);
  }
  // After the loop, because bodies taken out and put back above have lost their constraints.
  Connect();
  // Bullet wakes bodies through contacts only: a sleeping body on a joint wakes when its partner
  // is an awake dynamic body or a kinematic one that is being moved.
  auto stirs = [](const BodyRec& b) {
    const btRigidBody& body = *b.body;
    if (!b.kinematic) return body.isActive();
    // A kinematic body never sleeps and would count as active always, so its movement is checked
    // instead.
    const btTransform& now = body.getWorldTransform();
    const btTransform& before = body.getInterpolationWorldTransform();
    return now.getOrigin() != before.getOrigin() || now.getRotation() != before.getRotation();
  };
  // Waking spreads in list order. With A awake, joints A-B then B-C wake both B and C now; listed
  // the other way round, C waits for a later step.
  for (JointRec& j : joints) {
    if (!j.constraint) continue;
    if (!j.a->body->isActive() && stirs(*j.b)) j.a->body->activate();
    if (!j.b->body->isActive() && stirs(*j.a)) j.b->body->activate();
  }
  // A static volume moves through the transform setters only, which its transform counts; a
  // carried one rides a body that may be moved by its fields, so its chain is compared.
  auto follow = [&](VolumeRec& v) {
    if (!v.object) return;
    if (v.entry.body) {
      if (v.placed.Matches(v.entry.object)) return;
      v.placed.Record(v.entry.object);
    } else {
      if (v.placedAt == v.entry.object->transform.changes()) return;
      v.placedAt = v.entry.object->transform.changes();
    }
    Pose now = ColliderPose(*v.collider);
    // The chain or count may have changed without moving the collider's world pose.
    if (!Moved(now, v.pose)) return;
    v.pose = now;
    v.object->setWorldTransform(ToBt(now) * v.shape->offset);
    // A sleeping object's box is not refreshed by the step itself, so it is done here.
    world.updateAabbOf(v.object.get());
  };
  const uint64_t watchedChanges = engine::Transform::WatchedChanges();
  // Stores the new count while comparing the old one. If no watched transform changed, only the
  // carried volumes need a look.
  if (watchedChanges != std::exchange(watchedChangesSeen, watchedChanges)) {
    for (auto& v : volumes) follow(*v);
  } else {
    for (VolumeRec* v : carriedVolumes) follow(*v);
  }
}

// Adds the pending sums to Bullet's forces without clearing them; PostStep does that.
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
    // Bullet disables a constraint once its impulse passes the threshold, which is how a break
    // shows.
    if (!j.constraint || j.constraint->isEnabled()) continue;
    j.joint->broken = true;
    Disconnect(j);
  }
  for (auto& bp : bodies) {
    BodyRec& b = *bp;
    Rigidbody& rb = *b.rb;
    // Cleared for kinematic bodies too, so that forces do not pile up until the body turns
    // dynamic.
    rb.pendingForce_ = Vec3(0);
    rb.pendingTorque_ = Vec3(0);
    btRigidBody& body = *b.body;
    GameObject& obj = *rb.gameObject();
    if (!b.kinematic && body.isActive()) {
      const btTransform& t = body.getWorldTransform();
      Quat rotation = FromBt(t.getRotation());
      // Goes from centre of mass back to object origin: an unrotated body at (3, 2, 0) with
      // comOffset (0, 0.5, 0) puts the object at (3, 1.5, 0).
      obj.transform.SetPositionAndRotation(FromBt(t.getOrigin()) - rotation * b.comOffset, rotation);
      // Read back rather than computed, so rounding in the transform is not taken for a move at
      // the next PreStep.
      b.written = ObjectPose(obj);
    }
    rb.velocity = b.writtenVelocity = FromBt(body.getLinearVelocity());
    rb.angularVelocity = b.writtenAngular = FromBt(body.getAngularVelocity());
    rb.sleeping = !b.kinematic && !body.isActive();
    if (b.vehicleInWorld) ReadWheels(b, dt);
  }
}

}  // namespace physics
