// Picks the share of the window's pixels the 3D scene is drawn at, so the frame rate holds at 60
// on a slow renderer (software GL): it watches the frame times and steps the scale down while
// frames are late because of drawing, and one step back up when they are quick again.
#pragma once
#include <string>
#include <vector>

namespace render {

class RenderScaleChooser {
 public:
  // The scales tried, largest first; the scene is never drawn smaller than the last.
  static constexpr float kSteps[] = {1.0f, 0.85f, 0.7f, 0.6f, 0.5f};
  static constexpr double kTargetSeconds = 1.0 / 60;

  // FIXED > 0: always that scale (clamped to the steps' range), nothing chosen.
  explicit RenderScaleChooser(float fixed = 0);

  float scale() const { return fixed_ > 0 ? fixed_ : kSteps[step_]; }
  // One frame: INTERVAL from the start of the last frame, DRAWING the part spent drawing.
  void Frame(double interval, double drawing);
  // A new scene: its drawing cost is measured afresh, from the scale in use.
  void SceneChanged();
  // The scale has held for a whole measuring window since the last change.
  bool settled() const { return fixed_ > 0 || settled_; }
  // Once per settled choice that differs from the last one told, the line for the developer log
  // (empty otherwise). WIDTH x HEIGHT: the window's drawable size.
  std::string TakeReport(int width, int height);

 private:
  static constexpr int kWarmUp = 10;   // frames skipped after a change (shaders, uploads)
  static constexpr int kWindow = 30;   // frames measured per decision
  float fixed_ = 0;
  int step_ = 0;
  int skip_ = kWarmUp;
  bool settled_ = false;
  int tooSlowStep_ = -1;  // the largest scale found too slow in this scene (-1: none)
  int reported_ = -1;
  std::vector<double> intervals_, drawing_;
};

}  // namespace render
