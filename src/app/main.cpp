// haybarrow: the game, in a window or headless (tests, automation, the driving bot).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>

#include "app/options.h"
#include "app/setup.h"
#include "game/ads/AdInspector.h"
#include "game/missions/DrivingBot.h"
#include "game/missions/GamePlay.h"
#include "game/missions/GamePlay1.h"
#include "game/shell/Keys.h"
#include "game/shell/Scenes.h"
#include "platform/console/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#if HB_HAS_WINDOW
#include "platform/render/window.h"
#endif

namespace {

// A fresh data folder for a script run, removed when the run ends.
struct TempDir {
  // Stays empty when no folder could be made; RunScript takes that as a failure unless --data-dir
  // was given.
  std::filesystem::path path;
  TempDir() {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer that ends in
    // them; tmpl.data() supplies one.
    std::string tmpl = (std::filesystem::temp_directory_path() / "haybarrow-XXXXXX").string();
    if (char* made = mkdtemp(tmpl.data())) path = made;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

// On success IN points at standard input or at FILE, so the caller must keep FILE alive for as
// long as it reads IN. On failure the reason has been printed.
bool OpenScript(const std::string& name, std::ifstream& file, std::istream*& in) {
  in = &std::cin;
  if (name == "-") return true;
  std::error_code ec;
  // On Linux a folder can be opened for reading and then fails at the first read, so it is ruled
  // out before the open.
  if (std::filesystem::is_directory(name, ec)) {
    std::fprintf(stderr, "haybarrow: cannot read script %s: it is a folder\n", name.c_str());
    return false;
  }
  file.open(name);
  if (!file) {
    std::fprintf(stderr, "haybarrow: cannot read script %s\n", name.c_str());
    return false;
  }
  in = &file;
  return true;
}

// --build named a list that build.json does not hold (the engine has logged why).
bool BuildKnown(const engine::Engine& engine) {
  if (!engine.buildName().empty()) return true;
  std::fprintf(stderr, "haybarrow: no build list named '%s' (main or farm)\n", engine.options().build.c_str());
  return false;
}

// Returns 0 when no command failed, 1 when some did, and 2 when the run could not be set up or the
// script could not be read through. TEMP is declared before the engine, so it is destroyed after
// it and the folder is still there while the engine shuts down.
int RunScript(const app::Options& options) {
  TempDir temp;
  std::filesystem::path data = options.dataDir.empty() ? temp.path : options.dataDir;
  if (data.empty()) {
    std::fprintf(stderr, "haybarrow: cannot make a temporary data folder\n");
    return 2;
  }
  std::ifstream file;
  std::istream* in = nullptr;
  if (!OpenScript(options.script, file, in)) return 2;
  engine::Engine engine({options.assets, data, options.logToStderr, options.build});
  if (!BuildKnown(engine)) return 2;
  app::Session session(engine, options);
  console::Console console(engine, std::cout);
  // The words added here keep pointers into SESSION; CONSOLE is declared after it and so is
  // destroyed first.
  session.AddConsoleWords(console);
  const int failed = console.RunScript(*in);
  // End of file is the normal way out; bad() singles out a read error, which would otherwise pass
  // for a shorter script with its own result.
  if (in->bad()) {
    std::fprintf(stderr, "haybarrow: reading script %s failed\n", options.script.c_str());
    return 2;
  }
  return failed == 0 ? 0 : 1;
}

// A folder the game cannot keep its data in is said on the terminal, not only in a log it cannot write.
bool DataFolderUsable(const std::filesystem::path& folder) {
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (!ec && std::filesystem::is_directory(folder, ec)) return true;
  std::fprintf(stderr, "haybarrow: cannot use %s as the data folder: %s\n", folder.c_str(),
               ec ? ec.message().c_str() : "it is not a folder");
  return false;
}

bool LoadFirstScene(engine::Engine& engine, int buildIndex) {
  if (engine.LoadSceneNow(buildIndex)) return true;
  std::fprintf(stderr, "haybarrow: scene %d could not be loaded from %s (see %s)\n", buildIndex,
               engine.options().assets.c_str(), (engine.options().dataPath / "haybarrow.log").c_str());
  return false;
}

// --level named a level the gameplay scene has no entry for: said once, and nothing is played.
bool LevelKnown(const engine::Engine& engine, int level) {
  size_t levels = 0;
  // The scene may hold either kind of controller; one with neither has nothing to check the number
  // against and passes. The scene must be loaded before this is called.
  if (const GamePlay* p = engine.FindFirst<GamePlay>()) levels = p->Level.size();
  else if (const GamePlay1* p1 = engine.FindFirst<GamePlay1>()) levels = p1->Level.size();
  else return true;
  // The sign is tested before the cast, since -1 as a size_t would be huge. With 14 entries, 13
  // passes and 14 is refused.
  if (level >= 0 && size_t(level) < levels) return true;
  std::fprintf(stderr, "haybarrow: there is no level %d in the %s build (levels 0 to %zu)\n", level,
               engine.buildName().c_str(), levels - 1);
  return false;
}

// What the bot demo watches of a level, whichever controller runs it.
struct LevelView {
  const int* limit = nullptr;  // null: the scene has no level controller
  const int* counter = nullptr;
  const int* count = nullptr;
  const engine::GameObject* complete = nullptr;
  const engine::GameObject* failed = nullptr;
};

// The pointers lead into the controller of the loaded scene, so a view is taken afresh after each
// load and must not be kept across one.
LevelView ViewLevel(const engine::Engine& engine) {
  if (const GamePlay* p = engine.FindFirst<GamePlay>())
    return {&p->LevelTime, &p->counter, &p->count, p->LevelCompletePanel, p->GameOverPanel};
  if (const GamePlay1* p = engine.FindFirst<GamePlay1>())
    return {&p->LevelTime, &p->counter, &p->count, p->LevelCompletePanel, p->LevelFailPanel};
  return {};
}

// With no display: the bot plays every level in turn and says how each went.
int RunBotDemo(const app::Options& options) {
  TempDir temp;
  engine::Engine engine(
      {options.assets, options.dataDir.empty() ? temp.path : options.dataDir, options.logToStderr, options.build});
  if (!BuildKnown(engine)) return 2;
  app::Session session(engine, options);  // with --bot: the bot drives
  const double frame = 1.0 / 50;
  int finished = 0;
  // Without --level this runs 0 to 13; with --level 5 both ends are 5 and the loop runs once.
  for (int level = options.level < 0 ? 0 : options.level; level <= (options.level < 0 ? 13 : options.level); ++level) {
    engine.prefs().SetInt(Keys::Level, level);
    // Undoes a time scale the level before may have left, which would change how much game time a
    // frame covers.
    engine.time.SetTimeScale(1);
    if (!LoadFirstScene(engine, Scenes::Gameplay)) return 1;
    if (!LevelKnown(engine, level)) return 2;
    engine.RunFrame(frame);
    LevelView play = ViewLevel(engine);
    if (!play.limit) return 1;
    int limit = *play.limit;
    double t = 0;
    auto shown = [](const engine::GameObject* o) { return o && o->activeInHierarchy(); };
    // Gives the level ten seconds past its limit for a panel to appear. A limit of 60 stops at 70
    // s, about 3500 frames of 1/50 s.
    while (t < limit + 10 && !shown(play.complete) && !shown(play.failed)) {
      engine.RunFrame(frame);
      t += frame;
    }
    bool done = shown(play.complete);
    finished += done;
    std::printf("level %2d: %s after %5.1f s of %d s (%d / %d route points)\n", level,
                done ? "complete" : "not finished", t, limit, *play.counter, *play.count);
    std::fflush(stdout);
    if (options.level >= 0) break;
  }
  std::printf("the bot finished %d level%s\n", finished, finished == 1 ? "" : "s");
  return 0;
}

int RunHeadless(const app::Options& options) {
  engine::Engine engine({options.assets, app::DataFolder(options), options.logToStderr, options.build});
  if (!BuildKnown(engine)) return 2;
  app::Session session(engine, options);
  if (options.level >= 0) {
    engine.prefs().SetInt(Keys::Level, options.level);
    if (!LoadFirstScene(engine, Scenes::Gameplay)) return 1;
    if (!LevelKnown(engine, options.level)) return 2;
  } else if (!LoadFirstScene(engine, Scenes::Start)) {
    return 1;
  }
  const double frame = 1.0 / 50;
  // Game time is counted in frames, not read from a clock: 30 s is about 1500 frames, and 0 s runs
  // none. A quit request from the game ends the loop early.
  for (double t = 0; t < options.seconds && !engine.app.quitRequested(); t += frame) engine.RunFrame(frame);
  std::printf("ran %.1f s of game in scene %d (%s)\n", options.seconds, engine.activeSceneIndex(),
              engine.activeSceneName().c_str());
  return 0;
}

#if HB_HAS_WINDOW
int RunWindowed(const app::Options& options) {
  engine::Engine engine({options.assets, app::DataFolder(options), options.logToStderr, options.build});
  if (!BuildKnown(engine)) return 2;
  engine.app.launchUrls = true;
  app::Session session(engine, options);
  render::ConsoleTranscript transcript(&std::cout);
  console::Console console(engine, transcript.stream());
  session.AddConsoleWords(console);
  // Set ahead of the script, so a gameplay scene that the script loads can open on this level.
  if (options.level >= 0) engine.prefs().SetInt(Keys::Level, options.level);
  if (!options.script.empty()) {  // the script runs first, then the player takes over
    std::ifstream file;
    std::istream* in = nullptr;
    if (!OpenScript(options.script, file, in)) return 2;
    session.SetScripted(true);
    // The count of failed commands is dropped: a script in a window prepares the game for the
    // player and does not decide the exit code.
    console.RunScript(*in);
    session.SetScripted(false);
  }
  if (engine.activeSceneIndex() < 0 &&
      !engine.LoadSceneNow(options.level >= 0 ? Scenes::Gameplay : Scenes::Start))
    return 1;
  if (options.level >= 0 && engine.activeSceneIndex() == Scenes::Gameplay && !LevelKnown(engine, options.level)) return 2;
  render::WindowOptions window = options.window;
  // A function rather than a finished sheet, so that each call builds one from the current state.
  window.inspector = [] { return AdInspector::Build(); };
  return render::RunWindow(engine, console, transcript, window);
}
#endif

}  // namespace

int main(int argc, char** argv) {
  app::Options options;
  std::string error;
  if (!app::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "haybarrow: %s\n%s", error.c_str(), app::Usage().c_str());
    return 2;
  }
  // Tested after parsing, so an invalid option next to --help still gives the error and exit code
  // 2.
  if (options.help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }
  std::error_code ec;
  if (!std::filesystem::is_regular_file(options.assets / "scenes" / "build.json", ec)) {
    std::fprintf(stderr, "haybarrow: %s holds no scenes/build.json: not the game's assets\n", options.assets.c_str());
    return 2;
  }
  const bool temporaryData = (options.headless && !options.script.empty()) || options.bot;
  if ((!options.dataDir.empty() || !temporaryData) && !DataFolderUsable(app::DataFolder(options))) return 2;
  app::RegisterAllTypes();
  // Comes ahead of the bot branch, so a headless script with --bot runs the script, with the bot
  // switched on by its Session.
  if (options.headless && !options.script.empty()) return RunScript(options);
#if HB_HAS_WINDOW
  if (!options.headless) {
    if (render::DisplayAvailable()) return RunWindowed(options);
    std::fprintf(stderr, "haybarrow: no display; running headless\n");
  }
#else
  if (!options.headless) std::fprintf(stderr, "haybarrow: built without a window; running headless\n");
#endif
  if (options.bot) return RunBotDemo(options);
  return RunHeadless(options);
}
