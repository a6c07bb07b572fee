#include "game/missions/FailReason.h"

#include "game/missions/LevelFail.h"
#include "game/missions/LevelWatch.h"

void FailReason::Start() {
  cause.clear();
  if (Reason) Reason->text.clear();
}

void FailReason::Update() {
  if (!cause.empty()) return;
  LevelWatch level = ReadLevel(Controller, CollectionController);
  if (!level.running) return;
  // The countdown fails at 0 left and raises the stop flag; the load watcher clears its flag; what
  // is left of a cleared fail flag before the drop point is the water.
  if (LoadWatcher && !LoadWatcher->flag) cause = "load";
  else if (level.stopped && level.LevelTime <= 0) cause = "time";
  else if (!level.fail && level.dropPending) cause = "water";
  else return;
  if (!Reason) return;
  if (cause == "water") Reason->text = WaterText;
  else if (cause == "load") Reason->text = DroppedText;
  else Reason->text = TimeUpText;
}
