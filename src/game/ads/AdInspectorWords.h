// The ad inspector's console words: `inspector` prints the sheet, `inspector no-fill|clear UNIT`
// press a unit's button, `expect inspector SECTION LABEL TEXT` checks a row.
#pragma once
#include "platform/console/console.h"

void AddInspectorWords(console::Console& console);
