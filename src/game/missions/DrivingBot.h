// The driving bot: plays a checkpoint or towing level the way a player would, through the
// vehicle package's input only. It closes the instruction panel with its button, steers for the
// next route point (the guidance arrow's goal), waits inside parking zones until the hitch is
// done, and drives on to the final point; it backs up when it is stuck against something.
//
//   SetBotEnabled(engine, true);   // from --bot or the console's `bot on`; survives scene loads
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/engine.h"

class GamePlay;
namespace vehicle {
class VehicleController;
}

class DrivingBot : public engine::Component, public engine::FrameHook {
 public:
  // Configured.
  float cruiseSpeed = 45;  // km/h on open road
  float towSpeed = 28;     // km/h with a car on the bar
  float cornerSpeed = 16;  // km/h through a sharp turn
  float parkSpeed = 10;    // km/h rolling into a parking zone

  // Run-time state.
  bool stuck = false;      // backing up to get free
  float stuckTime = 0;     // seconds with the throttle down and no progress
  int clicks = 0;          // instruction panels closed

  void Awake() override;
  void OnDestroy() override;
  void Update() override;
  void FixedUpdate() override;
  void SceneUnloading() override;

 private:
  bool Bind();
  void Drive(vehicle::VehicleController& car, float dt);
  void Hold(vehicle::VehicleController& car);

  GamePlay* gamePlay_ = nullptr;
  bool bound_ = false;
  float backing_ = 0;  // seconds of reversing left
};

// Puts the bot in charge of the player's vehicle, or takes it off (the vehicle is let go).
void SetBotEnabled(engine::Engine& engine, bool enabled);
bool BotEnabled(const engine::Engine& engine);
