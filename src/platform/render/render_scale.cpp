#include "platform/render/render_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>

namespace render {
namespace {

constexpr int kLastStep = int(std::size(RenderScaleChooser::kSteps)) - 1;

double Median(std::vector<double> v) {
  std::nth_element(v.begin(), v.begin() + std::ptrdiff_t(v.size() / 2), v.end());
  return v[v.size() / 2];
}

}  // namespace

RenderScaleChooser::RenderScaleChooser(float fixed) {
  if (fixed > 0) fixed_ = std::clamp(fixed, kSteps[kLastStep], 1.0f);
}

void RenderScaleChooser::Frame(double interval, double drawing) {
  if (fixed_ > 0) return;
  if (skip_ > 0) {
    --skip_;
    return;
  }
  intervals_.push_back(interval);
  drawing_.push_back(drawing);
  if (int(intervals_.size()) < kWindow) return;
  double frame = Median(intervals_), draw = Median(drawing_);
  intervals_.clear();
  drawing_.clear();
  // Late frames (vsync and the frame cap round a kept rate to the target) whose time goes mostly
  // to drawing: fewer pixels help. Late for other reasons: they would not.
  bool late = frame > kTargetSeconds * 1.1 && draw > frame * 0.5;
  // Quick enough that one step up (about a fifth more pixels) still keeps the rate.
  bool quick = frame < kTargetSeconds * 0.6;
  int next = step_;
  if (late && step_ < kLastStep) {
    tooSlowStep_ = tooSlowStep_ < 0 ? step_ : std::min(tooSlowStep_, step_);
    next = step_ + 1;
  } else if (quick && step_ > 0 && (tooSlowStep_ < 0 || step_ - 1 > tooSlowStep_)) {
    next = step_ - 1;
  }
  settled_ = next == step_;
  if (!settled_) {
    step_ = next;
    skip_ = kWarmUp;
  }
}

void RenderScaleChooser::SceneChanged() {
  tooSlowStep_ = -1;
  settled_ = false;
  skip_ = kWarmUp;
  intervals_.clear();
  drawing_.clear();
}

std::string RenderScaleChooser::TakeReport(int width, int height) {
  if (fixed_ > 0 || !settled_ || reported_ == step_) return "";
  reported_ = step_;
  float s = kSteps[step_];
  char line[160];
  if (step_ == 0)
    std::snprintf(line, sizeof line, "render: the scene is drawn at the window's full %dx%d", width, height);
  else
    std::snprintf(line, sizeof line, "render: the scene is drawn at %d%% of %dx%d (%dx%d) to keep 60 frames a second",
                  int(std::lround(s * 100)), width, height, int(std::lround(float(width) * s)),
                  int(std::lround(float(height) * s)));
  return line;
}

}  // namespace render
