// The game binary, started from its start scene in a window, reaches the main menu and the garage
// and draws them: many colours, and the coin label's text drawn in its badge.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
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

struct Region {
  int x0, y0, x1, y1;  // pixels from the top-left, at 1280x720
};

struct Shot {
  size_t colours = 0;
  int bright = 0;  // light text pixels inside the region
};

Shot Measure(const render::Pixels& picture, Region text) {
  std::set<uint32_t> colours;
  Shot s;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint8_t* p = &picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
      colours.insert(uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2]);
      if (x >= text.x0 && x < text.x1 && y >= text.y0 && y < text.y1 && p[0] > 200 && p[1] > 190 && p[2] > 120) ++s.bright;
    }
  s.colours = colours.size();
  return s;
}

class MenuWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!xvfb_.Start()) GTEST_SKIP() << "Xvfb cannot be started here";
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("LSAN_OPTIONS", "suppressions=" HB_LSAN_SUPPRESSIONS ":print_suppressions=0", 0);
    dir_ = fs::temp_directory_path() / ("hb-menu-shot-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Runs the game with fixed frame steps and returns its last frame.
  render::Pixels Run(const std::string& name, std::vector<std::string> extra, int frames) {
    fs::path shot = dir_ / (name + ".png");
    std::vector<std::string> args = {HB_GAME_BINARY, "--frames", std::to_string(frames), "--fixed-dt", "0.02",
                                     "--msaa", "0", "--size", "1280x720", "--screenshot", shot.string(),
                                     "--data-dir", (dir_ / "data").string()};
    args.insert(args.end(), extra.begin(), extra.end());
    EXPECT_EQ(RunGame(args), 0);
    render::Pixels picture;
    std::string error;
    EXPECT_TRUE(render::DecodeImage(shot, picture, error)) << error;
    EXPECT_EQ(picture.width, 1280);
    EXPECT_EQ(picture.height, 720);
    if (const char* keep = std::getenv("HB_KEEP_SHOTS")) fs::copy_file(shot, fs::path(keep) / shot.filename(),
                                                                       fs::copy_options::overwrite_existing);
    return picture;
  }

  render_test::Xvfb xvfb_;
  fs::path dir_;
};

// The coin badge of the main panel and of the garage sits at the top right, below the banner.
constexpr Region kCoinText{1090, 120, 1240, 170};

TEST_F(MenuWindow, StartSceneLeadsToTheMainMenu) {
  // 3 s of loading screen, then the menu; 4 s of fixed steps are enough.
  std::ofstream(dir_ / "coins.hbs") << "prefs.int TotalCoins 1234\n";
  render::Pixels picture = Run("main", {"--script", (dir_ / "coins.hbs").string()}, 200);
  Shot s = Measure(picture, kCoinText);
  EXPECT_GT(s.colours, 500u) << "a drawn scene has many colours, not a blank or one-colour frame";
  EXPECT_GT(s.bright, 150) << "the coin label's digits are drawn";
}

TEST_F(MenuWindow, PlayOpensTheGarage) {
  std::ofstream(dir_ / "garage.hbs") << "prefs.int TotalCoins 1234\nload 0\nwait 3.5\nexpect scene 1\n"
                                        "click /MenuCanvas/Main_Pannel/PlayBtn\nexpect active MianMenu.Garage_Pannel on\n";
  render::Pixels picture = Run("garage", {"--script", (dir_ / "garage.hbs").string()}, 20);
  Shot s = Measure(picture, kCoinText);
  EXPECT_GT(s.colours, 500u);
  EXPECT_GT(s.bright, 150) << "the garage's coin label is drawn";
  // The stat panel's heading and labels, light on dark, at the top left.
  EXPECT_GT(Measure(picture, Region{30, 180, 360, 420}).bright, 500) << "the vehicle stats are drawn";
}

}  // namespace
