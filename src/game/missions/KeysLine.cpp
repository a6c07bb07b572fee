/*
 * Chooses between the keyboard and controller texts and writes the choice to the Text beside it,
 * on enabling and on every frame.
 */
#include "game/missions/KeysLine.h"

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

void KeysLine::Show() {
  auto* line = gameObject()->GetComponent<engine::Text>();
  if (!line) return;
  const engine::Gamepad& gamepad = engine().input.gamepad;
  // An empty pad line falls back to the keyboard line even while a controller is in use.
  const std::string& shown = gamepad.connected && gamepad.inUse && !pad.empty() ? pad : keys;
  // Assigns only on a change, because this runs every frame.
  if (line->text != shown) line->text = shown;
}
