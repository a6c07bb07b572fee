// The trolley's tipping bed, worked by the lever slider like a hydraulic valve: held up it raises
// the front of the bed about its rear edge, held down it lowers it; at the centre (where the
// lever springs back to) the bed stays where it is. The bed's colliders tip with it, so a load
// slides off a raised bed.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/ui.h"

class TrolleyTipper : public engine::Component {
 public:
  // Configured.
  engine::Slider* lever = nullptr;
  engine::GameObject* bed = nullptr;  // the pivot at the bed's rear edge, holding the bed and headboard
  float leverRange = 30;              // lever value for full speed
  float tipSpeed = 15;                // degrees per second at full lever
  float maxAngle = 42;                // degrees
  engine::ActionList onRaised;        // the bed leaves the frame (the rear gate opens)
  engine::ActionList onLowered;       // the bed is back down on the frame

  // Run-time state.
  float angle = 0;  // degrees the front of the bed is raised

  void Update() override;

 private:
  float shaped_ = 0;  // the angle the bed's colliders were last made at
};
