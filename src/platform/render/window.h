// The desktop face of the platform: a window (SDL2 + OpenGL 3.3) that runs the engine's frames,
// draws the scene and its UI, turns mouse, touch and keyboard into the engine's input, plays
// the sounds, shows the test ads and the console.
//
//   render::ConsoleTranscript transcript(&std::cout);
//   console::Console console(engine, transcript.stream());
//   if (render::DisplayAvailable()) return render::RunWindow(engine, console, transcript, options);
//
// Keys: F11 fullscreen, ` console, F9 the inspector panel (when there is one), T (held) tilts
// the device after the mouse, F12 a screenshot into the data folder, F5 reloads the open scene
// from its file (engine::SceneReload) and shows why when it does not load. A key bound to a
// button on screen (Button::keys) presses it; every key but those of the window and the console
// also reaches engine.input as an SDL scancode.
#pragma once
#include <filesystem>
#include <functional>
#include <string>

#include "platform/console/console.h"
#include "platform/engine/engine.h"
#include "platform/render/console_overlay.h"
#include "platform/ui/inspector_sheet.h"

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
  // Share of the window's width and height the 3D scene is drawn at (the UI always at full size);
  // 0: chosen while running to keep 60 frames a second (full size with FIXEDDELTA or MSAA).
  float renderScale = 0;
  std::filesystem::path input;       // timed player input (input_script.h); the run then says "N passed, M failed"
  std::string title = "Haybarrow";
  std::function<ui::Sheet()> inspector;  // the sheet F9 shows; none: F9 does nothing
  bool inspectorOpen = false;            // the inspector panel is up from the first frame
};

// Whether a window can be opened here (an X11 or Wayland display SDL can reach).
bool DisplayAvailable();

// Runs frames on the scene that is loaded until the window closes, the game quits or FRAMES
// have run. Returns 0, or 1 when no window or GL 3.3 context could be had (logged), or when a
// check of the input file failed.
int RunWindow(engine::Engine& engine, console::Console& console, ConsoleTranscript& transcript,
              const WindowOptions& options);

}  // namespace render
