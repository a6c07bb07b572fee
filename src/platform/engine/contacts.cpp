/*
 * Keeps the list of open collider and volume pairs and calls the trigger and collision handlers on
 * both sides. Enter, Exit and Collide act at once; queued events wait in queue_ until DeliverStep
 * swaps them into batch_ and passes them through Deliver to those same three. Each delivery is
 * recorded in active_, so that a Forget made from inside a handler can stop it. Handlers may
 * change all of these lists, so the loops that call them go by index or over a copy.
 */
#include "platform/engine/contacts.h"

#include <algorithm>

#include "platform/engine/component.h"

namespace engine {

// Contact callbacks reach disabled components too, as level scripts expect.
bool ContactModel::DeliverToAll(GameObject& target, GameObject& other, void (Component::*callback)(GameObject&)) {
  // Kept as an index: a handler may start a nested delivery, whose push_back can move the entries.
  // Nested ones pop themselves, so the slot stays ours.
  const size_t slot = active_.size();
  active_.push_back({&target, &other, false});
  for (size_t i = 0; !active_[slot].cut && i < target.components().size(); ++i) {
    Component* c = target.components()[i].get();
    if (!c->destroyed()) (c->*callback)(other);
  }
  const bool whole = !active_[slot].cut;
  active_.pop_back();
  return whole;
}

bool ContactModel::DeliverToBoth(GameObject& a, GameObject& b, void (Component::*callback)(GameObject&)) {
  return DeliverToAll(a, b, callback) && DeliverToAll(b, a, callback);
}

void ContactModel::Enter(GameObject& collider, GameObject& volume) {
  // A repeated enter keeps one entry but calls the handlers again.
  if (!Inside(&collider, &volume)) contacts_.emplace_back(&collider, &volume);
  DeliverToBoth(collider, volume, &Component::OnTriggerEnter);
}

void ContactModel::Exit(GameObject& collider, GameObject& volume) {
  auto it = std::find(contacts_.begin(), contacts_.end(), Pair{&collider, &volume});
  if (it == contacts_.end()) return;
  // Erased before the callbacks, so a handler that ends the same contact again finds nothing.
  contacts_.erase(it);
  DeliverToBoth(collider, volume, &Component::OnTriggerExit);
}

void ContactModel::Collide(GameObject& a, GameObject& b) { DeliverToBoth(a, b, &Component::OnCollisionEnter); }

void ContactModel::QueueEnter(GameObject& collider, GameObject& volume) {
  queue_.push_back({Kind::Enter, &collider, &volume});
}

void ContactModel::QueueExit(GameObject& collider, GameObject& volume) {
  // Cancelled events are emptied in place, as DeliverStep may be walking batch_ by index.
  for (auto* events : {&batch_, &queue_})
    for (Event& e : *events)
      if (e.kind == Kind::Enter && e.a == &collider && e.b == &volume) e.a = e.b = nullptr;
  if (Inside(&collider, &volume) && !ExitQueued(&collider, &volume)) queue_.push_back({Kind::Exit, &collider, &volume});
}

void ContactModel::QueueCollide(GameObject& a, GameObject& b) { queue_.push_back({Kind::Collide, &a, &b}); }

void ContactModel::Deliver(const Event& e) {
  auto alive = [](const GameObject* o) { return o->activeInHierarchy() && !o->removed(); };
  switch (e.kind) {
    case Kind::Exit: Exit(*e.a, *e.b); break;
    case Kind::Enter:
      if (alive(e.a) && alive(e.b)) Enter(*e.a, *e.b);
      break;
    case Kind::Collide:
      if (alive(e.a) && alive(e.b)) Collide(*e.a, *e.b);
      break;
  }
}

void ContactModel::DeliverStep() {
  batch_.swap(queue_);
  queue_.clear();
  // Enter A, Exit B, Collide C go out as Exit B, Enter A, Collide C.
  for (bool exits : {true, false}) {
    for (size_t i = 0; i < batch_.size(); ++i) {
      Event e = batch_[i];
      if (!e.a || (e.kind == Kind::Exit) != exits) continue;
      // Cleared before delivery, so the second pass skips it.
      batch_[i].a = batch_[i].b = nullptr;
      Deliver(e);
    }
  }
  batch_.clear();
  // Taken after the enters, so a new contact gets its first stay in the same step. Pairs ended
  // since are only compared by address, not dereferenced.
  const std::vector<Pair> snapshot = contacts_;
  for (const auto& [c, v] : snapshot) {
    // Ended by an earlier callback of this step, or by the physics since.
    if (!Inside(c, v) || ExitQueued(c, v)) continue;
    if (!DeliverToAll(*c, *v, &Component::OnTriggerStay) || !Inside(c, v)) continue;
    DeliverToAll(*v, *c, &Component::OnTriggerStay);
  }
}

bool ContactModel::Inside(const GameObject& collider, const GameObject& volume) const {
  return Inside(&collider, &volume);
}

bool ContactModel::Inside(const GameObject* collider, const GameObject* volume) const {
  return std::any_of(contacts_.begin(), contacts_.end(),
                     [&](const Pair& p) { return p.first == collider && p.second == volume; });
}

bool ContactModel::ExitQueued(const GameObject* collider, const GameObject* volume) const {
  return std::any_of(queue_.begin(), queue_.end(),
                     [&](const Event& e) { return e.kind == Kind::Exit && e.a == collider && e.b == volume; });
}

void ContactModel::Forget(const GameObject& object) {
  auto involves = [&](const GameObject* a, const GameObject* b) { return a == &object || b == &object; };
  std::erase_if(contacts_, [&](const Pair& p) { return involves(p.first, p.second); });
  std::erase_if(queue_, [&](const Event& e) { return involves(e.a, e.b); });
  for (Event& e : batch_)
    if (involves(e.a, e.b)) e.a = e.b = nullptr;
  // Hidden objects still hear the rest of a delivery; torn-down ones are about to be freed.
  if (object.removed())
    for (Delivery& d : active_)
      if (involves(d.target, d.other)) d.cut = true;
}

}  // namespace engine
