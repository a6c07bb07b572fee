#include "platform/vehicle/engine_sound.h"

#include <algorithm>
#include <iterator>

namespace vehicle {

EngineNote EngineNoteFor(float speed, float topSpeed, float throttle) {
  // Where each gear starts, as a share of the top speed; the revs drop at every change up.
  constexpr float kGears[] = {0, 0.16f, 0.34f, 0.55f, 0.78f, 1.01f};
  float share = std::clamp(speed / std::max(topSpeed, 1.0f), 0.0f, 1.0f);
  throttle = std::clamp(throttle, 0.0f, 1.0f);
  float revs = 0;
  for (int g = 0; g + 1 < int(std::size(kGears)); ++g)
    if (share < kGears[g + 1]) {
      float inGear = (share - kGears[g]) / (kGears[g + 1] - kGears[g]);
      revs = (g == 0 ? 0.0f : 0.35f) + inGear * (g == 0 ? 1.0f : 0.65f);
      break;
    }
  revs = std::max(revs, throttle * 0.3f);  // the accelerator revs a standing engine too
  return {0.6f + revs * 1.2f, 0.22f + 0.3f * throttle + 0.12f * revs};
}

}  // namespace vehicle
