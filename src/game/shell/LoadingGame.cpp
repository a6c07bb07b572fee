/*
 * Sets time scale 1, then waits two seconds and one more before opening the menu scene.
 */
#include "game/shell/LoadingGame.h"

#include "game/shell/Scenes.h"
#include "platform/engine/engine.h"

void LoadingGame::Start() {
  engine().time.SetTimeScale(1);
  StartCoroutine(Load());
}

engine::Co LoadingGame::Load() {
  co_await engine::WaitForSeconds(2);
  co_await engine::WaitForSeconds(1);
  engine().LoadScene(Scenes::Menu);
}
