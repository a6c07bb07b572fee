// The engine note of the player's vehicle: revs from its speed through a simple gearbox and
// from the accelerator, as the pitch and loudness of a looping clip.
#pragma once

namespace vehicle {

struct EngineNote {
  float pitch = 1;
  float volume = 0;
};

// SPEED and TOPSPEED in km/h, THROTTLE 0..1.
EngineNote EngineNoteFor(float speed, float topSpeed, float throttle);

}  // namespace vehicle
