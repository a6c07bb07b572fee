/*
 * Overwrites the poses each frame: an amount of 30 rolls the steering wheel to -30 and, at a
 * dampening of 0.5, yaws the front wheels to 15.
 */
#include "game/missions/SteeringWheelRotation.h"

void SteeringWheelRotation::Update() {
  engine::Vec3 own = transform()->eulerAngles();
  transform()->SetEulerAngles({own.x, own.y, -steeringWheelRotationAmount});
  for (engine::Transform* wheel : {frontLeftWheel, frontRightWheel}) {
    if (!wheel) continue;
    engine::Vec3 e = wheel->eulerAngles();
    wheel->SetEulerAngles({e.x, wheelRotationDampening * steeringWheelRotationAmount, e.z});
  }
}
