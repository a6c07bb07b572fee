// The pause panel's keys line: what the desktop keys do, or, while a game controller is the
// player's input, what its buttons do. Sits on the line's Text.
#pragma once
#include <string>

#include "platform/engine/component.h"

class KeysLine : public engine::Component {
 public:
  std::string keys;  // the line for the keyboard
  std::string pad;   // the line for a game controller

  void OnEnable() override { Show(); }
  void Update() override { Show(); }

 private:
  void Show();
};
