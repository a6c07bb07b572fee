/*
 * Restores time scale 1 first, so the scaled two-second wait before the menu can elapse.
 */
#include "game/shell/Loading.h"

#include "game/shell/Scenes.h"
#include "platform/engine/engine.h"

void Loading::Start() {
  engine().time.SetTimeScale(1);
  StartCoroutine(Load());
}

engine::Co Loading::Load() {
  co_await engine::WaitForSeconds(2);
  engine().LoadScene(Scenes::Menu);
}
