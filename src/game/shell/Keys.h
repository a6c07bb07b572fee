// Every stored key of the game, in one place. Values are read and written directly
// through the engine's settings store at the moment they are needed.
#pragma once
#include <string>

namespace Keys {

// Global keys.
inline constexpr const char* First = "First";          // int: main menu's first-start flag
inline constexpr const char* First1 = "First1";        // int: pause panel's first-start flag
inline constexpr const char* S1 = "S1";                // int: level-selection scene's first-start flag
inline constexpr const char* Sound = "Sound";          // float: master volume 0..1
inline constexpr const char* DriveSide = "DriveSide";  // int: 0 left-hand, 1 right-hand controls
inline constexpr const char* Control = "Control";      // int: 0 steering wheel, 1 tilt, 2 touch buttons
inline constexpr const char* TotalCoins = "TotalCoins";
inline constexpr const char* Vehicle = "Vehicle";      // int: 0..3
inline constexpr const char* R2_Buy = "R2_Buy";
inline constexpr const char* R3_Buy = "R3_Buy";
inline constexpr const char* R4_Buy = "R4_Buy";
inline constexpr const char* Mode = "Mode";            // int: 0 checkpoint, 1 park, 2 stunt
inline constexpr const char* MissionCheck = "MissionCheck";
inline constexpr const char* MissionPark = "MissionPark";
inline constexpr const char* MissionStunt = "MissionStunt";
inline constexpr const char* Level = "Level";
inline constexpr const char* Time = "Time";
inline constexpr const char* Weather = "Weather";      // int: 1 means rain
inline constexpr const char* CarNo = "CarNo";
inline constexpr const char* canShowAppOpen = "canShowAppOpen";

// "Wheel0".."Wheel4" and "Flag0".."Flag5": unlock keys shared by all vehicles.
inline std::string Wheel(int style) { return "Wheel" + std::to_string(style); }
inline std::string Flag(int flag) { return "Flag" + std::to_string(flag); }

// Garage vehicle names; the per-vehicle keys are formed from them.
inline constexpr const char* VehicleNames[] = {"PIckUp1", "PIckUp2", "PIckUp3"};
inline std::string VehicleWheel(const std::string& vehicle) { return vehicle; }
inline std::string VehicleFlag(const std::string& vehicle) { return vehicle + "Flag"; }
inline std::string VehicleFrontSusp(const std::string& vehicle) { return vehicle + "FrontSusp"; }
inline std::string VehicleRearSusp(const std::string& vehicle) { return vehicle + "RearSusp"; }

// Unlock keys count only when they hold exactly 1.
inline bool IsUnlocked(int stored) { return stored == 1; }

}  // namespace Keys
