// Paints a terrain: one texture layer per configured texture, in order, replacing its layers.
#pragma once
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/terrain.h"

class check : public engine::Component {
 public:
  std::vector<engine::Texture> tex2;
  engine::Terrain* Terrainn = nullptr;

  void Start() override;
};
