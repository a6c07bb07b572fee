#include "platform/adnet/types.h"

#include <algorithm>
#include <cmath>

namespace adnet {

std::string AdError::ToString() const { return "Code: " + std::to_string(code) + ", Message: " + message; }

std::string ResponseInfo::ToString() const {
  return "ResponseId: " + responseId + ", AdUnit: " + adUnitId + ", Adapter: " + adapterClassName;
}

AdSize AdSize::AnchoredAdaptive(int width) {
  if (width <= 0) width = 360;
  // A standard banner's proportions, kept between the heights phones use for anchored banners.
  int height = std::clamp(int(std::lround(width * 50.0 / 320.0)), 50, 90);
  return {Kind::Adaptive, width, height};
}

}  // namespace adnet
