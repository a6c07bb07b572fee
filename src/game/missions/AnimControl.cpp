/*
 * Both public calls go through one helper that swaps the entry at index 2; LiftUp also hides the
 * block.
 */
#include "game/missions/AnimControl.h"

#include "platform/engine/log.h"

void AnimControl::PutThirdMaterial(const engine::Material& material) {
  engine::MeshRenderer* renderer = Lift ? Lift->GetComponent<engine::MeshRenderer>() : nullptr;
  if (!renderer || renderer->materials.size() < 3) {
    engine::Log::Warning("AnimControl: the lift has no renderer with a third material slot");
    return;
  }
  // The list is copied, changed and assigned back whole, so the other slots keep their materials.
  std::vector<engine::Material> materials = renderer->materials;
  materials[2] = material;
  renderer->materials = std::move(materials);
}

void AnimControl::LiftUp() {
  PutThirdMaterial(OMaterial);
  if (Block) Block->SetActive(false);
}

void AnimControl::ChangeNewMaterial() { PutThirdMaterial(NMaterial); }
