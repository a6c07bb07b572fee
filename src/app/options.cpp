/*
 * Turns the command line into an Options value and works out where the assets and the saved data
 * live. ParseOptions starts from the default assets folder, then walks the arguments once from
 * left to right, so a repeated option keeps its last value. It stops at the first bad argument
 * with a message in ERROR, leaving the values read so far in place. DataFolder works on the
 * finished options and creates nothing.
 */
#include "app/options.h"

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace app {
namespace {

std::filesystem::path DefaultAssets() {
  // Next to the binary when installed, else the source tree it was built from.
  std::error_code ec;
  // The link leads to the running binary, so the search does not depend on the current folder or
  // on how the program was started.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    std::filesystem::path beside = exe.parent_path() / "assets";
    // The build list is the mark of an assets folder; one without it is passed over.
    if (std::filesystem::exists(beside / "scenes" / "build.json")) return beside;
  }
  return HB_ASSETS_DIR;
}

bool ParseInt(const std::string& text, int& out) {
  char* end = nullptr;
  long v = std::strtol(text.c_str(), &end, 10);
  // An empty text needs its own test, since strtol then leaves end on the closing null as if it
  // had read everything. Text after the number, as in "12x", is refused. Where long has 64 bits, a
  // number too big for it comes back clamped and still fails the range test. OUT is written on
  // success alone.
  if (text.empty() || *end || v < INT32_MIN || v > INT32_MAX) return false;
  out = int(v);
  return true;
}

}  // namespace

std::string Usage() {
  return "usage: haybarrow [options]\n"
         "  --headless          run with no window, as fast as the machine allows\n"
         "  --script FILE       run the console commands of FILE ('-' reads standard input);\n"
         "                      with --headless, print 'N passed, M failed' and exit 1 on a failure\n"
         "  --data-dir DIR      the persistent data folder (default $XDG_DATA_HOME/haybarrow;\n"
         "                      a script run gets a fresh temporary one)\n"
         "  --bot               the driving bot drives; headless, it plays every level in turn\n"
         "  --level N           open the gameplay scene on level N (stored as \"Level\")\n"
         "  --build NAME        the build list: main (pickups, the default) or farm (tractors,\n"
         "                      level selection and the collection levels)\n"
         "  --seconds S         headless run without a script: seconds of game to run (default 30)\n"
         "  --assets DIR        the game's assets (default: beside the binary, else the source tree)\n"
         "  --log               copy the developer log to standard error\n"
         "  --analytics-debug   print every analytics event to standard output as the SDK receives it\n"
         "  --help              this text\n"
         "window:\n"
         "  --size WxH          window size (default 1280x720)\n"
         "  --fullscreen        start in fullscreen (F11 toggles)\n"
         "  --inspector         start with the ad inspector panel up (F9 toggles)\n"
         "  --no-vsync          do not wait for the display\n"
         "  --max-fps N         frame-rate cap (default 60, 0: none)\n"
         "  --msaa N            samples per pixel (default 4; 0 on software GL)\n"
         "  --frames N          stop after N frames\n"
         "  --fixed-dt S        every frame advances the game S seconds, whatever the real time (repeatable runs)\n"
         "  --screenshot FILE   with --frames: write a PNG of the last frame\n"
         "  --bench-frames N    run N frames uncapped and print the frame times\n"
         "  --render-scale S    draw the 3D scene at S (0.5 to 1) of the window's width and height;\n"
         "                      by default the game picks it to keep 60 frames a second\n"
         "  --input FILE        timed clicks, keys, screenshots and checks (\"FRAME click REF|X Y\",\n"
         "                      \"FRAME key NAME\", \"FRAME shot FILE\", \"FRAME expect ...\"); ends with\n"
         "                      'N passed, M failed' and exit 1 on a failure\n";
}

namespace {

// Plain decimal seconds: no hex, no infinity, no NaN; a day's worth of runs is far below the cap.
bool ParseSeconds(const std::string& text, double& seconds) {
  // The letters i, n and x are not in this set, which rules out "inf", "nan" and "0x10", while
  // "1e3" passes and gives 1000.
  if (text.empty() || text.find_first_not_of("0123456789.eE+-") != std::string::npos) return false;
  char* end = nullptr;
  seconds = std::strtod(text.c_str(), &end);
  // A text such as "1e999" passes the character test but overflows to infinity, hence isfinite.
  return *end == '\0' && std::isfinite(seconds) && seconds >= 0 && seconds <= 1e6;
}

#if HB_HAS_WINDOW
constexpr int kMaxWindowSide = 16384;
#endif

}  // namespace

bool ParseOptions(int argc, char** argv, Options& o, std::string& error) {
  o.assets = DefaultAssets();
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    // Takes the next argument whatever it looks like, so "--script --bot" reads a file named
    // --bot. Moving i on keeps the loop from reading the value as an option. The returns of the
    // form "error = ..., false" store the message and then yield false.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return error = a + " needs a value", false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--headless") o.headless = true;
    else if (a == "--bot") o.bot = true;
    else if (a == "--log") o.logToStderr = true;
    else if (a == "--analytics-debug") o.analyticsDebug = true;
    else if (a == "--script") {
      if (!value(o.script)) return false;
    } else if (a == "--data-dir") {
      if (!value(v)) return false;
      o.dataDir = v;
    } else if (a == "--assets") {
      if (!value(v)) return false;
      o.assets = v;
    } else if (a == "--seconds") {
      if (!value(v)) return false;
      if (!ParseSeconds(v, o.seconds)) return error = "--seconds needs a number of seconds from 0 to 1000000", false;
    } else if (a == "--build") {
      if (!value(o.build)) return false;
    } else if (a == "--level") {
      // A negative number is refused because -1 is how Options says that no level was asked for. A
      // missing value gets this message as well, in place of the general one.
      if (!value(v) || !ParseInt(v, o.level) || o.level < 0) return error = "--level needs a level number", false;
#if HB_HAS_WINDOW
    } else if (a == "--size") {
      int used = 0;
      // %n stores how many characters were read and does not add to the result, so 2 still means
      // both numbers were found. "1280x720" reads 8 of 8 characters; "1280x720p" reads 8 of 9 and
      // is refused.
      if (!value(v) || std::sscanf(v.c_str(), "%dx%d%n", &o.window.width, &o.window.height, &used) != 2 ||
          used != int(v.size()) || o.window.width <= 0 || o.window.height <= 0 || o.window.width > kMaxWindowSide ||
          o.window.height > kMaxWindowSide)
        return error = "--size needs WxH, each from 1 to " + std::to_string(kMaxWindowSide), false;
    } else if (a == "--fullscreen") {
      o.window.fullscreen = true;
    } else if (a == "--inspector") {
      o.window.inspectorOpen = true;
    } else if (a == "--no-vsync") {
      o.window.vsync = false;
    } else if (a == "--max-fps") {
      if (!value(v) || !ParseInt(v, o.window.maxFps) || o.window.maxFps < 0) return error = "--max-fps needs N", false;
    } else if (a == "--msaa") {
      if (!value(v) || !ParseInt(v, o.window.msaa) || o.window.msaa < 0) return error = "--msaa needs N", false;
    } else if (a == "--frames") {
      if (!value(v) || !ParseInt(v, o.window.frames) || o.window.frames < 1) return error = "--frames needs N", false;
    } else if (a == "--fixed-dt") {
      char* end = nullptr;
      if (!value(v)) return error = "--fixed-dt needs seconds", false;
      o.window.fixedDelta = std::strtod(v.c_str(), &end);
      // Written as a negated range so that NaN, which fails both comparisons, is refused too. An
      // empty value reads as 0 and falls below the range.
      if (*end || !(o.window.fixedDelta > 0 && o.window.fixedDelta <= 0.25))
        return error = "--fixed-dt needs seconds above 0, at most 0.25", false;
    } else if (a == "--screenshot") {
      if (!value(v)) return false;
      o.window.screenshot = v;
      std::error_code ec;
      // A bare file name has an empty parent path; making it absolute first gives the current
      // folder. Checking here reports a missing folder before a frame is run.
      const std::filesystem::path folder = std::filesystem::absolute(o.window.screenshot, ec).parent_path();
      if (!std::filesystem::is_directory(folder, ec))
        return error = "--screenshot: no folder " + folder.string() + " to write into", false;
    } else if (a == "--render-scale") {
      char* end = nullptr;
      if (!value(v)) return error = "--render-scale needs a share of the window", false;
      double scale = std::strtod(v.c_str(), &end);
      if (*end || !(scale >= 0.5 && scale <= 1)) return error = "--render-scale needs a share from 0.5 to 1", false;
      o.window.renderScale = float(scale);
    } else if (a == "--input") {
      if (!value(v)) return false;
      o.window.input = v;
    } else if (a == "--bench-frames") {
      if (!value(v) || !ParseInt(v, o.window.benchFrames) || o.window.benchFrames < 1)
        return error = "--bench-frames needs N", false;
#endif
    } else {
      // In a build without a window the window options end up here too.
      return error = "unknown option " + a, false;
    }
  }
  return true;
}

std::filesystem::path DataFolder(const Options& o) {
  if (!o.dataDir.empty()) return o.dataDir;
  // A variable that is set but empty counts as not set, which avoids a path relative to the
  // current folder.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::filesystem::path(xdg) / "haybarrow";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::filesystem::path(home) / ".local" / "share" / "haybarrow";
  return std::filesystem::temp_directory_path() / "haybarrow";
}

}  // namespace app
