/*
 * Brings a released slider back in timed steps, with one sequence for each side of zero.
 * DecIncSlider picks the sequence by the sign of the value and keeps its handle. Down stops both
 * handles, so a slider being held is no longer moved.
 */
#include "game/missions/TractorUpDown.h"

namespace {
constexpr float kStep = 5;
constexpr float kStepSeconds = 0.1f;
}  // namespace

void TractorUpDown::DecIncSlider() {
  if (!SliderGame) return;
  if (SliderGame->value() > 0) decrease_ = StartCoroutine(DecreseSlider(SliderGame));
  else if (SliderGame->value() < 0) increase_ = StartCoroutine(IncreseSlider(SliderGame));
}

void TractorUpDown::Down() {
  StopCoroutine(decrease_);
  StopCoroutine(increase_);
}

engine::Co TractorUpDown::DecreseSlider(engine::Slider* slider) {
  if (!slider) {
    co_await engine::NextFrame();
    co_return;
  }
  // The first step is taken at once and later ones after a wait: from 10 the slider goes to 5
  // immediately and to 0 about 0.1 s later.
  slider->SetValue(slider->value() - kStep);
  for (;;) {
    co_await engine::WaitForSeconds(kStepSeconds);
    if (slider->value() <= 0) co_return;
    slider->SetValue(slider->value() - kStep);
  }
}

engine::Co TractorUpDown::IncreseSlider(engine::Slider* slider) {
  if (!slider) {
    co_await engine::NextFrame();
    co_return;
  }
  slider->SetValue(slider->value() + kStep);
  for (;;) {
    co_await engine::WaitForSeconds(kStepSeconds);
    if (slider->value() >= 0) co_return;
    slider->SetValue(slider->value() + kStep);
  }
}
