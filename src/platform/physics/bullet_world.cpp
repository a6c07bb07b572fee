// Bullet's step passes, each as Bullet does it, over the objects that are not static.
#include "platform/physics/bullet_world.h"

#include <algorithm>

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

namespace physics {

void BulletWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
  if (!object->getBroadphaseHandle()) return;
  // A static object is put to sleep as it is added and never flagged otherwise later; Bullet
  // wakes none without being forced. A kinematic one may carry the static flag too.
  if (!object->isStaticObject() || object->isKinematicObject()) {
    movers_.push_back(object);
    sorted_ = false;
  } else if (object->hasContactResponse()) {
    staticLeaf_[object] = solidStatics_.insert(BroadphaseBox(*object), object);
    ++staticsInserted_;
    Renear(object, &BroadphaseBox(*object));
  }
}

void BulletWorld::removeCollisionObject(btCollisionObject* object) {
  Forget(object);
  btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void BulletWorld::removeRigidBody(btRigidBody* body) {
  Forget(body);
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

void BulletWorld::Forget(btCollisionObject* object) {
  std::erase(movers_, object);
  sorted_ = false;  // removing any object swaps the array's last one into its place
  auto leaf = staticLeaf_.find(object);
  if (leaf == staticLeaf_.end()) return;
  solidStatics_.remove(leaf->second);
  staticLeaf_.erase(leaf);
  Renear(object, nullptr);
}

const btDbvt& BulletWorld::solidStatics() {
  // A level's load inserts them all at once: the tree is rebuilt whole. One now and then while
  // playing goes in as it comes, until a quarter of the tree has.
  if (staticsInserted_ > 0 && staticsInserted_ * 4 >= solidStatics_.m_leaves) {
    // Split by halves down to a few leaves: Bullet's default pairs up 128 leaves at a time, in cubic time.
    solidStatics_.optimizeTopDown(4);  // keeps the leaves, so staticLeaf_ stays good
    staticsInserted_ = 0;
  }
  return solidStatics_;
}

void BulletWorld::updateAabbOf(btCollisionObject* object) {
  updateSingleAabb(object);
  auto leaf = staticLeaf_.find(object);
  if (leaf == staticLeaf_.end()) return;
  btDbvtVolume box = BroadphaseBox(*object);
  solidStatics_.update(leaf->second, box);
  Renear(object, &box);
}

// OBJECT's box is now BOX (nullptr: it is gone): the regions it meets hold it, and no others.
void BulletWorld::Renear(btCollisionObject* object, const btDbvtVolume* box) {
  for (Near& n : near_) {
    if (!n.found) continue;
    std::erase(n.statics, object);
    if (box && Intersect(n.region, *box)) n.statics.push_back(object);
  }
}

namespace {

constexpr btScalar kNearRay = 4;     // longer rays walk the tree
constexpr btScalar kNearMargin = 2;  // how far about a ray its region reaches

struct Gather : btDbvt::ICollide {
  explicit Gather(std::vector<btCollisionObject*>& f) : found(f) {}
  void Process(const btDbvtNode* leaf) override { found.push_back(static_cast<btCollisionObject*>(leaf->data)); }
  std::vector<btCollisionObject*>& found;
};

}  // namespace

const std::vector<btCollisionObject*>* BulletWorld::StaticsNear(const btVector3& from, const btVector3& to, int* hint) {
  if (!((to - from).length2() <= kNearRay * kNearRay)) return nullptr;  // NaN too
  btVector3 low = from, high = from;
  low.setMin(to);
  high.setMax(to);
  btDbvtVolume ray = btDbvtVolume::FromMM(low, high);
  ++nearUses_;
  if (hint && *hint >= 0 && *hint < int(near_.size())) {
    Near& n = near_[size_t(*hint)];
    if (n.found && n.region.Contain(ray)) {
      n.used = nearUses_;
      return &n.statics;
    }
  }
  Near* oldest = &near_[0];
  for (Near& n : near_) {
    if (n.found && n.region.Contain(ray)) {
      n.used = nearUses_;
      if (hint) *hint = int(&n - near_.data());
      return &n.statics;
    }
    if (n.used < oldest->used) oldest = &n;
  }
  if (hint) *hint = int(oldest - near_.data());
  const btDbvt& tree = solidStatics();
  Near& n = *oldest;
  btVector3 margin(kNearMargin, kNearMargin, kNearMargin);
  n.region = btDbvtVolume::FromMM(low - margin, high + margin);
  n.found = true;
  n.used = nearUses_;
  n.statics.clear();
  Gather gather(n.statics);
  tree.collideTV(tree.m_root, n.region, gather);
  return &n.statics;
}

const std::vector<btCollisionObject*>& BulletWorld::movers() {
  if (!sorted_) {
    std::sort(movers_.begin(), movers_.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
    sorted_ = true;
  }
  return movers_;
}

void BulletWorld::updateAabbs() {
  if (m_forceUpdateAllAabbs) return btDiscreteDynamicsWorld::updateAabbs();
  // Static objects sleep; one that is moved has its box updated by whoever moved it.
  for (btCollisionObject* o : movers())
    if (o->isActive()) updateSingleAabb(o);
}

void BulletWorld::saveKinematicState(btScalar timeStep) {
  for (btCollisionObject* o : movers()) {
    btRigidBody* body = btRigidBody::upcast(o);
    if (body && body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
      body->saveKinematicState(timeStep);
  }
}

// Bullet's union of touching dynamic bodies into islands. A static object keeps island tag -1 and a
// companion id below 0 and a hit fraction of 1 from when it was made, which is what Bullet's own
// pass would give it again.
void BulletWorld::calculateSimulationIslands() {
  btSimulationIslandManager& islands = *getSimulationIslandManager();
  const std::vector<btCollisionObject*>& objects = movers();
  int index = 0;
  for (btCollisionObject* o : objects) {
    if (!o->isStaticOrKinematicObject()) o->setIslandTag(index++);
    o->setCompanionId(-1);
    o->setHitFraction(1);
  }
  islands.initUnionFind(index);
  islands.findUnions(m_dispatcher1, this);
  btUnionFind& unions = islands.getUnionFind();
  auto merges = [](const btCollisionObject* o) { return o && !o->isStaticOrKinematicObject(); };
  for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
    const btPersistentManifold* m = m_predictiveManifolds[i];
    if (merges(m->getBody0()) && merges(m->getBody1()))
      unions.unite(m->getBody0()->getIslandTag(), m->getBody1()->getIslandTag());
  }
  for (int i = 0; i < m_constraints.size(); ++i) {
    const btTypedConstraint* c = m_constraints[i];
    if (c->isEnabled() && merges(&c->getRigidBodyA()) && merges(&c->getRigidBodyB()))
      unions.unite(c->getRigidBodyA().getIslandTag(), c->getRigidBodyB().getIslandTag());
  }
  index = 0;
  for (btCollisionObject* o : objects) {
    if (!o->isStaticOrKinematicObject()) {
      o->setIslandTag(unions.find(index));
      unions.getElement(index).m_sz = o->getWorldArrayIndex();  // where buildIslands looks it up
      o->setCompanionId(-1);
      ++index;
    } else {
      o->setIslandTag(-1);
      o->setCompanionId(-2);
    }
  }
}

}  // namespace physics
