// The command line.
#pragma once
#include <filesystem>
#include <string>

namespace app {

struct Options {
  bool help = false;
  bool headless = false;
  bool bot = false;
  bool logToStderr = false;
  std::string script;          // "-" reads standard input
  std::filesystem::path dataDir;
  std::filesystem::path assets;
  double seconds = 30;         // headless run without a script
};

bool ParseOptions(int argc, char** argv, Options& options, std::string& error);
std::string Usage();
// --data-dir, else $XDG_DATA_HOME/haybarrow, else ~/.local/share/haybarrow.
std::filesystem::path DataFolder(const Options& options);

}  // namespace app
