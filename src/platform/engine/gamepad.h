// A game controller as the platform reports it, in the common layout (SDL's game controller on
// the desktop): held buttons, the frame each was last pressed in, sticks and triggers.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

enum class PadButton { A, B, X, Y, Back, Start, LeftShoulder, RightShoulder, DpadUp, DpadDown, DpadLeft, DpadRight };
inline constexpr int kPadButtons = 12;
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr int kPadAxes = 6;

class Gamepad {
 public:
  bool connected = false;
  std::string name;
  // The player's last input came from the pad, not from the keyboard, the mouse or a finger.
  bool inUse = false;

  bool Held(PadButton b) const { return held_[size_t(b)]; }
  // The button went down in frame FRAME (Time::frameCount()).
  bool PressedIn(PadButton b, uint64_t frame) const { return pressedFrame_[size_t(b)] == frame && frame != 0; }
  // Sticks -1..1 (x to the right, y up), triggers 0..1.
  float Axis(PadAxis a) const { return axes_[size_t(a)]; }

  // FRAME is the frame that is to see a press.
  void SetButton(PadButton b, bool down, uint64_t frame);
  void SetAxis(PadAxis a, float value);
  void Connect(std::string padName);
  // Lets go of everything: a pad pulled out drives nothing.
  void Disconnect();

  // Console names: a b x y back start lb rb up down left right; leftx lefty rightx righty lt rt.
  static int ButtonByName(std::string_view name);
  static int AxisByName(std::string_view name);
  static std::string_view ButtonName(PadButton b);
  static std::string ButtonNames();
  static std::string AxisNames();

 private:
  std::array<bool, kPadButtons> held_{};
  std::array<uint64_t, kPadButtons> pressedFrame_{};
  std::array<float, kPadAxes> axes_{};
};

}  // namespace engine
