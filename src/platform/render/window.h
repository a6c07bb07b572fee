// The desktop face of the platform: a window (SDL2 + OpenGL 3.3) that runs the engine's frames,
// draws the scene and its UI, turns mouse, touch and keyboard into the engine's input, plays
// the sounds, shows the test ads and the console.
//
//   render::ConsoleTranscript transcript(&std::cout);
//   console::Console console(engine, transcript.stream());
//   if (render::DisplayAvailable()) return render::RunWindow(engine, console, transcript, options);
//
// Keys: F11 fullscreen, ` console, T (held) tilts the device after the mouse, F12 a screenshot
// into the data folder, F5 reloads the open scene from its file (engine::SceneReload) and shows
// why when it does not load. Everything else reaches engine.input as SDL scancodes.
#pragma once
#include <filesystem>
#include <string>

#include "platform/console/console.h"
#include "platform/engine/engine.h"
#include "platform/render/console_overlay.h"

namespace render {

struct WindowOptions {
  int width = 1280, height = 720;
  bool fullscreen = false;
  bool vsync = true;
  int maxFps = 60;                   // frame-rate cap; 0: none
  int msaa = 4;                      // samples per pixel; 0 or 1: none
  int frames = 0;                    // stop after this many frames; 0: when the window closes
  std::filesystem::path screenshot;  // a PNG of the last of FRAMES
  int benchFrames = 0;               // run this many frames uncapped, then print the frame times
  double fixedDelta = 0;             // seconds per frame instead of the real time (repeatable runs)
  std::string title = "Haybarrow";
};

// Whether a window can be opened here (an X11 or Wayland display SDL can reach).
bool DisplayAvailable();

// Runs frames on the scene that is loaded until the window closes, the game quits or FRAMES
// have run. Returns 0, or 1 when no window or GL 3.3 context could be had (logged).
int RunWindow(engine::Engine& engine, console::Console& console, ConsoleTranscript& transcript,
              const WindowOptions& options);

}  // namespace render
