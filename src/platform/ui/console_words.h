// The console's words for the game controller: `pad …` feeds it, `expect pad.…` reads it.
#pragma once
#include "platform/console/console.h"
#include "platform/ui/pad_navigator.h"

namespace ui {

void AddPadWords(console::Console& console, PadNavigator& pads);

}  // namespace ui
