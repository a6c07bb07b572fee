#include "game/shell/OffLoading.h"

void OffLoading::OnEnable() { StartCoroutine(SwitchOff()); }

engine::Co OffLoading::SwitchOff() {
  co_await engine::WaitForSecondsRealtime(time);  // overlays shown during the end freeze still go away
  gameObject()->SetActive(false);
}
