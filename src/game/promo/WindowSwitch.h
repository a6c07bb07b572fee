// Shows and hides a window from buttons (the more-apps window from the main panel, and its close).
#pragma once
#include "platform/engine/component.h"

class WindowSwitch : public engine::Component {
 public:
  engine::GameObject* window = nullptr;
  void Open() {
    if (window) window->SetActive(true);
  }
  void Close() {
    if (window) window->SetActive(false);
  }
};
