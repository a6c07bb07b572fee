// Keeps time frozen while the pause panel shows: the controls panel's close sets time scale 1
// whatever is on screen, and the pause panel it goes back to must not sit over a running level.
#pragma once
#include "platform/engine/component.h"

class PauseKeeper : public engine::Component {
 public:
  engine::GameObject* Paused = nullptr;  // the pause panel

  // Time scale back to the pause's 0.0001 while the pause panel is visible; nothing otherwise.
  void KeepPaused();
};
