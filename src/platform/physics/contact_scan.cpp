// Contacts: the touches and overlaps after each step, counted per pair and queued as enters, exits, collisions.
#include "platform/physics/contact_scan.h"

#include "platform/physics/world_impl.h"

namespace physics {
namespace {

constexpr float kTouchDistance = 0.005f;  // solids closer than this count as touching

}  // namespace

// Decides from filters and entries alone, before any contact test. Each side's mask must accept
// the other's group, so one refusal rejects the pair.
bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
  if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) || !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
    return false;
  const Entry* a = EntryOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
  const Entry* b = EntryOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
  // Without an entry on both sides, the filter masks alone decide.
  if (!a || !b) return true;
  if (a->trigger && b->trigger) return false;
  // A null body counts as a value here: a bodiless volume against a collider of some body passes,
  // two bodiless objects fail the first test, and a body's own volume fails the second.
  if (a->trigger || b->trigger) return (a->body || b->body) && a->body != b->body;
  return a->dynamic || b->dynamic;
}

// Counts contacts per key, so several colliders of one object report once: the first takes the
// count to 1 and queues, the next makes it 2 and queues nothing.
void World::Impl::Acquire(const Tracked& t) {
  ObjectPair key = KeyOf(t);
  int& n = (t.trigger ? triggerCount : touchCount)[key];
  if (++n != 1) return;
  if (t.trigger) engine.contacts.QueueEnter(*t.first, *t.second);
  else engine.contacts.QueueCollide(*t.first, *t.second);
}

// Undoes one Acquire. From a count of 2, the first release only lowers it to 1; the second erases
// the key and, for a trigger, queues the exit.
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
    // A tracked pair lives on while its manifold has a contact point, since the distance limit
    // below is only for starting. Solids that met at 0.004 and part to 0.01 do not end and
    // restart.
    if (Tracked* t = find(a, b, false)) {
      t->seen = true;
      continue;
    }
    float closest = m->getContactPoint(0).getDistance();
    for (int p = 1; p < m->getNumContacts(); ++p) closest = std::min(closest, m->getContactPoint(p).getDistance());
    if (closest > (trigger ? 0.0f : kTouchDistance)) continue;
    if (trigger) {
      // The manifold may list the volume on either side; it is stored second, the order in which
      // Acquire and Release pass it on.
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
      // Several wheels can stand on one ground object, which is tracked once per vehicle body.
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
  // Ends come before starts: if a trigger pair's last contact ends as another begins, its count
  // goes 1, 0, 1 and queues an exit, then an enter.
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
  // Entries are blanked rather than erased, so the others keep their positions.
  for (auto& b : bodies) std::replace(b->wheelGround.begin(), b->wheelGround.end(), o, static_cast<const btCollisionObject*>(nullptr));
}

}  // namespace physics
