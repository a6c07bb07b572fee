// Driving keys as the desktop window reports them (SDL scancodes) to engine::Input::KeyHeld.
#pragma once

namespace vehicle::keys {

inline constexpr int kA = 4;
inline constexpr int kD = 7;
inline constexpr int kS = 22;
inline constexpr int kW = 26;
inline constexpr int kSpace = 44;
inline constexpr int kRight = 79;
inline constexpr int kLeft = 80;
inline constexpr int kDown = 81;
inline constexpr int kUp = 82;

}  // namespace vehicle::keys
