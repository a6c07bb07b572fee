/*
 * Turns the object by frame time while the flag shared by all instances is set.
 */
#include "game/missions/WheelRotation.h"

#include "platform/engine/engine.h"

void WheelRotation::Update() {
  if (!Flag) return;
  transform()->Rotate({rotspeed * engine().time.deltaTime(), 0, 0});
}
