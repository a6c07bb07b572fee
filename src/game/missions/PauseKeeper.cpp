/*
 * Has to run after the call that sets time scale 1, or that call undoes it.
 */
#include "game/missions/PauseKeeper.h"

#include "platform/engine/engine.h"

void PauseKeeper::KeepPaused() {
  if (Paused && Paused->activeInHierarchy()) engine().time.SetTimeScale(0.0001f);
}
