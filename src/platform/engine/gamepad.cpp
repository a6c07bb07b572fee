/*
 * Keeps a pad's buttons and axes in arrays indexed by the enum values, and translates between
 * those indices and console names. The name tables must therefore stay in enum order. A press is
 * stored as a frame number, which PressedIn compares with the frame asked about.
 */
#include "platform/engine/gamepad.h"

#include <algorithm>

namespace engine {
namespace {

constexpr std::array<std::string_view, kPadButtons> kButtonNames = {
    "a", "b", "x", "y", "back", "start", "lb", "rb", "up", "down", "left", "right"};
constexpr std::array<std::string_view, kPadAxes> kAxisNames = {"leftx", "lefty", "rightx", "righty", "lt", "rt"};

template <size_t N>
int IndexOf(const std::array<std::string_view, N>& names, std::string_view name) {
  auto it = std::find(names.begin(), names.end(), name);
  return it == names.end() ? -1 : int(it - names.begin());
}

template <size_t N>
std::string Joined(const std::array<std::string_view, N>& names) {
  std::string out;
  for (std::string_view n : names) {
    if (!out.empty()) out += '|';
    out += n;
  }
  return out;
}

}  // namespace

void Gamepad::SetButton(PadButton b, bool down, uint64_t frame) {
  // Only the change from up to down stamps the frame: a button reported down in frames 10 and 11
  // keeps 10.
  if (down && !held_[size_t(b)]) pressedFrame_[size_t(b)] = frame;
  held_[size_t(b)] = down;
}

void Gamepad::SetAxis(PadAxis a, float value) {
  bool trigger = a == PadAxis::LeftTrigger || a == PadAxis::RightTrigger;
  // A reading of -0.2 becomes 0 on a trigger but stays on a stick.
  axes_[size_t(a)] = std::clamp(value, trigger ? 0.0f : -1.0f, 1.0f);
}

void Gamepad::Connect(std::string padName) {
  // Clears what the previous pad still held.
  Disconnect();
  connected = true;
  name = std::move(padName);
}

void Gamepad::Disconnect() {
  connected = false;
  inUse = false;
  name.clear();
  held_.fill(false);
  axes_.fill(0);
}

int Gamepad::ButtonByName(std::string_view name) { return IndexOf(kButtonNames, name); }
int Gamepad::AxisByName(std::string_view name) { return IndexOf(kAxisNames, name); }
std::string_view Gamepad::ButtonName(PadButton b) { return kButtonNames[size_t(b)]; }
std::string Gamepad::ButtonNames() { return Joined(kButtonNames); }
std::string Gamepad::AxisNames() { return Joined(kAxisNames); }

}  // namespace engine
