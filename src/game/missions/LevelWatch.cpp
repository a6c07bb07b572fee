/*
 * Copies the controller's values into a snapshot; GamePlay wins if both are given, and with
 * neither the defaults say running is false.
 */
#include "game/missions/LevelWatch.h"

#include "game/missions/GamePlay.h"
#include "game/missions/GamePlay1.h"

LevelWatch ReadLevel(const GamePlay* controller, const GamePlay1* collection) {
  // Values follow the member order of LevelWatch, so reordering that struct changes their meaning.
  // The fifth is fixed at true because GamePlay has no drop-point latch.
  if (controller) return {controller->counter, controller->LevelTime, controller->fail, GamePlay::StopCo, true, true};
  if (collection)
    return {collection->counter, collection->LevelTime, collection->fail, GamePlay1::StopCo, collection->x, true};
  return {};
}
