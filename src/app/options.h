// The command line.
#pragma once
#include <filesystem>
#include <string>

#if HB_HAS_WINDOW
#include "platform/render/window.h"
#endif

namespace app {

struct Options {
  bool help = false;
  bool headless = false;
  bool bot = false;
  bool logToStderr = false;
  bool analyticsDebug = false;  // print every analytics event as the SDK receives it
  std::string script;  // "-" reads standard input
  std::filesystem::path dataDir;
  std::filesystem::path assets;
  double seconds = 30;  // headless run without a script or bot
  int level = -1;       // open the gameplay scene on this level
  std::string build = "main";  // the build list: "main" or "farm"
#if HB_HAS_WINDOW
  render::WindowOptions window;
#endif
};

bool ParseOptions(int argc, char** argv, Options& options, std::string& error);
std::string Usage();
// --data-dir, else $XDG_DATA_HOME/haybarrow, else ~/.local/share/haybarrow.
std::filesystem::path DataFolder(const Options& options);

}  // namespace app
