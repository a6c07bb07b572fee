// The console's words for the hot reload of the open scene.
#pragma once
#include "platform/console/console.h"
#include "platform/engine/scene_reload.h"

namespace console {

// reload; expect reload.error none|"TEXT"; expect reload.error.contains "TEXT".
void AddReloadWords(Console& console, engine::SceneReload& reload);

}  // namespace console
