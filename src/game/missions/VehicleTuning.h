// Tunes the player's vehicle from the garage stats of the model CarActive shows, so each
// pickup drives as its labels say, and hands that model's wheels to the vehicle package to pose.
#pragma once
#include "platform/engine/component.h"

class VehicleTuning : public engine::Component {
 public:
  // The first pickup's stats give the package's configured values; the others scale from them.
  float baseEngineTorque = 2800;
  float baseTopSpeed = 100;
  float baseBrakeTorque = 1500;

  int shown = -1;  // run-time: the Car entry tuned for

  void Start() override;

  struct Stats {
    int speed, acceleration, brake;
  };
  // Garage stats of vehicle number K (the fourth vehicle has no garage page; it gets its own).
  static Stats StatsOf(int k);
};
