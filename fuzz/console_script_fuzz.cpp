// Runs one console script against a fresh headless game; any text must end in ok/FAIL lines, never a crash.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "app/options.h"
#include "fuzz_support.h"
#include "platform/console/console.h"
#include "platform/engine/engine.h"

namespace {

// Lines that would run many frames are left out: a run measures the reader, not the game's speed.
bool RunsManyFrames(const console::Console& console, const std::string& line) {
  std::vector<std::string> words;
  std::string error;
  if (!console::Console::Tokenize(line, words, error) || words.size() != 2) return false;
  if (words[0] != "wait" && words[0] != "frame" && words[0] != "settle" && words[0] != "clock.advance") return false;
  double n = 0;
  return !console.ParseNumber(words[1], n) || std::fabs(n) > 3;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RegisterTypesOnce();
  std::error_code ec;
  std::filesystem::remove(fuzz::DataFolder() / "prefs.db", ec);
  app::Options options;
  options.headless = true;
  options.assets = HB_ASSETS_DIR;
  engine::Engine engine({options.assets, fuzz::DataFolder(), false});
  app::Session session(engine, options);
  std::ostringstream transcript;
  console::Console console(engine, transcript);
  session.AddConsoleWords(console);

  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  int number = 0;
  for (std::string line; std::getline(in, line) && number < 64;)
    if (!RunsManyFrames(console, line)) console.Execute(line, ++number);
  return 0;
}
