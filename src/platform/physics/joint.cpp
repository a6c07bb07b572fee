/*
 * Enters the joint in the engine's world while it is enabled, first clearing broken so it can
 * connect again.
 */
#include "platform/physics/joint.h"

#include "platform/engine/engine.h"
#include "platform/physics/world.h"

namespace physics {

void Joint::OnEnable() {
  broken = false;
  if (World* w = World::Of(engine())) w->Attach(this);
}

void Joint::OnDisable() {
  if (World* w = World::Of(engine())) w->Detach(this);
}

}  // namespace physics
