/*
 * Feeds SDL's controller events into the engine's single gamepad. Handle sorts the events:
 * plugging in and pulling out change the list of open controllers, while buttons and axes go to
 * the pad if they come from the active one. A button press or a firm push hands the pad to that
 * controller through Use, which keeps active_ and the pad's connection in step.
 */
#include "platform/render/gamepads.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/engine/log.h"

namespace render {
namespace {

// The instance id names a controller for as long as it stays plugged in, and button, axis and
// removal events carry it; a device index does not last like that.
SDL_JoystickID IdOf(SDL_GameController* c) { return SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(c)); }

}  // namespace

// Each entry in open_ holds one SDL open, given back here, so this object must go before SDL's
// controller subsystem is shut down.
Gamepads::~Gamepads() {
  for (SDL_GameController* c : open_) SDL_GameControllerClose(c);
}

// Buttons without a case, such as the stick clicks, clear KNOWN; the A returned with them is only
// a filler, so check KNOWN first.
engine::PadButton Gamepads::ButtonOf(Uint8 sdlButton, bool& known) {
  using engine::PadButton;
  known = true;
  switch (sdlButton) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP: return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN: return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT: return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT: return PadButton::DpadRight;
    default: known = false; return PadButton::A;
  }
}

// Another controller takes over: the engine's pad starts from nothing held.
void Gamepads::Use(SDL_JoystickID id) {
  // Without this return each press on the active controller would connect the pad anew and drop
  // what is held.
  if (id == active_ && engine_.input.gamepad.connected) return;
  for (SDL_GameController* c : open_)
    if (IdOf(c) == id) {
      const char* name = SDL_GameControllerName(c);
      engine_.input.gamepad.Connect(name ? name : "Game controller");
      active_ = id;
      return;
    }
}

// Takes a device index, as the added event carries, whereas Removed takes an instance id.
void Gamepads::Added(int deviceIndex) {
  SDL_GameController* c = SDL_GameControllerOpen(deviceIndex);
  if (!c) {
    engine::Log::Warning(std::string("render: a game controller could not be opened: ") + SDL_GetError());
    return;
  }
  SDL_JoystickID id = IdOf(c);
  // SDL counts opens of the same device, so closing the second one leaves the handle in open_
  // usable.
  if (std::any_of(open_.begin(), open_.end(), [&](SDL_GameController* o) { return IdOf(o) == id; })) {
    SDL_GameControllerClose(c);  // SDL reports the ones there at start twice
    return;
  }
  open_.push_back(c);
  engine::Log::Info(std::string("render: game controller ") + (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "?") +
                    " plugged in");
  // Later controllers wait until they are pressed or pushed.
  if (!engine_.input.gamepad.connected) Use(id);
}

void Gamepads::Removed(SDL_JoystickID id) {
  auto it = std::find_if(open_.begin(), open_.end(), [&](SDL_GameController* c) { return IdOf(c) == id; });
  if (it == open_.end()) return;
  SDL_GameControllerClose(*it);
  open_.erase(it);
  engine::Log::Info("render: a game controller was pulled out");
  if (id != active_) return;
  engine_.input.gamepad.Disconnect();
  active_ = -1;
  // The controller opened earliest among those left takes over.
  if (!open_.empty()) Use(IdOf(open_.front()));
}

bool Gamepads::Handle(const SDL_Event& e) {
  engine::Gamepad& pad = engine_.input.gamepad;
  const uint64_t next = engine_.time.frameCount() + 1;  // events come between frames
  switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED:
      Added(e.cdevice.which);
      return true;
    case SDL_CONTROLLERDEVICEREMOVED:
      Removed(e.cdevice.which);
      return true;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      bool known = false;
      engine::PadButton button = ButtonOf(e.cbutton.button, known);
      if (!known) return true;
      bool down = e.type == SDL_CONTROLLERBUTTONDOWN;
      // Only a press switches controllers; a release from another one is dropped below.
      if (down) Use(e.cbutton.which);
      if (e.cbutton.which != active_) return true;
      pad.SetButton(button, down, next);
      pad.inUse = true;
      return true;
    }
    case SDL_CONTROLLERAXISMOTION: {
      // Full deflection, 32767, gives 1, and 16384 gives about 0.5.
      float v = float(e.caxis.value) / 32767.0f;
      engine::PadAxis axis;
      switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX: axis = engine::PadAxis::LeftX; break;
        case SDL_CONTROLLER_AXIS_LEFTY: axis = engine::PadAxis::LeftY; v = -v; break;  // SDL's y grows downwards
        case SDL_CONTROLLER_AXIS_RIGHTX: axis = engine::PadAxis::RightX; break;
        case SDL_CONTROLLER_AXIS_RIGHTY: axis = engine::PadAxis::RightY; v = -v; break;
        case SDL_CONTROLLER_AXIS_TRIGGERLEFT: axis = engine::PadAxis::LeftTrigger; break;
        case SDL_CONTROLLER_AXIS_TRIGGERRIGHT: axis = engine::PadAxis::RightTrigger; break;
        default: return true;
      }
      // A resting stick reports small values all the time: only a real push makes the pad the one in use.
      if (std::abs(v) > 0.3f) {
        Use(e.caxis.which);
        pad.inUse = true;
      }
      // Small values of the active controller still pass, so a released stick returns to rest.
      if (e.caxis.which == active_) pad.SetAxis(axis, v);
      return true;
    }
    default:
      return false;
  }
}

}  // namespace render
