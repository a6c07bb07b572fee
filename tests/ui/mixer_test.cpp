// The sound mixer: one-shot clips, pitched loops that fade in and out, the master volume, clipping.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/ui/mixer.h"

namespace {

std::shared_ptr<ui::Clip> Constant(float v, size_t frames) {
  auto clip = std::make_shared<ui::Clip>();
  clip->samples.assign(frames * 2, v);
  return clip;
}

TEST(Mixer, MixesOneShotsAndLoopsUnderTheMasterVolume) {
  ui::Mixer mixer;
  mixer.SetMaster(0.5f);
  mixer.PlayOnce(Constant(0.4f, 100), 1);
  mixer.PlayOnce(Constant(0.2f, 100), 0.5f);
  std::vector<float> out(2 * 64, 0);
  mixer.Mix(out.data(), 64);  // the master volume ramps from full to half over this buffer
  mixer.Mix(out.data(), 0);
  std::fill(out.begin(), out.end(), 0);
  mixer.Mix(out.data(), 64);
  EXPECT_NEAR(out[0], (0.4f + 0.1f) * 0.5f, 1e-5) << "frames 64..99 of both clips";
  EXPECT_EQ(out[2 * 50], 0) << "both clips end at frame 100";
  EXPECT_EQ(mixer.voices(), 0u);

  // A loop at pitch 2 runs through its clip twice as fast, and goes when no longer declared.
  auto ramp = std::make_shared<ui::Clip>();
  for (int i = 0; i < 8; ++i) ramp->samples.insert(ramp->samples.end(), {float(i) / 8, float(i) / 8});
  mixer.SetMaster(1);
  mixer.BeginLoops();
  mixer.Loop(1, ramp, 1, 2);
  mixer.EndLoops();
  std::fill(out.begin(), out.end(), 0);
  mixer.Mix(out.data(), 8);  // fades in over the buffer
  mixer.BeginLoops();
  mixer.Loop(1, ramp, 1, 2);
  mixer.EndLoops();
  std::fill(out.begin(), out.end(), 0);
  mixer.Mix(out.data(), 4);
  EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 8), (std::vector<float>{0, 0, 0.25f, 0.25f, 0.5f, 0.5f, 0.75f, 0.75f}));
  mixer.BeginLoops();
  mixer.EndLoops();
  mixer.Mix(out.data(), 4);
  EXPECT_EQ(mixer.voices(), 0u) << "faded out and gone";

  mixer.PlayOnce(Constant(0.9f, 10), 1);
  mixer.PlayOnce(Constant(0.9f, 10), 1);
  std::fill(out.begin(), out.end(), 0);
  mixer.Mix(out.data(), 4);
  EXPECT_EQ(out[0], 1) << "clipped, not wrapped";
}

}  // namespace
