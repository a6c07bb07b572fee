// The ad inspector's model: for the ad manager and the direct ad controller every format with
// its tier, status, flags, unit ids and their counts, the banners, the secondary network's
// placements and the consent, each format with the reason it would not show now; rows with a
// unit carry the button that forces its loads to find no fill, or clears that again.
//
// The `inspector` console word prints it; F9 in the window draws it.
#pragma once
#include <string>
#include <string_view>

#include "platform/ui/inspector_sheet.h"

class AdInspector {
 public:
  // The rows as they stand now (a sheet with what is missing said, when no ad component or no
  // simulated network runs).
  static ui::Sheet Build();
  static std::string Text() { return ui::SheetText(Build()); }

  // The buttons' actions: the same per-unit fill setting as `adnet fill UNIT off` and a clear of it.
  static bool ForceNoFill(std::string_view unit);
  static bool ClearFill(std::string_view unit);
};
