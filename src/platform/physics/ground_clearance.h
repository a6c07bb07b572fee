// The contact test of a body's compound of shapes against a height field, answered at once while the
// whole body is clear of the ground. Internal to the physics package.
//
// Bullet tests every part of a body against the ground every step: each part's box is worked out
// and handed to the field, which finds no triangle under a trailer's bed, a load or a cab that
// rides above it. While no part touches the ground, every part already has its test set up and
// the body's box, with room to spare, is above (or below) every cell under it, Bullet's test would
// change nothing: it is skipped. Otherwise Bullet's own test runs.
#pragma once
#include <btBulletDynamicsCommon.h>

namespace physics {

// Makes DISPATCHER test compounds against our height fields so; CONFIG is the one it was made with.
// False when the test cannot be had (the dispatcher's pool is too small for it): Bullet's own runs.
bool UseGroundClearance(btCollisionDispatcher& dispatcher, btCollisionConfiguration& config);

}  // namespace physics
