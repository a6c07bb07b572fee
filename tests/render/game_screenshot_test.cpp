// The game itself, started as a player would, opens level 0 in a window and draws a real picture.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <set>

#include "platform/render/textures.h"
#include "xvfb.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int RunGame(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(GameWindow, OpensLevelZeroWithItsInstructionPanel) {
  render_test::Xvfb xvfb;
  if (!xvfb.Start()) GTEST_SKIP() << "Xvfb cannot be started here";
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // The desktop's libraries (D-Bus, Mesa) keep allocations until exit; the game's own leaks still count.
  setenv("LSAN_OPTIONS", "suppressions=" HB_LSAN_SUPPRESSIONS ":print_suppressions=0", 0);
  fs::path dir = fs::temp_directory_path() / ("hb-game-shot-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path shot = dir / "level0.png";
  ASSERT_EQ(RunGame({HB_GAME_BINARY, "--level", "0", "--frames", "30", "--msaa", "0", "--size", "1280x720",
                     "--screenshot", shot.string(), "--data-dir", (dir / "data").string()}),
            0);
  render::Pixels picture;
  std::string error;
  ASSERT_TRUE(render::DecodeImage(shot, picture, error)) << error;
  ASSERT_EQ(picture.width, 1280);
  ASSERT_EQ(picture.height, 720);

  std::set<uint32_t> colours;
  int white = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = &picture.rgba[(size_t(y) * 1280 + size_t(x)) * 4];
      colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
      // The instruction text sits in the middle of the screen, in white.
      if (x > 400 && x < 880 && y > 330 && y < 420 && p[0] > 220 && p[1] > 220 && p[2] > 220) ++white;
    }
  EXPECT_GT(colours.size(), 500u) << "a drawn scene has many colours, not a blank or one-colour frame";
  EXPECT_GT(white, 2000) << "the instruction panel's text is drawn";
  fs::remove_all(dir);
}

}  // namespace

namespace {

// The farm build, as a player opens one of its collection levels: the tractor with its trolley
// and load in the middle of a farm, the countdown and route counter above.
TEST(GameWindow, OpensAFarmLevelWithTheTractorAndItsTrolley) {
  render_test::Xvfb xvfb;
  if (!xvfb.Start()) GTEST_SKIP() << "Xvfb cannot be started here";
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("LSAN_OPTIONS", "suppressions=" HB_LSAN_SUPPRESSIONS ":print_suppressions=0", 0);
  fs::path dir = fs::temp_directory_path() / ("hb-farm-shot-" + std::to_string(getpid()));
  fs::create_directories(dir);
  fs::path shot = dir / "farm.png";
  ASSERT_EQ(RunGame({HB_GAME_BINARY, "--build", "farm", "--level", "2", "--frames", "20", "--msaa", "0", "--size",
                     "1280x720", "--screenshot", shot.string(), "--data-dir", (dir / "data").string()}),
            0);
  render::Pixels picture;
  std::string error;
  ASSERT_TRUE(render::DecodeImage(shot, picture, error)) << error;
  ASSERT_EQ(picture.width, 1280);
  ASSERT_EQ(picture.height, 720);

  std::set<uint32_t> colours;
  int tractorRed = 0, counterWhite = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = &picture.rgba[(size_t(y) * 1280 + size_t(x)) * 4];
      colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
      // The first tractor is red, and sits in the middle of the picture, the camera behind it.
      if (x > 440 && x < 840 && y > 200 && y < 600 && p[0] > 150 && p[1] < 60 && p[2] < 60) ++tractorRed;
      // "0 / 3" at the top right.
      if (x > 1060 && x < 1240 && y < 80 && p[0] > 220 && p[1] > 220 && p[2] > 220) ++counterWhite;
    }
  EXPECT_GT(colours.size(), 500u) << "a drawn scene has many colours";
  EXPECT_GT(tractorRed, 1500) << "the red tractor is drawn in the middle";
  EXPECT_GT(counterWhite, 150) << "the route counter is drawn";
  fs::remove_all(dir);
}

}  // namespace
