// The render scale chosen from frame times: down while drawing makes frames late, back up when
// quick, never back to a scale found too slow in the scene, and told once per choice.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "platform/render/render_scale.h"

namespace {

using render::RenderScaleChooser;

constexpr double kMs = 0.001;

// Feeds FRAMES equal frames; the scale reached.
float Feed(RenderScaleChooser& chooser, double interval, double drawing, int frames) {
  for (int i = 0; i < frames; ++i) chooser.Frame(interval, drawing);
  return chooser.scale();
}

TEST(RenderScaleChooser, FollowsTheFrameTimes) {
  struct Case {
    const char* what;
    double interval, drawing;
    float scale;  // after one decision (warm-up and one measuring window)
  } cases[] = {
      {"kept at 60 fps", 16.7 * kMs, 12 * kMs, 1.0f},
      {"late, drawing most of it", 30 * kMs, 25 * kMs, 0.85f},
      {"late, but the game's own work is the cause", 30 * kMs, 5 * kMs, 1.0f},
  };
  for (const Case& c : cases) {
    RenderScaleChooser chooser;
    EXPECT_EQ(Feed(chooser, c.interval, c.drawing, 40), c.scale) << c.what;
  }
}

TEST(RenderScaleChooser, StepsDownToTheFloorAndSettles) {
  RenderScaleChooser chooser;
  float last = Feed(chooser, 60 * kMs, 55 * kMs, 400);
  EXPECT_EQ(last, RenderScaleChooser::kSteps[std::size(RenderScaleChooser::kSteps) - 1]);
  EXPECT_TRUE(chooser.settled());
  EXPECT_EQ(chooser.TakeReport(1280, 720), "render: the scene is drawn at 50% of 1280x720 (640x360) to keep 60 frames a second");
  EXPECT_EQ(chooser.TakeReport(1280, 720), "") << "told once";
}

TEST(RenderScaleChooser, StepsUpWhenQuickButNotBackToATooSlowScale) {
  RenderScaleChooser chooser;
  Feed(chooser, 30 * kMs, 25 * kMs, 40);
  ASSERT_EQ(chooser.scale(), 0.85f);
  // Quick at 0.85, but 1.0 was too slow in this scene: stays.
  EXPECT_EQ(Feed(chooser, 8 * kMs, 6 * kMs, 200), 0.85f);
  EXPECT_TRUE(chooser.settled());
  EXPECT_NE(chooser.TakeReport(1280, 720), "");
  // A new scene may be cheaper: full size is tried again, and told.
  chooser.SceneChanged();
  EXPECT_FALSE(chooser.settled());
  EXPECT_EQ(Feed(chooser, 8 * kMs, 6 * kMs, 80), 1.0f);
  EXPECT_EQ(chooser.TakeReport(1280, 720), "render: the scene is drawn at the window's full 1280x720");
}

TEST(RenderScaleChooser, AFixedScaleIsKeptAndNeverTold) {
  for (float asked : {0.7f, 0.1f, 2.0f}) {
    RenderScaleChooser chooser(asked);
    Feed(chooser, 60 * kMs, 55 * kMs, 200);
    EXPECT_EQ(chooser.scale(), asked < 0.5f ? 0.5f : asked > 1 ? 1.0f : asked) << asked;
    EXPECT_TRUE(chooser.settled());
    EXPECT_EQ(chooser.TakeReport(1280, 720), "");
  }
}

}  // namespace
