#include "platform/engine/contacts.h"

#include <algorithm>

#include "platform/engine/component.h"

namespace engine {

namespace {
// Contact callbacks reach disabled components too, as level scripts expect.
void DeliverToAll(GameObject& target, GameObject& other, void (Component::*callback)(GameObject&)) {
  const auto& comps = target.components();
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i].get();
    if (!c->destroyed()) (c->*callback)(other);
  }
}
}  // namespace

void ContactModel::Enter(GameObject& collider, GameObject& volume) {
  if (!Inside(collider, volume)) contacts_.emplace_back(&collider, &volume);
  DeliverToAll(collider, volume, &Component::OnTriggerEnter);
  DeliverToAll(volume, collider, &Component::OnTriggerEnter);
}

void ContactModel::Exit(GameObject& collider, GameObject& volume) {
  auto it = std::find(contacts_.begin(), contacts_.end(), std::make_pair(&collider, &volume));
  if (it == contacts_.end()) return;
  contacts_.erase(it);
  DeliverToAll(collider, volume, &Component::OnTriggerExit);
  DeliverToAll(volume, collider, &Component::OnTriggerExit);
}

void ContactModel::Collide(GameObject& a, GameObject& b) {
  DeliverToAll(a, b, &Component::OnCollisionEnter);
  DeliverToAll(b, a, &Component::OnCollisionEnter);
}

bool ContactModel::Inside(const GameObject& collider, const GameObject& volume) const {
  for (const auto& [c, v] : contacts_)
    if (c == &collider && v == &volume) return true;
  return false;
}

void ContactModel::DeliverStays() {
  auto snapshot = contacts_;
  for (const auto& [c, v] : snapshot) {
    if (!Inside(*c, *v)) continue;  // ended by an earlier callback of this step
    DeliverToAll(*c, *v, &Component::OnTriggerStay);
    if (!Inside(*c, *v)) continue;
    DeliverToAll(*v, *c, &Component::OnTriggerStay);
  }
}

void ContactModel::Forget(const GameObject& object) {
  std::erase_if(contacts_, [&](const auto& p) { return p.first == &object || p.second == &object; });
}

}  // namespace engine
