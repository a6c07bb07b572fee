// A real window under Xvfb (Mesa's software GL): a scene with 3D objects and UI is drawn, a
// screenshot written, and the picture checked where the scene says things are.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>

#include <SDL.h>

#include "platform/console/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/render/inspector_overlay.h"
#include "platform/render/textures.h"
#include "platform/render/window.h"
#include "platform/physics/physics_types.h"
#include "scene_folder.h"
#include "xvfb.h"

namespace {

namespace fs = std::filesystem;

// Camera above and behind the origin looking a little down at a red crate on hilly ground;
// a dark panel with white text at the top left; a button and a slider at the bottom; a
// half-transparent black shade at the right.
const char* kScene = R"({
  "objects": [
    {"name": "Camera", "position": [0, 3, -8], "euler": [12, 0, 0], "components": [{"type": "Camera"}]},
    {"name": "Sun", "euler": [50, -30, 0], "components": [{"type": "Light"}]},
    {"name": "Ground", "position": [-50, 0, -20],
     "components": [
       {"type": "TerrainCollider", "size": [100, 100], "resolution": 33, "hills": [[50, 70, 25, 6]]},
       {"type": "MeshRenderer", "mesh": "terrain",
        "materials": [{"color": [0.45, 0.75, 0.35, 1], "texture": "checker", "tiling": [25, 25]}]}]},
    {"name": "Crate", "position": [0, 1, 0], "scale": [2, 2, 2],
     "components": [{"type": "MeshRenderer", "mesh": "cube", "materials": [{"color": [0.9, 0.1, 0.1, 1]}]}]},
    {"name": "Ball", "position": [3, 1, 2],
     "components": [{"type": "MeshRenderer", "mesh": "sphere", "materials": [{"texture": "broken"}]}]},
    {"name": "Odd", "components": [{"type": "MeshRenderer", "mesh": "teapot"}]},
    {"name": "Canvas", "components": [{"type": "Canvas", "referenceResolution": [1280, 720]}],
     "children": [
       {"name": "Panel",
        "components": [
          {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
           "anchoredPosition": [20, -20], "sizeDelta": [400, 80]},
          {"type": "Image", "color": [0.05, 0.05, 0.3, 1]}],
        "children": [
          {"name": "Label",
           "components": [
             {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             {"type": "Text", "text": "SCORE 120", "fontSize": 48, "color": [1, 1, 1, 1]}]}]},
       {"name": "Play",
        "components": [
          {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
           "anchoredPosition": [0, 30], "sizeDelta": [240, 70]},
          {"type": "Image", "color": [1, 0.7, 0.1, 1]}, {"type": "Button"}],
        "children": [
          {"name": "Text",
           "components": [
             {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
             {"type": "Text", "text": "PLAY", "fontSize": 36, "color": [0.1, 0.1, 0.1, 1]}]}]},
       {"name": "Volume",
        "components": [
          {"type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0], "pivot": [1, 0],
           "anchoredPosition": [-30, 30], "sizeDelta": [300, 40]},
          {"type": "Slider", "value": 0.6}]},
       {"name": "Shade",
        "components": [
          {"type": "RectTransform", "anchorMin": [1, 0.5], "anchorMax": [1, 0.5], "pivot": [1, 0.5],
           "anchoredPosition": [-20, 0], "sizeDelta": [240, 160]},
          {"type": "Image", "color": [0, 0, 0, 0.5]}]}]}
  ]
})";

// A single-sampled window of WIDTH x HEIGHT that runs FRAMES frames of 20 ms as fast as it can.
render::WindowOptions TestWindow(int width, int height, int frames) {
  render::WindowOptions options;
  options.width = width;
  options.height = height;
  options.msaa = 0;
  options.maxFps = 0;
  options.frames = frames;
  options.fixedDelta = 0.02;
  return options;
}

struct Picture {
  render::Pixels pixels;
  std::array<int, 3> at(int x, int y) const {
    const uint8_t* p = &pixels.rgba[(size_t(y) * size_t(pixels.width) + size_t(x)) * 4];
    return {p[0], p[1], p[2]};
  }
  // Pixels in the box (top-left origin, as the image is stored) that satisfy TEST.
  template <class Test>
  int Count(int x0, int y0, int x1, int y1, Test test) const {
    int n = 0;
    for (int y = std::max(y0, 0); y < std::min(y1, pixels.height); ++y)
      for (int x = std::max(x0, 0); x < std::min(x1, pixels.width); ++x) n += test(at(x, y)) ? 1 : 0;
    return n;
  }
};

bool White(std::array<int, 3> c) { return c[0] > 200 && c[1] > 200 && c[2] > 200; }
bool Red(std::array<int, 3> c) { return c[0] > 90 && c[0] > 2 * c[1] && c[0] > 2 * c[2]; }
bool Blue(std::array<int, 3> c) { return c[2] > c[0] + 20; }

// The half-transparent shade at the right of a WIDTH x HEIGHT picture dims the scene under it:
// the ground shows through, nowhere black, at about half the brightness it has left of the shade.
void ExpectTheSceneDimmedUnderTheShade(const Picture& pic, int width, int height) {
  float s = std::sqrt((float(width) / 1280) * (float(height) / 720));
  int x1 = width - int(20 * s) - 3, x0 = width - int(260 * s) + 3;
  int y0 = height / 2 - int(80 * s) + 3, y1 = height / 2 + int(80 * s) - 3;
  int area = (x1 - x0) * (y1 - y0);
  auto brightest = [](std::array<int, 3> c) { return std::max({c[0], c[1], c[2]}); };
  auto meanBrightness = [&](int left, int right) {
    double sum = 0;
    pic.Count(left, y0, right, y1, [&](auto c) { return sum += brightest(c), false; });
    return sum / double((right - left) * (y1 - y0));
  };
  EXPECT_EQ(pic.Count(x0, y0, x1, y1, [&](auto c) { return brightest(c) < 12; }), 0) << "black: no scene under it";
  EXPECT_GT(pic.Count(x0, y0, x1, y1, [](auto c) { return c[1] > c[0] && c[1] > c[2]; }), area / 2)
      << "the ground through it";
  double inside = meanBrightness(x0, x1), beside = meanBrightness(x0 - 6 - (x1 - x0), x0 - 6);
  EXPECT_GT(inside, beside * 0.35);
  EXPECT_LT(inside, beside * 0.65);
}

class WindowTest : public ::testing::TestWithParam<std::pair<int, int>> {
 protected:
  static void SetUpTestSuite() {
    static bool registered = [] {  // the scene's terrain collider
      ui_test::RegisterTypes();
      physics::RegisterPhysicsTypes(engine::Registry::Get());
      return true;
    }();
    (void)registered;
    started_ = xvfb_.Start();
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  static void TearDownTestSuite() { xvfb_.Stop(); }

  void SetUp() override {
    if (!started_) GTEST_SKIP() << "Xvfb cannot be started here";
    folder_ = std::make_unique<ui_test::SceneFolder>(kScene);
    render::Pixels checker{8, 8, {}};
    for (int i = 0; i < 64; ++i) {
      uint8_t v = ((i % 8) / 4 + (i / 8) / 4) % 2 ? 255 : 200;
      checker.rgba.insert(checker.rgba.end(), {v, v, v, 255});
    }
    std::string error;
    fs::path textures = folder_->root / "assets" / "textures";
    ASSERT_TRUE(render::WritePng(textures / "checker.png", checker, error)) << error;
    std::ofstream(textures / "broken.png") << "\x89PNG but not really";
  }

  static inline render_test::Xvfb xvfb_;
  static inline bool started_ = false;
  // Three fixed frames of the folder's scene in a WIDTHxHEIGHT window (RENDERSCALE 0: the game's
  // choice), and the last of them decoded into PIC.
  void Shoot(int width, int height, float renderScale, Picture& pic) {
    {
      auto engine = folder_->Load();
      ASSERT_TRUE(engine);
      render::ConsoleTranscript transcript;
      console::Console console(*engine, transcript.stream());
      render::WindowOptions options = TestWindow(width, height, 3);
      options.vsync = false;
      options.renderScale = renderScale;
      options.screenshot = folder_->root / "shot.png";
      ASSERT_EQ(render::RunWindow(*engine, console, transcript, options), 0);
    }
    std::string error;
    ASSERT_TRUE(render::DecodeImage(folder_->root / "shot.png", pic.pixels, error)) << error;
  }

  std::unique_ptr<ui_test::SceneFolder> folder_;
};

TEST_P(WindowTest, DrawsTheSceneAndItsUiAtAnyWindowSize) {
  auto [width, height] = GetParam();
  size_t logStart = engine::Log::Count();
  Picture pic;
  ASSERT_NO_FATAL_FAILURE(Shoot(width, height, 0, pic));
  ASSERT_EQ(pic.pixels.width, width);
  ASSERT_EQ(pic.pixels.height, height);

  // A real picture: many colours, not one.
  std::set<int> colours;
  for (int y = 0; y < height; y += 3)
    for (int x = 0; x < width; x += 3) {
      auto c = pic.at(x, y);
      colours.insert((c[0] / 16) << 8 | (c[1] / 16) << 4 | (c[2] / 16));
    }
  EXPECT_GT(colours.size(), 40u);

  // The panel sits 20 units from the top-left corner, 400 x 80 units, at the canvas's scale.
  float s = std::sqrt((float(width) / 1280) * (float(height) / 720));
  int x0 = int(20 * s), y0 = int(20 * s), x1 = int(420 * s), y1 = int(100 * s);
  int area = (x1 - x0) * (y1 - y0);
  int white = pic.Count(x0 + 2, y0 + 2, x1 - 2, y1 - 2, White);
  EXPECT_GT(white, area / 40) << "the label's letters";
  EXPECT_LT(white, area / 2) << "letters, not a white box";
  EXPECT_GT(pic.Count(x0 + 2, y0 + 2, x1 - 2, y1 - 2, [](auto c) { return c[2] > 60 && c[0] < 40; }), area / 4)
      << "the dark blue panel around them";
  // The same band on the right has sky, no letters.
  EXPECT_EQ(pic.Count(width - x1, y0, width - x0, y1, White), 0);
  EXPECT_GT(pic.Count(width - x1, y0, width - x0, y1, Blue), area / 2) << "sky";
  // The crate in the middle of the view.
  EXPECT_GT(pic.Count(width * 2 / 5, height * 2 / 5, width * 3 / 5, height * 3 / 5, Red), width * height / 100);
  // The ground below it is lit green.
  EXPECT_GT(pic.Count(0, height * 3 / 4, width / 5, height * 7 / 8, [](auto c) { return c[1] > c[0] && c[1] > c[2]; }),
            width * height / 200);

  std::string log;
  for (const engine::LogLine& line : engine::Log::Since(logStart)) log += line.text + "\n";
  EXPECT_NE(log.find("texture broken"), std::string::npos) << log;
  EXPECT_NE(log.find("\"teapot\""), std::string::npos) << log;
  ExpectTheSceneDimmedUnderTheShade(pic, width, height);
}

// A scene drawn at half the window's size is stretched over the whole window; the UI keeps its
// full resolution.
TEST_F(WindowTest, ASceneDrawnSmallerFillsTheWindowUnderAFullSizeUi) {
  const int width = 1024, height = 768;
  Picture pic;
  ASSERT_NO_FATAL_FAILURE(Shoot(width, height, 0.5f, pic));
  ASSERT_EQ(pic.pixels.width, width);
  float s = std::sqrt((float(width) / 1280) * (float(height) / 720));
  int x0 = int(20 * s), y0 = int(20 * s), x1 = int(420 * s), y1 = int(100 * s);
  int area = (x1 - x0) * (y1 - y0);
  EXPECT_GT(pic.Count(x0 + 2, y0 + 2, x1 - 2, y1 - 2, White), area / 40) << "the label's letters, sharp";
  EXPECT_GT(pic.Count(width - x1, y0, width - x0, y1, Blue), area / 2) << "sky up to the window's corner";
  EXPECT_GT(pic.Count(width * 2 / 5, height * 2 / 5, width * 3 / 5, height * 3 / 5, Red), width * height / 100)
      << "the crate still in the middle";
  EXPECT_GT(pic.Count(0, height * 3 / 4, width / 5, height * 7 / 8, [](auto c) { return c[1] > c[0] && c[1] > c[2]; }),
            width * height / 200)
      << "the ground down to the bottom left";
  ExpectTheSceneDimmedUnderTheShade(pic, width, height);
}

// Feeds the window what a person does, one step per frame, as SDL events.
class Person : public engine::FrameHook {
 public:
  explicit Person(std::vector<std::function<void()>> steps) : steps_(std::move(steps)) {}
  void BeforeFrame() override {
    if (frame_ < steps_.size()) steps_[frame_]();
    ++frame_;
  }

 private:
  std::vector<std::function<void()>> steps_;
  size_t frame_ = 0;
};

void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  SDL_PushEvent(&e);
}

void PushKey(SDL_Scancode code, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = code;
  SDL_PushEvent(&e);
}

void PushText(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  e.text.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
  std::snprintf(e.text.text, sizeof e.text.text, "%s", text);
  SDL_PushEvent(&e);
}

// The UI is kept from frame to frame and drawn again only where it changed: what changed in the
// last frame is what the picture shows, a new colour as well as new pixels of a texture (which GL
// may keep under the same name).
TEST_F(WindowTest, TheUiShowsWhatChangedInTheLastFrame) {
  auto engine = folder_->Load();
  ASSERT_TRUE(engine);
  auto fill = [](engine::Texture2D& tex, std::array<uint8_t, 4> rgba) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < tex.width() * tex.height(); ++i) pixels.insert(pixels.end(), rgba.begin(), rgba.end());
    ASSERT_TRUE(tex.SetPixels32(pixels));
    tex.Apply();
  };
  auto tex = std::make_shared<engine::Texture2D>(4, 4, engine::TextureFormat::RGBA32, false);
  fill(*tex, {0, 0, 255, 255});
  auto* panel = engine->FindPath("/Canvas/Panel")->GetComponent<engine::Image>();
  auto* play = engine->FindPath("/Canvas/Play")->GetComponent<engine::Image>();
  play->sprite.texture = tex;
  Person person({
      [] {},
      [] {},
      [] {},
      [&] {
        panel->color = {0.9f, 0.1f, 0.1f, 1};
        engine->FindPath("/Canvas/Panel/Label")->GetComponent<engine::Text>()->text = "";
        fill(*tex, {0, 255, 0, 255});
      },
  });
  engine->AddHook(&person);
  render::ConsoleTranscript transcript;
  console::Console console(*engine, transcript.stream());
  render::WindowOptions options = TestWindow(640, 360, 4);
  options.screenshot = folder_->root / "changed.png";
  ASSERT_EQ(render::RunWindow(*engine, console, transcript, options), 0);
  engine->RemoveHook(&person);
  Picture pic;
  std::string error;
  ASSERT_TRUE(render::DecodeImage(folder_->root / "changed.png", pic.pixels, error)) << error;
  // At 640 x 360 the canvas is at half scale: the panel at (10, 10)-(210, 50), the button 120 x 35
  // in the middle of the bottom, 15 up.
  EXPECT_EQ(pic.Count(12, 12, 208, 48, White), 0) << "the label's text is gone";
  EXPECT_GT(pic.Count(12, 12, 208, 48, Red), 190 * 34) << "the panel is red now";
  auto green = [](auto c) { return c[1] > 120 && c[0] < 40 && c[2] < 40; };
  EXPECT_GT(pic.Count(264, 312, 376, 342, green), 100 * 20) << "the button's texture has its new pixels";
}

TEST_F(WindowTest, MouseKeyboardAndConsoleReachTheGame) {
  auto engine = folder_->Load();
  ASSERT_TRUE(engine);
  int clicks = 0;
  engine->FindPath("/Canvas/Play")->GetComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  bool keyHeld = false, overUi = false;
  std::vector<engine::TouchPhase> phases;
  // At 640 x 360 the canvas is at half scale: the button's centre is at (320, 360 - 15 - 17.5) from the top.
  Person person({
      [] { PushMouse(SDL_MOUSEBUTTONDOWN, 320, 327); },
      [] { PushMouse(SDL_MOUSEBUTTONUP, 320, 327); },
      [] { PushKey(SDL_SCANCODE_W, true); },
      [&] { keyHeld = engine->input.KeyHeld(SDL_SCANCODE_W); },
      [] {
        PushKey(SDL_SCANCODE_W, false);
        PushKey(SDL_SCANCODE_GRAVE, true);
        PushText("`");  // the key that opens the console types nothing into it
        PushText("prefs.int Seen 7");
        PushKey(SDL_SCANCODE_RETURN, true);
      },
      [] {},
  });
  class Watcher : public engine::FrameHook {
   public:
    Watcher(engine::Engine& e, std::vector<engine::TouchPhase>& phases, bool& over) : e_(e), phases_(phases), over_(over) {}
    void AfterUpdate() override {
      for (const auto& t : e_.input.touches) phases_.push_back(t.phase);
      over_ = over_ || e_.input.pointerOverUI;
    }

   private:
    engine::Engine& e_;
    std::vector<engine::TouchPhase>& phases_;
    bool& over_;
  } watcher(*engine, phases, overUi);
  engine->AddHook(&person);
  engine->AddHook(&watcher);
  render::ConsoleTranscript transcript;
  console::Console console(*engine, transcript.stream());
  render::WindowOptions options = TestWindow(640, 360, 8);
  ASSERT_EQ(render::RunWindow(*engine, console, transcript, options), 0);
  engine->RemoveHook(&person);
  engine->RemoveHook(&watcher);

  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(phases, (std::vector<engine::TouchPhase>{engine::TouchPhase::Began, engine::TouchPhase::Ended}));
  EXPECT_TRUE(overUi);
  EXPECT_TRUE(keyHeld);
  EXPECT_FALSE(engine->input.KeyHeld(SDL_SCANCODE_W));
  EXPECT_EQ(engine->prefs().GetInt("Seen"), 7);
  ASSERT_FALSE(transcript.lines().empty());
  EXPECT_EQ(transcript.lines().front(), "> prefs.int Seen 7");
}

TEST_F(WindowTest, F9ShowsTheInspectorWhoseButtonsTakeThePointerFromTheGame) {
  auto engine = folder_->Load();
  ASSERT_TRUE(engine);
  int clicks = 0, presses = 0;
  engine->FindPath("/Canvas/Play")->GetComponent<engine::Button>()->onClick.AddListener([&] { ++clicks; });
  auto source = [&presses] {
    return ui::Sheet{"Inspector", {{"Unit", {{"unit-1", "filled", false, ui::SheetButton{"no fill", [&presses] { ++presses; }}}}}}};
  };
  const engine::Vec2 screen{640, 360};
  const ui::SheetLayout layout = ui::LayOutSheet(source(), screen, render::InspectorOverlay::LineHeight(screen));
  ASSERT_EQ(layout.lines.size(), 2u);
  ASSERT_TRUE(layout.lines[1].button);
  const engine::Vec2 at = layout.lines[1].button->center();
  const int x = int(at.x), y = int(screen.y - at.y);  // SDL counts from the top
  Person person({
      [] { PushKey(SDL_SCANCODE_F9, true); },
      [=] { PushMouse(SDL_MOUSEBUTTONDOWN, x, y); },
      [=] { PushMouse(SDL_MOUSEBUTTONUP, x, y); },
      [] { PushMouse(SDL_MOUSEBUTTONDOWN, 320, 327); },  // the game's button under the panel: nothing
      [] { PushMouse(SDL_MOUSEBUTTONUP, 320, 327); },
      [] {
        PushKey(SDL_SCANCODE_F9, false);
        PushKey(SDL_SCANCODE_F9, true);
      },
      [] { PushMouse(SDL_MOUSEBUTTONDOWN, 320, 327); },
      [] { PushMouse(SDL_MOUSEBUTTONUP, 320, 327); },
      [] {},
  });
  engine->AddHook(&person);
  render::ConsoleTranscript transcript;
  console::Console console(*engine, transcript.stream());
  render::WindowOptions options = TestWindow(int(screen.x), int(screen.y), 10);
  options.inspector = source;
  ASSERT_EQ(render::RunWindow(*engine, console, transcript, options), 0);
  engine->RemoveHook(&person);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(clicks, 1) << "only the click after F9 closed the panel reaches the game";
}

INSTANTIATE_TEST_SUITE_P(Sizes, WindowTest, ::testing::Values(std::pair{640, 360}, std::pair{1024, 768}),
                         [](const ::testing::TestParamInfo<std::pair<int, int>>& size) {
                           return std::to_string(size.param.first) + "x" + std::to_string(size.param.second);
                         });

}  // namespace
