// The on-foot segment: an arrow over the walker points at the "Cylinder" goal; reaching the
// "ThirdCheck" volume hands over to the driving controls and pins the walker where it stands.
#pragma once
#include "platform/engine/component.h"

class ThirdScript : public engine::Component {
 public:
  engine::GameObject* Buton1 = nullptr;
  engine::GameObject* Buton2 = nullptr;
  engine::GameObject* ButonHand = nullptr;
  engine::GameObject* CameraOn = nullptr;
  engine::GameObject* JoyStick = nullptr;
  engine::GameObject* arrow = nullptr;

  engine::Transform* target = nullptr;
  bool flag = true;  // the arrow follows the goal

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::GameObject& other) override;
};
