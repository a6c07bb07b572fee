#include "game/missions/CarMovenment.h"

void CarMovenment::Update() {
  if (!mainSlider) return;
  float angle = mainSlider->value();
  if (FL) FL->steerAngle = angle;
  if (FR) FR->steerAngle = angle;
  // The models keep their roll and spin; only the turn about their vertical axis follows the slider.
  for (engine::Transform* model : {WheelFL, WheelFR}) {
    if (!model) continue;
    engine::Vec3 e = model->localEulerAngles();
    model->SetLocalEulerAngles({e.x, angle, e.z});
  }
}
