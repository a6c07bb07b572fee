/*
 * Enters the body in its engine's physics world when enabled and takes it out when disabled.
 */
#include "platform/physics/rigidbody.h"

#include "platform/engine/engine.h"
#include "platform/physics/world.h"

namespace physics {

void Rigidbody::OnEnable() {
  if (World* w = World::Of(engine())) w->Attach(this);
}

void Rigidbody::OnDisable() {
  if (World* w = World::Of(engine())) w->Detach(this);
}

}  // namespace physics
