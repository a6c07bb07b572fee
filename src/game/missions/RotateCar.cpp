/*
 * The step ignores frame time, so 60 frames a second make a full turn in 6 seconds.
 */
#include "game/missions/RotateCar.h"

#include "platform/engine/object.h"

void RotateCar::Update() { transform()->RotateAround(transform()->position(), {0, 1, 0}, kDegreesPerFrame); }
