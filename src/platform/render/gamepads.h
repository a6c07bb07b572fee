// Game controllers through SDL's game controller interface, into engine.input.gamepad.
//
// Controllers are opened as they are plugged in (SDL_CONTROLLERDEVICEADDED, also for those
// there at start) and closed as they are pulled out; the engine's pad is the one last used.
// Sticks and triggers are scaled to -1..1 (y up) and 0..1; a button's press is seen by the
// frame that follows the events.
#pragma once
#include <SDL.h>

#include <vector>

#include "platform/engine/engine.h"

namespace render {

class Gamepads {
 public:
  explicit Gamepads(engine::Engine& engine) : engine_(engine) {}
  ~Gamepads();
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // True when E was a game controller's event (and is handled).
  bool Handle(const SDL_Event& e);
  size_t open() const { return open_.size(); }

  static engine::PadButton ButtonOf(Uint8 sdlButton, bool& known);

 private:
  void Use(SDL_JoystickID id);
  void Added(int deviceIndex);
  void Removed(SDL_JoystickID id);

  engine::Engine& engine_;
  std::vector<SDL_GameController*> open_;
  SDL_JoystickID active_ = -1;  // the controller behind engine.input.gamepad
};

}  // namespace render
