/*
 * Ends the level from a finish volume: the trigger removes the volume and starts a coroutine that
 * stops the countdown, unlocks the next mission and shows the panel.
 */
#include "game/missions/LevelComplete.h"

#include <string>

#include "game/missions/GamePlay.h"
#include "game/shell/Keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

void LevelComplete::OnTriggerEnter(engine::GameObject& other) {
  engine::Log::Info("in trigger check");
  if (!other.CompareTag("CubeFinish")) return;
  // Removing the volume keeps it from starting a second sequence later.
  engine().Destroy(&other);
  StartCoroutine(Completion());
}

engine::Co LevelComplete::Completion() {
  engine::Engine& eng = engine();
  eng.audio.SetMasterVolume(0);
  GamePlay::StopCo = true;
  int level = eng.prefs().GetInt(Keys::Level);
  if (level == 13 && NextBtn) NextBtn->SetActive(false);
  // The three-second wait belongs to the unlock: replaying an older level goes straight to the
  // panel.
  if (eng.prefs().GetInt(Keys::MissionCheck) == level) {
    eng.prefs().SetInt(Keys::MissionCheck, level + 1);
    engine::Log::Info(std::to_string(level + 1) + " is the next mission ");
    co_await engine::WaitForSeconds(3);
  }
  if (CompletePanel) CompletePanel->SetActive(true);
  co_await engine::WaitForSeconds(1);
  eng.time.SetTimeScale(0.0001f);
}
