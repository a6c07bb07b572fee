// The driving bot: plays a checkpoint, towing or collection level the way a player would, through
// the vehicle package's input only. It closes the instruction panel with its button, steers for
// the next route point (the guidance arrow's goal), waits inside parking zones until the hitch is
// done, and drives on to the final point or the drop point; it backs up when it is stuck against
// something. With a load on the trolley it drives gently: slow through turns, soft on the
// pedals and the wheel, so the load stays on.
//
//   SetBotEnabled(engine, true);   // from --bot or the console's `bot on`; survives scene loads
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/engine.h"

class GamePlay;
class GamePlay1;
class OnFootWalker;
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
  float loadSpeed = 20;        // km/h on open track with a load on
  float loadCornerSpeed = 7;   // km/h through a sharp turn with a load on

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
  // What the level asks of the driver now.
  struct Leg {
    engine::GameObject* goal = nullptr;   // the next route point
    engine::GameObject* after = nullptr;  // the one after it, if any
    bool ended = false;                   // the level is over (or has not started)
    bool towing = false;
    bool carrying = false;                // a load on the trolley
  };
  Leg CurrentLeg() const;
  void Walk(OnFootWalker& walker);  // on foot to the vehicle, with the walking keys
  void LetGoOfKeys();
  engine::GameObject* Vehicle() const;
  void Drive(vehicle::VehicleController& car, const Leg& leg, float dt);
  void Hold(vehicle::VehicleController& car);

  GamePlay* gamePlay_ = nullptr;
  GamePlay1* collection_ = nullptr;
  OnFootWalker* walker_ = nullptr;
  bool walking_ = false;  // the bot holds walking keys
  bool bound_ = false;
  float backing_ = 0;  // seconds of reversing left
  float steer_ = 0;    // the wheel as the bot holds it (eased with a load on)
};

// Puts the bot in charge of the player's vehicle, or takes it off (the vehicle is let go).
void SetBotEnabled(engine::Engine& engine, bool enabled);
bool BotEnabled(const engine::Engine& engine);
