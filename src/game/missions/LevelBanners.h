// Keeps the menus' top banner off a level's HUD: hidden when the level opens and again after an
// app-open ad, whose close puts it back (the level's own panels show the medium banner).
#pragma once
#include "platform/engine/component.h"

class LevelBanners : public engine::Component {
 public:
  void Start() override;
  void Update() override;

 private:
  bool appOpenShowing_ = false;
};
