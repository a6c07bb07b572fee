// A player's session in the real window, from the start scene, driven by mouse clicks through the
// UI as SDL delivers them (the window's --input file): the menus with their banners, a level, the
// pause panel, the controls panel and back, the desktop keys. Checked by screenshots and by the game's state.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/render/ad_overlay.h"
#include "platform/render/textures.h"
#include "xvfb.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Runs the game with its standard output into OUT; the exit status.
int RunGame(const std::vector<std::string>& args, const fs::path& out) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Size {
  int w, h;
};

// A pixel of the picture, from its top left, as "x y".
std::string Pixel(engine::Vec2 bottomUp, Size s) {
  return std::to_string(int(std::lround(bottomUp.x))) + " " + std::to_string(int(std::lround(float(s.h) - bottomUp.y)));
}

// The session. Frames run 0.1 s of game each (--fixed-dt), so every step lands on the same frame
// on any machine; full-screen ads that the game shows on the way are closed with their button.
std::string Session(Size s, const fs::path& dir) {
  const engine::Vec2 screen{float(s.w), float(s.h)};
  const std::string close = Pixel(render::LayOutFullScreen(screen).close.center(), s);
  const std::string banner =
      Pixel(render::BannerRect(adnet::AdSize::MediumRectangle(), adnet::AdPosition::BottomLeft, screen).center(), s);
  const std::string shot = (dir / "").string();
  std::ostringstream in;
  // Events of frame F are delivered at its start; its checks run once it has been drawn.
  in << "74 expect banners.clear\n"  // the menu under its top banner
        "75 click /MenuCanvas/Main_Pannel/PlayBtn\n"
        "80 click /MenuCanvas/Garage_Pannel/Vehicle_Pannel/PlayButton\n"
        "84 expect banners.clear\n"  // the mode panel with the medium banner
        "85 click /MenuCanvas/Mode_Pannel/Mode0\n"
        "90 click /MenuCanvas/LevelSelection_Pannel/Level0\n"
        "120 expect adnet.showing interstitial\n"
        "121 click " << close << "\n"
        "121 expect adnet.showing none\n"
        "170 click /MenuCanvas/UnlockAll_Pannel/ContinueBtn\n"
        "175 click /MenuCanvas/Time_Pannel/Time0\n"
        "180 click /MenuCanvas/Weather_Pannel/Weather0\n"
        "229 expect scene Gameplay\n"
        "230 click " << close << "\n"
        // The instruction panel is modal: the pause button under it does nothing.
        "233 keep t GamePlay.LevelTime\n"
        "235 click /GameCanvas/PauseBtn\n"
        "236 expect visible /GameCanvas/Paused off\n"
        "236 expect field GamePlay.LevelTime {kept.t}\n"
        "238 click /GameCanvas/InstructionPanel/OkBtn\n"
        "242 click " << close << "\n"  // the level's start ad
        "245 expect timescale 1\n"
        "245 expect banners.clear\n"
        "245 shot " << shot << "driving.png\n"
        // The HUD's mode button names the mode in force and sets it for the vehicle.
        "245 expect visible /GameCanvas/tillt on\n"
        "246 click /GameCanvas/tillt\n"
        "247 expect prefs.int Control 1\n"
        "247 expect visible /GameCanvas/ster on\n"
        "247 expect visible /GameCanvas/tillt off\n"
        "248 click /GameCanvas/ster\n"
        "249 expect prefs.int Control 0\n"
        "250 click /GameCanvas/PauseBtn\n"
        "254 click " << close << "\n"  // the pause's interstitial
        "255 expect timescale 0.0001\n"
        "255 expect visible /GameCanvas/Paused on\n"
        "255 expect banners.clear\n"
        "255 keep t GamePlay.LevelTime\n"
        "256 shot " << shot << "pause.png\n"
        // A tap on the medium banner is the network's banner click, and nothing else.
        "257 click " << banner << "\n"
        "258 expect log.count.contains \"mediumBanner:Displayed\" 1\n"
        "258 expect visible /GameCanvas/Paused on\n"
        "258 expect scene Gameplay\n"
        "258 expect timescale 0.0001\n"
        "260 click /GameCanvas/Paused/SettingsBtn\n"
        "264 expect timescale 0.0001\n"
        "264 expect banners.clear\n"
        "264 shot " << shot << "controls.png\n"
        "274 expect field GamePlay.LevelTime {kept.t}\n"
        // CLOSE goes back to the pause panel, and time stays frozen under it until RESUME.
        "275 click /GameCanvas/SettingPannel/CloseBtn\n"
        "276 expect visible /GameCanvas/SettingPannel off\n"
        "276 expect visible /GameCanvas/Paused on\n"
        "276 expect timescale 0.0001\n"
        "278 expect field GamePlay.LevelTime {kept.t}\n"
        "279 click /GameCanvas/Paused/ResumeBtn\n"
        "279 expect timescale 1\n"
        "279 expect visible /GameCanvas/Paused off\n"
        // The desktop keys: Esc pauses, P resumes, C changes the camera.
        "280 key Escape\n"
        "284 click " << close << "\n"
        "285 expect visible /GameCanvas/Paused on\n"
        "285 expect timescale 0.0001\n"
        "286 key P\n"
        "287 expect visible /GameCanvas/Paused off\n"
        "287 expect timescale 1\n"
        "288 key C\n"
        "289 expect field GamePlay.cam 1\n";
  return in.str();
}

class PlaySession : public testing::TestWithParam<Size> {};

TEST_P(PlaySession, ClicksThroughMenusLevelPauseAndControlsWithAdsOn) {
  const Size size = GetParam();
  render_test::Xvfb xvfb;
  if (!xvfb.Start()) GTEST_SKIP() << "Xvfb cannot be started here";
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("LSAN_OPTIONS", "suppressions=" HB_LSAN_SUPPRESSIONS ":print_suppressions=0", 0);
  fs::path dir = fs::temp_directory_path() / ("hb-play-" + std::to_string(getpid()) + "-" + std::to_string(size.w));
  fs::create_directories(dir);
  {
    std::ofstream(dir / "session.in") << Session(size, dir);
  }
  const std::string dims = std::to_string(size.w) + "x" + std::to_string(size.h);
  int status = RunGame({HB_GAME_BINARY, "--frames", "290", "--fixed-dt", "0.1", "--msaa", "0", "--size", dims, "--input",
                        (dir / "session.in").string(), "--data-dir", (dir / "data").string()},
                       dir / "out.txt");
  std::ifstream outFile(dir / "out.txt");
  std::string out((std::istreambuf_iterator<char>(outFile)), std::istreambuf_iterator<char>());
  EXPECT_EQ(status, 0) << out;
  EXPECT_NE(out.find(" passed, 0 failed"), std::string::npos) << out;
  EXPECT_EQ(out.find("FAIL"), std::string::npos) << out;

  // The pictures: the medium banner drawn at its corner, the pause panel's card opaque beside it.
  const engine::Vec2 screen{float(size.w), float(size.h)};
  const ui::Rect banner =
      render::BannerRect(adnet::AdSize::MediumRectangle(), adnet::AdPosition::BottomLeft, screen);
  for (const char* name : {"pause.png", "controls.png"}) {
    render::Pixels picture;
    std::string error;
    ASSERT_TRUE(render::DecodeImage(dir / name, picture, error)) << name << ": " << error;
    ASSERT_EQ(picture.width, size.w);
    auto at = [&](engine::Vec2 p) {  // bottom-up, as the layout counts
      const uint8_t* px = &picture.rgba[(size_t(size.h - 1 - int(p.y)) * size_t(size.w) + size_t(p.x)) * 4];
      return std::array<int, 3>{px[0], px[1], px[2]};
    };
    std::array<int, 3> paper = at(banner.min + engine::Vec2(4, 4));
    EXPECT_GT(paper[0], 230) << name << ": the test banner's paper at its corner";
    // The card, past the banner's column: its own colour, nothing of the level through it. Its
    // top corners are clear of its title and buttons (30 canvas units of margin round it).
    const float unit = ui::CanvasScale(screen, {1280, 720});
    std::array<int, 3> card = at({(330 + 20) * unit, screen.y - 50 * unit});
    std::array<int, 3> card2 = at({screen.x - 50 * unit, screen.y - 50 * unit});
    EXPECT_EQ(card, (std::array<int, 3>{33, 41, 51})) << name;
    EXPECT_EQ(card2, (std::array<int, 3>{33, 41, 51})) << name;
  }
  if (!HasFailure()) fs::remove_all(dir);
}

// F11 and --fullscreen with no window manager: the window takes the display's size and the UI is
// laid out for it (a click on a button lands on it), and F11 again brings the window back.
TEST(PlaySessionFullscreen, F11AndTheOptionLayOutForTheNewSizeWithoutAWindowManager) {
  render_test::Xvfb xvfb;  // 1920x1200, no window manager
  if (!xvfb.Start()) GTEST_SKIP() << "Xvfb cannot be started here";
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("LSAN_OPTIONS", "suppressions=" HB_LSAN_SUPPRESSIONS ":print_suppressions=0", 0);
  fs::path dir = fs::temp_directory_path() / ("hb-fullscreen-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "f11.in") << "5 key F11\n"
                                   "12 shot " << (dir / "full.png").string() << "\n"
                                   "13 click /GameCanvas/InstructionPanel/OkBtn\n"
                                   "14 expect visible /GameCanvas/InstructionPanel off\n"
                                   "15 key F11\n"
                                   "22 shot " << (dir / "back.png").string() << "\n";
  std::ofstream(dir / "start.in") << "8 shot " << (dir / "start.png").string() << "\n"
                                     "9 click /GameCanvas/InstructionPanel/OkBtn\n"
                                     "10 expect visible /GameCanvas/InstructionPanel off\n";
  const std::vector<std::string> common = {HB_GAME_BINARY, "--level", "0", "--msaa", "0", "--size", "800x600",
                                           "--data-dir", (dir / "data").string()};
  auto run = [&](std::vector<std::string> more) {
    std::vector<std::string> args = common;
    args.insert(args.end(), more.begin(), more.end());
    return RunGame(args, dir / "out.txt");
  };
  EXPECT_EQ(run({"--frames", "24", "--input", (dir / "f11.in").string()}), 0);
  EXPECT_EQ(run({"--frames", "12", "--fullscreen", "--input", (dir / "start.in").string()}), 0);
  struct Shot {
    const char* file;
    int w, h;
    bool card;  // the instruction panel still shows
  } shots[] = {{"full.png", 1920, 1200, true}, {"back.png", 800, 600, false}, {"start.png", 1920, 1200, true}};
  for (const Shot& shot : shots) {
    render::Pixels picture;
    std::string error;
    ASSERT_TRUE(render::DecodeImage(dir / shot.file, picture, error)) << shot.file << ": " << error;
    EXPECT_EQ(picture.width, shot.w) << shot.file;
    EXPECT_EQ(picture.height, shot.h) << shot.file;
    if (!shot.card || picture.width != shot.w || picture.height != shot.h) continue;
    // The instruction card's top-right corner, where it is for this size, in the card's colour.
    const engine::Vec2 screen{float(picture.width), float(picture.height)};
    const float unit = ui::CanvasScale(screen, {1280, 720});
    const int x = int(screen.x - 50 * unit), y = int(50 * unit);
    const uint8_t* px = &picture.rgba[(size_t(y) * size_t(picture.width) + size_t(x)) * 4];
    EXPECT_EQ((std::array<int, 3>{px[0], px[1], px[2]}), (std::array<int, 3>{33, 41, 51})) << shot.file;
  }
  if (!HasFailure()) fs::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(WindowSizes, PlaySession, testing::Values(Size{1280, 720}, Size{800, 600}),
                         [](const testing::TestParamInfo<Size>& param) {
                           return std::to_string(param.param.w) + "x" + std::to_string(param.param.h);
                         });

}  // namespace
