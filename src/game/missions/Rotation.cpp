/*
 * Scales its step by frame time: at 50 frames a second each Update circles by 25 * 0.02 = 0.5
 * degrees, after turning to face the centre.
 */
#include "game/missions/Rotation.h"

#include "platform/engine/engine.h"

void Rotation::Update() {
  if (!Ambulance || Ambulance->removed()) return;
  engine::Vec3 centre = Ambulance->transform.position();
  transform()->LookAt(centre);
  transform()->RotateAround(centre, {0, 1, 0}, kDegreesPerSecond * engine().time.deltaTime());
}
