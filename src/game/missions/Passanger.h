// A passenger figure waiting by the road: its animator's "pess" parameter says how it moves;
// the player's vehicle running into it takes it away.
#pragma once
#include "platform/engine/component.h"

class Passanger : public engine::Component {
 public:
  bool Walk = false;
  static inline Passanger* ins = nullptr;  // the passenger that started last

  void WalkAnim();
  void SetAnim(float a);

  void Start() override;
  void OnCollisionEnter(engine::GameObject& other) override;
  void OnDestroy() override;
};
