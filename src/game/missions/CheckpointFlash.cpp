/*
 * Compares the level's counter with the last one seen each frame; a rise restarts a fade on
 * unscaled time that scales the starting alphas.
 */
#include "game/missions/CheckpointFlash.h"

#include <algorithm>

#include "game/missions/LevelWatch.h"
#include "platform/engine/engine.h"

void CheckpointFlash::Start() {
  seenCounter = ReadLevel(Controller, CollectionController).counter;
  if (Glow) glowAlpha_ = Glow->color.w;
  if (Label) labelAlpha_ = Label->color.w;
  if (Banner) Banner->SetActive(false);
}

void CheckpointFlash::Update() {
  LevelWatch level = ReadLevel(Controller, CollectionController);
  if (level.counter > seenCounter) {
    flashLeft = flashSeconds;
    ++flashes;
    if (Banner) Banner->SetActive(true);
  }
  // Stored after a fall too, so a later rise from the lower value flashes again.
  seenCounter = level.counter;
  if (flashLeft <= 0) return;
  flashLeft -= engine().time.unscaledDeltaTime();
  if (flashLeft <= 0) {
    flashLeft = 0;
    SetStrength(1);
    if (Banner) Banner->SetActive(false);
    return;
  }
  // With 0.2 s left of 0.8 the strength is 0.25.
  SetStrength(flashSeconds > 0 ? std::clamp(flashLeft / flashSeconds, 0.0f, 1.0f) : 0.0f);
}

void CheckpointFlash::SetStrength(float strength) {
  if (Glow) Glow->color.w = glowAlpha_ * strength;
  if (Label) Label->color.w = labelAlpha_ * strength;
}
