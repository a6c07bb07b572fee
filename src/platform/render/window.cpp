/*
 * Runs the game in a desktop window, with SDL for window, GL context and events, and a hook into
 * the engine's frames. RunWindow builds the window object, Open makes the context and what is
 * drawn with it, and Run loops: scripted input is queued, events are polled, the engine runs a
 * frame, script checks follow, and the buffers are swapped. Polling mostly gathers: pointer events
 * and key presses wait in lists until BeforeFrame hands them to the inspector, ads, touches and
 * UI. AfterUpdate then draws and sets the looping sounds. Whatever holds GL objects has to go
 * before the context does.
 */
#include "platform/render/window.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/builtin.h"
#include "platform/engine/component_cast.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_reload.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/audio.h"
#include "platform/render/batch.h"
#include "platform/render/console_overlay.h"
#include "platform/render/inspector_overlay.h"
#include "platform/render/controls_overlay.h"
#include "platform/vehicle/engine_sound.h"
#include "platform/render/font.h"
#include "platform/render/input_script.h"
#include "platform/render/gamepads.h"
#include "platform/render/gl.h"
#include "platform/render/reload_overlay.h"
#include "platform/ui/layout.h"
#include "platform/ui/pad_navigator.h"
#include "platform/render/render_scale.h"
#include "platform/render/scene_renderer.h"
#include "platform/render/scene_target.h"
#include "platform/ui/touch.h"
#include "platform/render/ui_draw.h"
#include "platform/ui/ui_input.h"
#include "platform/vehicle/vehicle_controller.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace render {
namespace {

constexpr int64_t kMouse = std::numeric_limits<int64_t>::min();  // the left button's contact
constexpr uint64_t kEngineLoop = 1;  // the mixer's key of the engine note (sources use their address)

// SOURCE is kMouse or SDL's finger id; POSITION is in drawable pixels with the origin at the
// bottom left, as FromWindow gives it.
struct PointerEvent {
  enum class Kind { Down, Move, Up } kind;
  int64_t source;
  Vec2 position;
};

// GL drivers keep allocations for the life of the process and are unloaded before the leak
// check, which then cannot tell their memory from ours: what they allocate is not checked.
class DriverAllocations {
 public:
#if defined(__SANITIZE_ADDRESS__)
  DriverAllocations() { __lsan_disable(); }
  ~DriverAllocations() { __lsan_enable(); }
#else
  DriverAllocations() = default;
#endif
  DriverAllocations(const DriverAllocations&) = delete;
  DriverAllocations& operator=(const DriverAllocations&) = delete;
};

double Now() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

// Takes a copy because it sorts. With an even count it gives the upper of the two middle values: 3
// for 1, 2, 3, 4. No values give 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Holds references to the engine, console and transcript, which must outlive it. Open hands the
// engine a hook and an audio callback that point back here, and the destructor takes both away.
class DesktopWindow : public engine::FrameHook {
 public:
  // A render scale given in the options wins; failing that, a run with a fixed time step gets full
  // scale, and other runs hand the chooser 0.
  DesktopWindow(engine::Engine& engine, console::Console& console, ConsoleTranscript& transcript,
                const WindowOptions& options)
      : engine_(engine), console_(console), transcript_(transcript), options_(options),
        clips_(engine.options().assets / "sounds"),
        scale_(options.renderScale > 0 ? options.renderScale : options.fixedDelta > 0 ? 1.0f : 0.0f) {
    inspector_.SetSource(options.inspector);
    if (options.inspectorOpen) inspector_.Toggle();
  }
  ~DesktopWindow() override;
  bool Open();
  int Run();

  void BeforeFrame() override;
  void AfterUpdate() override;
  void SceneUnloading() override;

 private:
  void PollEvents();
  void HandleKey(const SDL_KeyboardEvent& key, bool down);
  void RunConsoleLine();
  void ReleaseKeys();
  // COMPONENTS: the engine's this frame, walked once for the scene, the controls and the sounds.
  void Draw(const std::vector<engine::Component*>& components);
  void UpdateSound(const std::vector<engine::Component*>& components);
  void DrawPadFocus(const std::vector<ui::UiNode>& nodes);
  bool Capture(const std::filesystem::path& file);
  Vec2 FromWindow(int x, int y) const;
  void RefreshSize();
  // The window and its GL context; DEPTH: with a depth buffer even when single-sampled.
  bool OpenContext(bool depth);
  void CloseContext();
  void ToggleFullscreen();
  bool LoadInput();
  // Pushes the input file's events of FRAME into SDL's queue; runs its checks and shots after it.
  void PlayInput(int frame);
  void CheckInput(int frame);
  void PressKeyButtons(const std::vector<ui::UiNode>& nodes);
  void Keep(const InputStep& step);
  // `expect banners.clear`: no banner on screen lies over a control or a text a player can reach.
  console::Outcome BannersClear();
  bool OverBanner(Vec2 p) const {
    std::vector<Rect> banners = ads_.BannerRects(drawable_);
    return std::any_of(banners.begin(), banners.end(), [&](const Rect& r) { return r.Contains(p); });
  }

  engine::Engine& engine_;
  console::Console& console_;
  ConsoleTranscript& transcript_;
  WindowOptions options_;

  bool sdl_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  Gl gl_;
  // Size in GL pixels, which can differ from the window's own units on a high-DPI display.
  // RefreshSize keeps both sides at 1 or more, so dividing by them is defined.
  Vec2 drawable_{1, 1};
  std::pair<int, int> windowed_{1280, 720};  // the window's size out of fullscreen
  std::unique_ptr<TextureCache> textures_;
  Font font_, mono_;
  std::unique_ptr<QuadBatch> batch_;
  std::unique_ptr<TextPainter> text_, monoText_;
  std::unique_ptr<SceneRenderer> scene_;
  std::unique_ptr<SceneTarget> sceneTarget_;
  bool sceneThroughTarget_ = false;  // at every scale: the window has no depth buffer

  ui::TouchTracker touches_;
  ui::UiPointer ui_;
  // Filled by PollEvents in order of arrival, worked through and emptied by the next BeforeFrame.
  std::vector<PointerEvent> pending_;
  std::vector<SDL_Scancode> pendingKeys_;  // pressed this frame, for the buttons bound to them
  std::vector<InputStep> input_;
  // Places in input_: PlayInput moves the first on, and CheckInput follows with the second without
  // passing it, so a step is checked after it was played.
  size_t inputNext_ = 0, checkNext_ = 0;
  int inputFailures_ = 0;
  std::map<std::string, std::string> kept_;
  // Empty when nothing is to change. Several changes within one poll leave the last one, which
  // BeforeFrame applies.
  std::optional<bool> pauseRequest_;
  bool minimized_ = false;
  Vec2 mouse_{-1, -1};
  bool mouseInside_ = false;
  bool tilting_ = false;

  AdOverlay ads_;
  // Whether an ad covered the screen last frame, to notice the frame in which one begins.
  bool adCovered_ = false;
  InspectorOverlay inspector_;

  bool consoleOpen_ = false;
  LineEditor editor_;
  int consoleLine_ = 0;
  bool executing_ = false;  // a console command runs frames of its own: nothing is drawn then

  std::unique_ptr<Gamepads> pads_;

  ui::Mixer mixer_;
  ClipBank clips_;
  std::unique_ptr<AudioDevice> audio_;

  bool quit_ = false;
  bool screenshotRequested_ = false;
  // Time spent in AfterUpdate and the buffer swap. Run sets it to 0 before the engine's frame, and
  // the scale chooser reads it at the start of the next.
  double drawSeconds_ = 0;
  SceneRenderer::Stats sceneStats_;
  RenderScaleChooser scale_;
};

// The hook and the audio callback go first, as both lead back into this object. The audio device
// goes before the mixer it was given, and the GL users go before the context. This also serves an
// Open that stopped halfway: empty pointers reset to nothing, and the SDL handles are tested.
DesktopWindow::~DesktopWindow() {
  [[maybe_unused]] DriverAllocations driver;
  engine_.RemoveHook(this);
  engine_.audio.output = nullptr;
  audio_.reset();
  pads_.reset();
  sceneTarget_.reset();
  scene_.reset();
  monoText_.reset();
  text_.reset();
  batch_.reset();
  textures_.reset();
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  if (sdl_) SDL_Quit();
}

// The attributes have to be set before SDL_CreateWindow, which picks the pixel format from them.
// On false, whatever was already made stays in the members for CloseContext or the destructor.
bool DesktopWindow::OpenContext(bool depth) {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  bool multisample = options_.msaa > 1;
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth || multisample ? 24 : 0);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, multisample ? 1 : 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, multisample ? options_.msaa : 0);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options_.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  int w = std::max(options_.width, 64), h = std::max(options_.height, 64);
  // Noted before the display's size replaces w and h, so that leaving fullscreen goes back to the
  // size asked for.
  windowed_ = {w, h};
  // Made at the display's size: with no window manager to resize it, a fullscreen window keeps
  // the size it was created with.
  if (SDL_DisplayMode desktop; options_.fullscreen && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
    w = desktop.w;
    h = desktop.h;
  }
  window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  if (!window_ && multisample) {  // no multisampled visual: plain edges rather than no window
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
    // The depth buffer was asked for on account of multisampling; without that it is dropped
    // again, unless DEPTH wants it.
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depth ? 24 : 0);
    window_ = SDL_CreateWindow(options_.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h, flags);
  }
  if (!window_) {
    engine::Log::Error(std::string("render: cannot open a window: ") + SDL_GetError());
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    engine::Log::Error(std::string("render: no OpenGL 3.3 core context: ") + SDL_GetError());
    return false;
  }
  std::string missing;
  if (!LoadGl(gl_, missing)) {
    engine::Log::Error("render: the OpenGL driver lacks " + missing);
    return false;
  }
  // Asks what was really given, since the window may have been made by the second, plain attempt.
  int multisampled = 0;
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &multisampled);
  sceneThroughTarget_ = !depth && !multisampled;
  RefreshSize();
  return true;
}

// Nulls the handles so that OpenContext can start over and the destructor does not free them
// twice. The GL functions are cleared too, and OpenContext loads them again for the new context.
void DesktopWindow::CloseContext() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
  gl_ = {};
}

// On false, RunWindow gives up and the destructor takes down what was made so far. The hook goes
// in near the end, after the last step that can fail, so the frame callbacks find the batch, the
// scene renderer and the target in place.
bool DesktopWindow::Open() {
  [[maybe_unused]] DriverAllocations driver;
#if defined(__GLIBC__)
  // Software GL allocates its vertex buffers afresh for every draw: kept in the heap instead of
  // mapped and returned each time, they cost no page faults frame after frame.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
  // Mouse and fingers are told apart here; SDL is not to fake one from the other.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    engine::Log::Error(std::string("render: no window: ") + SDL_GetError());
    return false;
  }
  // Set once SDL_Init has worked, so the destructor calls SDL_Quit only then.
  sdl_ = true;
  // Pads are welcome, not needed: without the subsystem the game plays on with keys and mouse.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0) pads_ = std::make_unique<Gamepads>(engine_);
  else engine::Log::Warning(std::string("render: no game controllers: ") + SDL_GetError());
  // A single-sampled window has no depth buffer of its own: the scene is drawn into an
  // off-screen target with one and laid on the window by the UI's composite, which a
  // software rasteriser runs in its fast path only into a window with colour alone.
  if (!OpenContext(false)) return false;
  // The trial target lives just for this test, while the context it belongs to is still there.
  if (sceneThroughTarget_ && !SceneTarget(gl_).Bind(drawable_)) {
    engine::Log::Error("render: the window is opened again with a depth buffer, to draw the scene into");
    CloseContext();
    if (!OpenContext(true)) return false;
  }
  // Back to the window's own framebuffer, as the trial binds another.
  gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
  // A benchmark must not wait for the display's refresh, or the swap would measure the monitor.
  bool uncapped = options_.benchFrames > 0;
  SDL_GL_SetSwapInterval(options_.vsync && !uncapped ? 1 : 0);

  const std::filesystem::path& assets = engine_.options().assets;
  textures_ = std::make_unique<TextureCache>(gl_, assets / "textures");
  std::filesystem::path uiFont = FindFont(assets, false), monoFont = FindFont(assets, true);
  if (uiFont.empty()) engine::Log::Error("render: no UI font (DejaVuSans-Bold.ttf, Debian fonts-dejavu-core); texts stay blank");
  else font_.Load(uiFont);
  if (!monoFont.empty()) mono_.Load(monoFont);
  batch_ = std::make_unique<QuadBatch>(gl_, *textures_);
  text_ = std::make_unique<TextPainter>(*textures_, font_);
  // Without a loaded monospaced font, the console and inspector are written in the UI font.
  monoText_ = std::make_unique<TextPainter>(*textures_, mono_.loaded() ? mono_ : font_);
  scene_ = std::make_unique<SceneRenderer>(gl_, *textures_);
  if (!batch_->ok() || !scene_->ok()) return false;
  sceneTarget_ = std::make_unique<SceneTarget>(gl_);
  int multisampled = 0;
  SDL_GL_GetAttribute(SDL_GL_MULTISAMPLEBUFFERS, &multisampled);
  // A single-sampled target cannot be stretched onto a multisampled window.
  if (multisampled && options_.renderScale <= 0) scale_ = RenderScaleChooser(1);

  audio_ = std::make_unique<AudioDevice>(mixer_);
  // Clips played once go to the mixer from here as they happen; UpdateSound takes care of the
  // loops.
  engine_.audio.output = [this](const engine::PlayedClip& played) { mixer_.PlayOnce(clips_.Get(played.clip), played.volume); };
  engine_.AddHook(this);
  console_.AddExpectation("banners.clear", [this](const console::Line&) { return BannersClear(); });
  // SDL2 can start with text input already on. It is wanted only while the console is open, and
  // HandleKey turns it on and off with it.
  SDL_StopTextInput();
  engine::Log::Info(std::string("render: ") + reinterpret_cast<const char*>(gl_.GetString(GL_RENDERER)) + ", " +
                    reinterpret_cast<const char*>(gl_.GetString(GL_VERSION)));
  return true;
}

void DesktopWindow::ToggleFullscreen() {
  const bool full = SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP;
  // A window manager sizes a fullscreen window itself; without one the window keeps its size
  // unless it is given the display's first, and the picture would be laid out for one size while
  // the window has another.
  SDL_DisplayMode desktop;
  if (!full) {
    // Read before the window is resized to the display, otherwise the way back would lead to the
    // fullscreen size.
    SDL_GetWindowSize(window_, &windowed_.first, &windowed_.second);
    if (SDL_GetDesktopDisplayMode(SDL_GetWindowDisplayIndex(window_), &desktop) == 0) {
      SDL_SetWindowSize(window_, desktop.w, desktop.h);
      SDL_SetWindowPosition(window_, 0, 0);
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else {
    SDL_SetWindowFullscreen(window_, 0);
    SDL_SetWindowSize(window_, windowed_.first, windowed_.second);
    SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  }
  // Later events of the same poll are converted with drawable_, so it cannot wait for the next
  // frame.
  RefreshSize();
}

void DesktopWindow::RefreshSize() {
  int w = 1, h = 1;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  drawable_ = {float(std::max(w, 1)), float(std::max(h, 1))};
}

// Scales window units to GL pixels and turns y over, since SDL counts from the top. In an 800x600
// window with a 1600x1200 drawable, (100, 50) becomes (200, 1100).
Vec2 DesktopWindow::FromWindow(int x, int y) const {
  int ww = 1, wh = 1;
  SDL_GetWindowSize(window_, &ww, &wh);
  float sx = drawable_.x / float(std::max(ww, 1)), sy = drawable_.y / float(std::max(wh, 1));
  return {float(x) * sx, drawable_.y - float(y) * sy};
}

// Returns the process's result: 1 when the input script cannot be loaded or one of its checks
// failed, otherwise 0. A positive frame target ends the loop after that many frames; without one
// it runs until the window or the game asks to quit.
int DesktopWindow::Run() {
  const bool bench = options_.benchFrames > 0;
  const int target = bench ? options_.benchFrames : options_.frames;
  std::vector<double> drawTimes, restTimes, draws, triangles;
  int frame = 0, choosing = 0;
  double last = Now();
  if (!LoadInput()) return 1;
  while (!quit_ && !engine_.app.quitRequested()) {
    double start = Now();
    // Reports the frame before, so it has to come before last and drawSeconds_ are overwritten
    // below. The first pass has no earlier frame to report.
    if (frame > 0) scale_.Frame(start - last, drawSeconds_);
    if (std::string line = scale_.TakeReport(int(drawable_.x), int(drawable_.y)); !line.empty()) engine::Log::Info(line);
    // Pushed before the poll, so that scripted events are taken up in the very frame they are
    // written for.
    PlayInput(frame);
    PollEvents();
    if (quit_) break;
    // A fixed step ignores the clock. Otherwise a stall is cut short: after 3 seconds of
    // standstill the game moves on by 0.25.
    double dt = options_.fixedDelta > 0 ? options_.fixedDelta : std::clamp(start - last, 0.0, 0.25);
    last = start;
    drawSeconds_ = 0;
    engine_.RunFrame(dt);
    // After the frame, so checks and shots see its outcome, and before the count goes up, so that
    // FRAME is the same number PlayInput was given.
    CheckInput(frame);
    ++frame;
    bool lastFrame = target > 0 && frame >= target;
    // Pictures are read before the swap, after which the back buffer's contents are undefined.
    if (lastFrame && !options_.screenshot.empty()) Capture(options_.screenshot);
    if (screenshotRequested_) {
      screenshotRequested_ = false;
      auto stamp = std::chrono::system_clock::now().time_since_epoch() / std::chrono::seconds(1);
      Capture(engine_.app.dataPath() / ("screenshot-" + std::to_string(stamp) + ".png"));
    }
    double swapStart = Now();
    SDL_GL_SwapWindow(window_);
    // The driver may put off the real work until the swap, so its time counts as drawing.
    drawSeconds_ += Now() - swapStart;
    // The first frame builds shaders and glyph atlases; frames while the scale is being chosen
    // are not the chosen scale's.
    if (bench && frame > 1 && !scale_.settled()) ++choosing;
    // The count has already gone up, so frame > 1 leaves out the first frame.
    if (bench && frame > 1 && scale_.settled()) {
      drawTimes.push_back(drawSeconds_);
      // All the rest of the frame: events, game update and script checks.
      restTimes.push_back(Now() - start - drawSeconds_);
      draws.push_back(sceneStats_.drawn);
      triangles.push_back(double(sceneStats_.triangles));
    }
    if (lastFrame) break;
    if (!bench && options_.maxFps > 0) {
      // At 50 frames a second a frame has 20 ms; when 5 are used, it sleeps for 15. SDL_Delay
      // takes whole milliseconds, so waits of 1 ms or less are skipped.
      double wait = 1.0 / options_.maxFps - (Now() - start);
      if (wait > 0.001) SDL_Delay(Uint32(wait * 1000));
    }
  }
  if (bench) {
    auto ms = [](double s) { return s * 1000; };
    std::printf("bench: %zu frames at %dx%d, the scene at %d%% (after 1 warm-up frame and %d choosing the scale): "
                "drawing median %.2f ms, worst %.2f ms; rest of frame median %.2f ms, worst %.2f ms; "
                "median %.0f draws, %.0f triangles\n",
                drawTimes.size(), int(drawable_.x), int(drawable_.y), int(std::lround(scale_.scale() * 100)), choosing,
                ms(Median(drawTimes)),
                ms(drawTimes.empty() ? 0 : *std::max_element(drawTimes.begin(), drawTimes.end())), ms(Median(restTimes)),
                ms(restTimes.empty() ? 0 : *std::max_element(restTimes.begin(), restTimes.end())), Median(draws),
                Median(triangles));
    std::fflush(stdout);
  }
  if (!options_.input.empty()) {
    // Steps the run never got to count as failures, so a run that ends early cannot pass. The loop
    // raises both counters together.
    for (; checkNext_ < input_.size(); ++checkNext_, ++inputFailures_)
      std::printf("FAIL input line %d: the run ended before frame %d\n", input_[checkNext_].line,
                  input_[checkNext_].frame);
    // The console counts its own failed commands; missed clicks, unknown keys and failed shots are
    // counted here.
    int failed = console_.failed() + inputFailures_;
    std::printf("%d passed, %d failed\n", console_.passed(), failed);
    std::fflush(stdout);
    return failed == 0 ? 0 : 1;
  }
  return 0;
}

// No script is no error. An unreadable or malformed one is reported on stderr, and Run then ends
// with 1 before its first frame.
bool DesktopWindow::LoadInput() {
  if (options_.input.empty()) return true;
  std::ifstream file(options_.input);
  std::string error;
  if (!file) error = "cannot read " + options_.input.string();
  else if (!ParseInputScript(file, input_, error)) error = options_.input.string() + ": " + error;
  if (error.empty()) return true;
  std::fprintf(stderr, "haybarrow: %s\n", error.c_str());
  return false;
}

// Stops at the first step meant for a later frame, so the steps have to be in frame order. Clicks
// and keys go through SDL's queue and so take the same way as a player's. Other kinds are passed
// over here, but inputNext_ still moves past them, which is what lets CheckInput run them after
// the frame.
void DesktopWindow::PlayInput(int frame) {
  for (; inputNext_ < input_.size() && input_[inputNext_].frame <= frame; ++inputNext_) {
    const InputStep& step = input_[inputNext_];
    SDL_Event e{};
    switch (step.kind) {
      case InputStep::Kind::ClickObject:
      case InputStep::Kind::ClickPixel: {
        int x = step.x, y = step.y;
        if (step.kind == InputStep::Kind::ClickObject) {
          std::string why;
          engine::GameObject* object = console_.ResolveRef(step.text, why);
          std::vector<ui::UiNode> nodes = ui::LayoutUi(engine_, drawable_);
          // The test on object keeps a reference that was not found from matching a node without
          // an object.
          auto node = std::find_if(nodes.begin(), nodes.end(), [&](const ui::UiNode& n) { return object && n.object == object; });
          if (node == nodes.end()) {
            std::printf("FAIL input line %d: %s is not on screen%s\n", step.line, step.text.c_str(),
                        why.empty() ? "" : (": " + why).c_str());
            ++inputFailures_;
            break;
          }
          int ww = 1, wh = 1;
          SDL_GetWindowSize(window_, &ww, &wh);
          // The way back from FromWindow: in an 800x600 window with a 1600x1200 drawable, a centre
          // at (200, 1100) gives the window point (100, 50).
          Vec2 c = node->rect.center();
          x = int(c.x * float(ww) / drawable_.x);
          y = int((drawable_.y - c.y) * float(wh) / drawable_.y);
        }
        // The pointer moves there first, as with a real mouse, so mouse_ and the UI know the place
        // before the press. The zeroed which field differs from SDL_TOUCH_MOUSEID, so PollEvents
        // does not drop these events.
        e.type = SDL_MOUSEMOTION;
        e.motion.windowID = SDL_GetWindowID(window_);
        e.motion.x = x;
        e.motion.y = y;
        SDL_PushEvent(&e);
        for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
          e = SDL_Event{};
          e.type = type;
          e.button.windowID = SDL_GetWindowID(window_);
          e.button.button = SDL_BUTTON_LEFT;
          e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
          e.button.clicks = 1;
          e.button.x = x;
          e.button.y = y;
          SDL_PushEvent(&e);
        }
        break;
      }
      case InputStep::Kind::Key: {
        SDL_Scancode code = SDL_GetScancodeFromName(step.text.c_str());
        if (code == SDL_SCANCODE_UNKNOWN) {
          std::printf("FAIL input line %d: no key named %s\n", step.line, step.text.c_str());
          ++inputFailures_;
          break;
        }
        // Press and release arrive in the same poll, so the step is a tap and not a hold. When the
        // frame runs the key is up again in the engine's input, but pendingKeys_ still has the
        // press for the buttons.
        for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
          e = SDL_Event{};
          e.type = type;
          e.key.windowID = SDL_GetWindowID(window_);
          e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
          e.key.keysym.scancode = code;
          e.key.keysym.sym = SDL_GetKeyFromScancode(code);
          SDL_PushEvent(&e);
        }
        break;
      }
      default: break;
    }
  }
}

// Handles the steps PlayInput has gone past, in the script's order, so a value kept by one line
// can be used by a console line after it, even in the same frame. Clicks and keys need nothing
// more here and are stepped over.
void DesktopWindow::CheckInput(int frame) {
  for (; checkNext_ < inputNext_ && input_[checkNext_].frame <= frame; ++checkNext_) {
    const InputStep& step = input_[checkNext_];
    if (step.kind == InputStep::Kind::Shot) {
      if (!Capture(step.text)) ++inputFailures_;
    } else if (step.kind == InputStep::Kind::Keep) {
      Keep(step);
    } else if (step.kind == InputStep::Kind::Console) {
      executing_ = true;
      console_.Execute(step.text, step.line);
      executing_ = false;
    }
  }
}

// Stores the value at a console path as text under the step's name, readable as kept.NAME. Numbers
// go through std::to_string, so a float 1.5 is kept as 1.500000; a bool becomes on or off. A path
// that cannot be read counts as a failed input line.
void DesktopWindow::Keep(const InputStep& step) {
  engine::Value value;
  engine::TypeDesc desc;
  std::string error;
  if (!console_.ReadPath(step.path, value, desc, error)) {
    std::printf("FAIL input line %d: keep %s: %s\n", step.line, step.path.c_str(), error.c_str());
    ++inputFailures_;
    return;
  }
  std::string text;
  if (value.is<int>()) text = std::to_string(value.as<int>());
  else if (value.is<float>()) text = std::to_string(value.as<float>());
  else if (value.is<bool>()) text = value.as<bool>() ? "on" : "off";
  else if (value.is<std::string>()) text = value.as<std::string>();
  // The console variable is added once for a name. Its function looks kept_ up when asked, so
  // keeping the same name again changes what it gives.
  if (!kept_.count(step.text)) {
    const std::string name = step.text;
    console_.AddVariable("kept." + name, [this, name] { return kept_[name]; });
  }
  kept_[step.text] = text;
}

// Lays the UI out afresh and tests buttons, sliders and non-empty texts against the banners'
// rectangles. The first overlap fails, with the path of the object; without banners it passes.
console::Outcome DesktopWindow::BannersClear() {
  std::vector<ui::UiNode> nodes = ui::LayoutUi(engine_, drawable_);
  std::vector<Rect> banners = ads_.BannerRects(drawable_);
  // Strict comparisons: a control ending at 100 and a banner starting at 100 touch but do not
  // overlap.
  auto overlaps = [](const Rect& a, const Rect& b) {
    return a.min.x < b.max().x && b.min.x < a.max().x && a.min.y < b.max().y && b.min.y < a.max().y;
  };
  // Climbs from the node that was hit to its ancestors, so a hit on the label inside a button
  // still counts as reaching the button. A negative index, for no hit, gives false.
  auto within = [&](int hit, int node) {
    for (int i = hit; i >= 0; i = nodes[size_t(i)].parent)
      if (i == node) return true;
    return false;
  };
  for (size_t i = 0; i < nodes.size(); ++i) {
    const engine::GameObject* o = nodes[i].object;
    bool control = ui::Live<engine::Button>(o) || ui::Live<engine::Slider>(o) ||
                   (ui::Live<engine::Text>(o) && !ui::Live<engine::Text>(o)->text.empty());
    // Only what a player can reach counts: what lies behind a modal panel is out of play.
    if (!control || !within(ui::HitTest(nodes, nodes[i].rect.center()), int(i))) continue;
    for (const Rect& b : banners)
      if (overlaps(nodes[i].rect, b)) {
        std::string path;
        // Built from the object upwards, each parent's name put in front, so the path reads from
        // the root down.
        for (const engine::GameObject* up = o; up; up = up->parent()) path = "/" + up->name + path;
        return console::Outcome::Fail("no banner over a control", "one over " + path);
      }
  }
  return console::Outcome::Pass();
}

// Clicks the button bound to each key pressed since the last frame, found by SDL's name for the
// key; keys without a button are passed over. Emptying the list makes one press count once.
void DesktopWindow::PressKeyButtons(const std::vector<ui::UiNode>& nodes) {
  for (SDL_Scancode code : pendingKeys_) {
    if (engine::Button* button = ui::ButtonForKey(nodes, SDL_GetScancodeName(code))) button->Click();
  }
  pendingKeys_.clear();
}

// Lets go of all keys at once, for the moments when their releases will not get to the engine: the
// window loses focus, or the console opens and takes the keyboard.
void DesktopWindow::ReleaseKeys() {
  for (int k = 0; k < engine::Input::kKeys; ++k) engine_.input.SetKey(k, false);
  tilting_ = false;
}

// Drains SDL's queue before the engine's frame. Pointer events are turned into drawable pixels and
// queued, not acted on, since they need the layout BeforeFrame makes. Pause requests wait for it
// too, while keys go to HandleKey straight away. An event the pads take goes no further.
void DesktopWindow::PollEvents() {
  RefreshSize();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    if (pads_ && pads_->Handle(e)) continue;
    // The keys line and the focus ring follow whichever the player last touched.
    if (e.type == SDL_KEYDOWN || e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_FINGERDOWN)
      engine_.input.gamepad.inUse = false;
    switch (e.type) {
      case SDL_QUIT:
        quit_ = true;
        break;
      case SDL_WINDOWEVENT:
        // SDL sends RESTORED for a window coming back from maximised as well, so it lifts the
        // pause only after a minimise.
        if (e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          minimized_ = true;
          pauseRequest_ = true;
        } else if (e.window.event == SDL_WINDOWEVENT_RESTORED && minimized_) {
          minimized_ = false;
          pauseRequest_ = false;
        } else if (e.window.event == SDL_WINDOWEVENT_LEAVE) {
          mouseInside_ = false;
        } else if (e.window.event == SDL_WINDOWEVENT_ENTER) {
          mouseInside_ = true;
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
          ReleaseKeys();  // a key let go in another window never reaches this one
        } else if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
          RefreshSize();
        }
        break;
      case SDL_APP_WILLENTERBACKGROUND:
        pauseRequest_ = true;
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        pauseRequest_ = false;
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        HandleKey(e.key, e.type == SDL_KEYDOWN);
        break;
      case SDL_TEXTINPUT:
        // The key that opens the console also types its character, which must not end up in the
        // line.
        if (consoleOpen_ && std::strcmp(e.text.text, "`") != 0) editor_.Insert(e.text.text);
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which == SDL_TOUCH_MOUSEID) break;
        mouse_ = FromWindow(e.motion.x, e.motion.y);
        mouseInside_ = true;
        pending_.push_back({PointerEvent::Kind::Move, kMouse, mouse_});
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
        mouse_ = FromWindow(e.button.x, e.button.y);
        pending_.push_back(
            {e.type == SDL_MOUSEBUTTONDOWN ? PointerEvent::Kind::Down : PointerEvent::Kind::Up, kMouse, mouse_});
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        // SDL gives fingers as fractions of the window counted from the top: y 0.25 in a drawable
        // 1000 high is 750 from the bottom.
        Vec2 p{e.tfinger.x * drawable_.x, (1 - e.tfinger.y) * drawable_.y};
        auto kind = e.type == SDL_FINGERDOWN ? PointerEvent::Kind::Down
                    : e.type == SDL_FINGERUP ? PointerEvent::Kind::Up
                                             : PointerEvent::Kind::Move;
        pending_.push_back({kind, int64_t(e.tfinger.fingerId), p});
        break;
      }
      default:
        break;
    }
  }
}

// F11, F9 and the console key are looked at first and so work while the console is open. An open
// console then takes everything else, with repeats, so that holding Backspace keeps deleting. Only
// with it closed do keys get to the screenshot, the reload, the buttons and the engine's input.
void DesktopWindow::HandleKey(const SDL_KeyboardEvent& key, bool down) {
  SDL_Scancode code = key.keysym.scancode;
  if (down && !key.repeat && code == SDL_SCANCODE_F11) {
    ToggleFullscreen();
    return;
  }
  if (down && !key.repeat && code == SDL_SCANCODE_F9) {
    inspector_.Toggle();
    touches_.CancelAll();  // the panel takes the pointer from under the fingers
    ui_.Forget();
    return;
  }
  if (down && !key.repeat && code == SDL_SCANCODE_GRAVE) {
    consoleOpen_ = !consoleOpen_;
    if (consoleOpen_) {
      // Keys held at this moment would otherwise stay down in the game, as the console swallows
      // their releases.
      ReleaseKeys();
      SDL_StartTextInput();
    } else {
      SDL_StopTextInput();
    }
    return;
  }
  if (consoleOpen_) {
    if (!down) return;
    switch (code) {
      case SDL_SCANCODE_RETURN:
      case SDL_SCANCODE_KP_ENTER: RunConsoleLine(); break;
      case SDL_SCANCODE_BACKSPACE: editor_.Backspace(); break;
      case SDL_SCANCODE_DELETE: editor_.Delete(); break;
      case SDL_SCANCODE_LEFT: editor_.Left(); break;
      case SDL_SCANCODE_RIGHT: editor_.Right(); break;
      case SDL_SCANCODE_HOME: editor_.Home(); break;
      case SDL_SCANCODE_END: editor_.End(); break;
      case SDL_SCANCODE_UP: editor_.HistoryUp(); break;
      case SDL_SCANCODE_DOWN: editor_.HistoryDown(); break;
      case SDL_SCANCODE_ESCAPE:
        consoleOpen_ = false;
        SDL_StopTextInput();
        break;
      default: break;
    }
    return;
  }
  if (down && !key.repeat && code == SDL_SCANCODE_F12) screenshotRequested_ = true;
  if (down && !key.repeat && code == SDL_SCANCODE_F5) {  // between frames: the scene can be replaced here
    if (engine::SceneReload* reload = engine::SceneReload::Of(engine_)) reload->Reload();
    return;
  }
  // Repeats are left out, or holding a key would click its button again and again.
  if (down && !key.repeat) pendingKeys_.push_back(code);
  // While T is held, BeforeFrame turns the mouse's place into a tilt. Letting go sets the device
  // flat again, with gravity along -z.
  if (code == SDL_SCANCODE_T) {
    tilting_ = down;
    if (!down) engine_.input.acceleration = {0, 0, -1};
  }
  engine_.input.SetKey(int(code), down);
}

// Runs from PollEvents, outside the engine's own frame, because a command may run frames itself.
void DesktopWindow::RunConsoleLine() {
  std::string line = editor_.Submit();
  transcript_.AddLine("> " + line);
  executing_ = true;
  console_.Execute(line, ++consoleLine_);
  executing_ = false;
}

// Gets the frame's input ready before the game updates: pause and layout first, then the queued
// pointer events, then key-bound buttons, and last the touches, the pointer-over-UI flag and the
// tilt, which depend on what came before.
void DesktopWindow::BeforeFrame() {
  if (pauseRequest_) {
    engine_.SetApplicationPaused(*pauseRequest_);
    pauseRequest_.reset();
  }
  SizeControls(engine_, drawable_);
  if (ui::PadNavigator* pads = ui::PadNavigator::Of(engine_)) pads->screen = drawable_;
  ads_.Update(engine_.time.realtimeSinceStartup());
  // Done once, in the frame the ad appears: a press begun before it must not turn into a click
  // when the finger lifts.
  if (ads_.covering() && !adCovered_) {  // the ad takes the screen from under the fingers
    touches_.CancelAll();
    ui_.Forget();
  }
  adCovered_ = ads_.covering();
  std::vector<ui::UiNode> nodes = ui::LayoutUi(engine_, drawable_);
  ui_.Revalidate(nodes);
  inspector_.Update(drawable_);
  // Each event goes to the topmost taker: the open inspector, then a full-screen ad, then a
  // banner, and last the game's touches and UI together. The first two take all events, moves
  // included, even those they do nothing with.
  for (const PointerEvent& ev : pending_) {
    if (inspector_.open()) {
      if (ev.kind == PointerEvent::Kind::Down) inspector_.Press(ev.position);
      if (ev.kind == PointerEvent::Kind::Up) inspector_.Release(ev.position);
      continue;
    }
    if (ads_.covering()) {
      if (ev.kind == PointerEvent::Kind::Down) ads_.Press(ev.position, drawable_);
      if (ev.kind == PointerEvent::Kind::Up) ads_.Release(ev.position, drawable_);
      continue;
    }
    // A banner lies over the game and its UI: what it takes reaches nothing under it.
    if (ev.kind == PointerEvent::Kind::Down && ads_.PressBanner(ev.source, ev.position, drawable_)) continue;
    if (ev.kind == PointerEvent::Kind::Move && ads_.DragBanner(ev.source)) continue;
    if (ev.kind == PointerEvent::Kind::Up && ads_.ReleaseBanner(ev.source, ev.position, drawable_)) continue;
    // A press begun elsewhere was let go over a banner: the game's touch ends as usual, but the
    // UI's press is cancelled and not released.
    if (ev.kind == PointerEvent::Kind::Up && OverBanner(ev.position)) {
      touches_.Up(ev.source, ev.position);
      ui_.Cancel(ev.source);
      continue;
    }
    switch (ev.kind) {
      case PointerEvent::Kind::Down:
        touches_.Down(ev.source, ev.position);
        ui_.Press(ev.source, ev.position, nodes);
        nodes = ui::LayoutUi(engine_, drawable_);  // a press may change what is shown
        break;
      case PointerEvent::Kind::Move:
        touches_.Move(ev.source, ev.position);
        ui_.Drag(ev.source, ev.position, nodes);
        break;
      case PointerEvent::Kind::Up:
        touches_.Up(ev.source, ev.position);
        ui_.Release(ev.source, ev.position, nodes);
        // The release may have clicked a button that opens or closes something, so the next event
        // needs a new layout.
        nodes = ui::LayoutUi(engine_, drawable_);
        break;
    }
  }
  pending_.clear();
  // Under a full-screen ad, keys must not press the buttons it hides.
  if (ads_.covering()) pendingKeys_.clear();
  PressKeyButtons(nodes);
  // Taken after all pointer events, so the game sees this poll's presses and releases in the same
  // frame.
  engine_.input.touches = touches_.Frame();
  // True when the mouse, or a finger in the loop below, is over a UI node or a banner. The mouse
  // counts only while it is inside the window.
  bool over = mouseInside_ && (ui::HitTest(nodes, mouse_) >= 0 || OverBanner(mouse_));
  for (const engine::Touch& t : engine_.input.touches)
    over = over || ui::HitTest(nodes, t.position) >= 0 || OverBanner(t.position);
  engine_.input.pointerOverUI = over;
  if (tilting_ && mouseInside_) {
    // The mouse's place in the window is the tilt: the centre is flat, the edges about 60 degrees.
    Vec2 t = glm::clamp((mouse_ / drawable_) * 2.0f - 1.0f, Vec2(-1), Vec2(1)) * 0.85f;
    // Completes a vector of length 1: at the middle of the right edge t is (0.85, 0) and z about
    // -0.53. In a corner x and y alone are longer than 1, so without the lower limit of 0 this
    // would be the root of a negative number.
    float z = -std::sqrt(std::max(0.0f, 1 - t.x * t.x - t.y * t.y));
    engine_.input.acceleration = {t.x, t.y, z};
  }
}

// Draws and sets the sounds from one walk over the components. Frames run by a console command
// return at once and leave the last picture and loops as they are. The time is added to
// drawSeconds_, which Run later adds the swap to.
void DesktopWindow::AfterUpdate() {
  if (executing_) return;
  double start = Now();
  std::vector<engine::Component*> components = engine_.AllComponents();
  Draw(components);
  UpdateSound(components);
  drawSeconds_ += Now() - start;
}

// Drops the presses the UI remembers, since their buttons go with the scene, and tells the scale
// chooser and the renderer of the change.
void DesktopWindow::SceneUnloading() {
  ui_.Forget();
  scale_.SceneChanged();
  scene_->SceneUnloading();
}

// The scene comes first, then the layers over it in order: driving controls, UI, pad focus, ads,
// reload error, inspector and console, so the console is queued last of all. End is handed the
// off-screen scene, if there is one, to lay beneath the UI.
void DesktopWindow::Draw(const std::vector<engine::Component*>& components) {
  RefreshSize();
  float scale = scale_.scale();
  // Whole pixels, and at least one each way: 1280x720 at 0.75 is drawn at 960x540.
  Vec2 reduced = glm::max(glm::round(drawable_ * scale), Vec2(1));
  const SceneTarget* under = nullptr;  // stretched onto the window under the UI, in one pass
  // Close to full scale the scene goes straight into the window, provided that has a depth buffer.
  // The same happens when the target cannot be bound.
  if ((scale < 0.999f || sceneThroughTarget_) && sceneTarget_->Bind(reduced)) {
    sceneStats_ = scene_->Draw(components, reduced);
    under = sceneTarget_.get();
    gl_.BindFramebuffer(GL_FRAMEBUFFER, 0);
    gl_.Viewport(0, 0, GLsizei(drawable_.x), GLsizei(drawable_.y));
  } else {
    sceneStats_ = scene_->Draw(components, drawable_);
  }
  // Laid out again, because the game's update may have moved, shown or hidden things since
  // BeforeFrame.
  std::vector<ui::UiNode> nodes = ui::LayoutUi(engine_, drawable_);
  batch_->Begin(drawable_);
  DrawControls(engine_, components, *batch_, *text_);
  DrawUi(nodes, ui_, *batch_, *text_);
  DrawPadFocus(nodes);
  ads_.Draw(*batch_, *text_, drawable_, engine_.time.realtimeSinceStartup());
  if (const engine::SceneReload* reload = engine::SceneReload::Of(engine_))
    DrawReloadError(reload->error(), drawable_, *batch_, *text_);
  inspector_.Draw(*batch_, *monoText_);
  if (consoleOpen_) DrawConsole(editor_, transcript_, drawable_, *batch_, *monoText_, engine_.time.realtimeSinceStartup());
  batch_->End(under);
}

// A ring around the button the pad's A presses.
void DesktopWindow::DrawPadFocus(const std::vector<ui::UiNode>& nodes) {
  const ui::PadNavigator* pads = ui::PadNavigator::Of(engine_);
  if (!pads || !pads->focused() || !engine_.input.gamepad.inUse) return;
  for (const ui::UiNode& node : nodes) {
    if (ui::Live<engine::Button>(node.object) != pads->focused()) continue;
    // The ring is 8% of the button's height but at least 3 pixels: 8 for a height of 100, 3 for a
    // height of 30.
    float grow = std::max(3.0f, node.rect.size.y * 0.08f);
    // Moved out by the ring's thickness on all sides, so it lies around the button and not on it.
    Rect ring{node.rect.min - Vec2(grow), node.rect.size + Vec2(2 * grow)};
    batch_->Frame(ring, {1, 1, 1, 0.95f}, grow);
    return;
  }
}

// Names the loops that sound this frame between BeginLoops and EndLoops, with their present
// volume, so changes are heard without any call from the game.
void DesktopWindow::UpdateSound(const std::vector<engine::Component*>& components) {
  mixer_.SetMaster(engine_.audio.masterVolume());
  mixer_.BeginLoops();
  for (engine::Component* c : components) {
    auto* source = engine::ComponentCast<engine::AudioSource>(c);
    // Clips played once arrive through the engine's one-shot output; here only the loops.
    if (!source || !source->isActiveAndEnabled() || !source->isPlaying() || !source->loop || source->clip.name.empty())
      continue;
    // The source's address is the key, so two sources with the same clip are two separate loops.
    mixer_.Loop(reinterpret_cast<uintptr_t>(source), clips_.Get(source->clip.name), source->volume, 1);
  }
  // The player's engine, silent while the game is frozen (paused, level over) or in the background.
  const vehicle::VehicleController* car = vehicle::VehicleController::Active(engine_);
  if (car && car->isActiveAndEnabled() && engine_.time.timeScale() > 0.01f && !engine_.app.paused()) {
    vehicle::EngineNote note = vehicle::EngineNoteFor(car->speedKmh(), car->topSpeed, car->input.throttle);
    mixer_.Loop(kEngineLoop, clips_.Get("engine_loop"), note.volume, note.pitch);
  }
  mixer_.EndLoops();
}

// Reads the framebuffer bound for reading, so it has to run after the drawing and before the swap.
// False, with a log line, when the file cannot be written.
bool DesktopWindow::Capture(const std::filesystem::path& file) {
  int w = int(drawable_.x), h = int(drawable_.y);
  Pixels pixels{w, h, std::vector<uint8_t>(size_t(w) * size_t(h) * 4)};
  std::vector<uint8_t> rows(pixels.rgba.size());
  // Rows follow one another without padding, as the stride below expects.
  gl_.PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl_.ReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  size_t stride = size_t(w) * 4;
  for (int y = 0; y < h; ++y)  // GL's rows start at the bottom, PNG's at the top
    std::copy_n(rows.data() + size_t(h - 1 - y) * stride, stride, pixels.rgba.data() + size_t(y) * stride);
  // The alpha left in the framebuffer is no part of the picture, and in a PNG it would show as
  // holes.
  for (size_t i = 3; i < pixels.rgba.size(); i += 4) pixels.rgba[i] = 255;
  std::string error;
  if (!WritePng(file, pixels, error)) {
    engine::Log::Error("render: screenshot: " + error);
    return false;
  }
  engine::Log::Info("render: screenshot " + file.string());
  return true;
}

}  // namespace

// Starts SDL's video just to see which driver it picks, and stops it again. If video is already
// running, the answer is true without looking at the driver.
bool DisplayAvailable() {
  if (SDL_WasInit(SDL_INIT_VIDEO)) return true;
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return false;
  const char* driver = SDL_GetCurrentVideoDriver();
  // SDL falls back to drivers that draw nowhere a person could see.
  bool real = driver && std::strcmp(driver, "dummy") != 0 && std::strcmp(driver, "offscreen") != 0 &&
              std::strcmp(driver, "evdev") != 0;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return real;
}

// The window is a local, so its destructor takes down the GL objects and SDL on both ways out,
// before the caller gets the result.
int RunWindow(engine::Engine& engine, console::Console& console, ConsoleTranscript& transcript,
              const WindowOptions& options) {
  DesktopWindow window(engine, console, transcript, options);
  if (!window.Open()) return 1;
  return window.Run();
}

}  // namespace render
