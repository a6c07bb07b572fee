/*
 * Finds the body a collider moves with, and attaches the collider to its engine's world or
 * detaches it as it is enabled or disabled.
 */
#include "platform/physics/collider.h"

#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/world.h"

namespace physics {

Rigidbody* Collider::attachedRigidbody() const {
  // A disabled body does not end the search; an enabled one further up still counts.
  for (const engine::GameObject* o = gameObject(); o; o = o->parent())
    if (auto* rb = o->GetComponent<Rigidbody>(); rb && rb->isActiveAndEnabled()) return rb;
  return nullptr;
}

void Collider::OnEnable() {
  if (World* w = World::Of(engine())) w->Attach(this);
}

void Collider::OnDisable() {
  if (World* w = World::Of(engine())) w->Detach(this);
}

engine::Vec3 LossyScale(const engine::GameObject& object) {
  engine::Vec3 s{1, 1, 1};
  for (const engine::GameObject* o = &object; o; o = o->parent()) s *= o->transform.localScale;
  return s;
}

}  // namespace physics
