/*
 * Passes the first load collision on to the collection level through GamePlay1::ins, which is null
 * when no such level is running.
 */
#include "game/missions/LevelFail.h"

#include "game/missions/GamePlay1.h"
#include "platform/engine/log.h"

void LevelFail::OnCollisionEnter(engine::GameObject& other) {
  if (!other.CompareTag("droping") && !other.CompareTag("Cargo")) return;
  if (!flag) return;
  // Cleared even if ins is null, so later collisions do not repeat the warning.
  flag = false;
  if (GamePlay1* level = GamePlay1::ins) level->OnGameOver();
  else engine::Log::Warning("LevelFail: a load dropped, but no collection level is running");
}
