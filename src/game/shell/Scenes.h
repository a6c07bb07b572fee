// The build list as the game's code names it.
#pragma once

namespace Scenes {
inline constexpr int Start = 0;
inline constexpr int Menu = 1;
inline constexpr int Gameplay = 2;
inline constexpr const char* GameplayName = "Gameplay";  // the level-selection scene opens it by name
}  // namespace Scenes
