// Swaps the third material of the lift's renderer, and clears the blocking object, when an
// animation event or a button says so.
#pragma once
#include "platform/engine/builtin.h"
#include "platform/engine/component.h"

class AnimControl : public engine::Component {
 public:
  engine::GameObject* Lift = nullptr;  // its renderer has at least three material slots
  engine::GameObject* Block = nullptr;
  engine::Material OMaterial;
  engine::Material NMaterial;

  void LiftUp();
  void ChangeNewMaterial();

 private:
  void PutThirdMaterial(const engine::Material& material);
};
