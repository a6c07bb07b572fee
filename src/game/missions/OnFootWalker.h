// The driver on foot: walks with a floating on-screen stick (a touch that starts off the UI,
// dragged from where it began) or the arrow/WASD keys, relative to the camera's heading. While
// walking the vehicle takes no driving input; once the goal trigger has pinned the walker's body
// the driver is in the vehicle: the walker's figure hides and the vehicle's controls come alive.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/ui.h"
#include "platform/vehicle/vehicle_controller.h"

class OnFootWalker : public engine::Component {
 public:
  engine::RectTransform* knob = nullptr;  // the stick's knob, moved inside its pad to show the direction
  float knobTravel = 55;                  // canvas units from the pad's centre at full tilt
  float stickRadius = 90;                 // pixels of drag for a full-speed walk
  float speed = 3.5f;                     // metres per second
  engine::Transform* viewCamera = nullptr;  // walking directions follow its heading; none: the world's axes
  vehicle::VehicleController* vehicle = nullptr;
  engine::GameObject* figure = nullptr;   // hidden once the driver is in the vehicle

  // Run-time state.
  engine::Vec2 stick{0, 0};  // -1..1 right and forward, from touch or keys
  bool aboard = false;

  void Start() override;
  void Update() override;
  void FixedUpdate() override;

 private:
  void ReadStick();
  void Board();
  int finger_ = -1;
  engine::Vec2 fingerStart_{0, 0};
};
