/*
 * The step ignores frame time: 60 frames a second give 30 degrees a second.
 */
#include "game/missions/Rotate.h"

#include "platform/engine/object.h"

void Rotate::Update() {
  if (!target || target->removed()) return;
  transform()->RotateAround(target->transform.position(), {0, 1, 0}, kDegreesPerFrame);
}
