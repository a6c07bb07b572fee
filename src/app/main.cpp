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
#include "platform/console/console.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"

namespace {

// A fresh data folder for a script run, removed when the run ends.
struct TempDir {
  std::filesystem::path path;
  TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "haybarrow-XXXXXX").string();
    if (char* made = mkdtemp(tmpl.data())) path = made;
  }
  ~TempDir() {
    std::error_code ec;
    if (!path.empty()) std::filesystem::remove_all(path, ec);
  }
};

int RunScript(const app::Options& options) {
  TempDir temp;
  std::filesystem::path data = options.dataDir.empty() ? temp.path : options.dataDir;
  if (data.empty()) {
    std::fprintf(stderr, "haybarrow: cannot make a temporary data folder\n");
    return 2;
  }
  std::ifstream file;
  std::istream* in = &std::cin;
  if (options.script != "-") {
    file.open(options.script);
    if (!file) {
      std::fprintf(stderr, "haybarrow: cannot read script %s\n", options.script.c_str());
      return 2;
    }
    in = &file;
  }
  engine::Engine engine({options.assets, data, options.logToStderr});
  app::Session session(engine, options);
  console::Console console(engine, std::cout);
  session.AddConsoleWords(console);
  return console.RunScript(*in) == 0 ? 0 : 1;
}

int RunHeadless(const app::Options& options) {
  engine::Engine engine({options.assets, app::DataFolder(options), true});
  app::Session session(engine, options);
  if (!engine.LoadSceneNow(0)) return 1;
  const double frame = 1.0 / 50;
  for (double t = 0; t < options.seconds && !engine.app.quitRequested(); t += frame) engine.RunFrame(frame);
  std::printf("ran %.1f s of game in scene %d (%s)\n", options.seconds, engine.activeSceneIndex(),
              engine.activeSceneName().c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  app::Options options;
  std::string error;
  if (!app::ParseOptions(argc, argv, options, error)) {
    std::fprintf(stderr, "haybarrow: %s\n%s", error.c_str(), app::Usage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(app::Usage().c_str(), stdout);
    return 0;
  }
  app::RegisterAllTypes();
  if (!options.script.empty() && options.headless) return RunScript(options);
  if (!options.headless) std::fprintf(stderr, "haybarrow: no window in this build; running headless\n");
  return RunHeadless(options);
}
