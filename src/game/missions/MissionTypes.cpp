/*
 * Tells the reflection registry about the mission components: controllers, pause handling,
 * hitches, trolley, tractor choice and driving bot. Each Register call pairs a type name with a
 * callback that lists settings as Field, run-time values as State, class-wide variables as Static
 * and callable methods as Op. HUD and prop types are handed to their own functions, so one call to
 * RegisterMissionTypes covers all three groups. Private members stay out of the lists.
 */
#include "game/missions/MissionTypes.h"

#include "game/missions/DrivingBot.h"
#include "game/missions/GamePlay.h"
#include "game/missions/GamePlay1.h"
#include "game/missions/ControlModeHud.h"
#include "game/missions/LevelBanners.h"
#include "game/missions/HudTypes.h"
#include "game/missions/KeysLine.h"
#include "game/missions/PauseGame.h"
#include "game/missions/PauseKeeper.h"
#include "game/missions/PropTypes.h"
#include "game/missions/TowHitch.h"
#include "game/missions/TractorChoice.h"
#include "game/missions/TrolleyHitch.h"
#include "game/missions/TrolleyTipper.h"

// A public member added to one of these classes is unknown to the registry until it gets an entry
// here; nothing is picked up automatically.
void RegisterMissionTypes(engine::Registry& r) {
  // Only the two texts are listed; which one is displayed is worked out afresh by KeysLine::Show
  // and is not kept as state.
  r.Register<KeysLine>("KeysLine", [](engine::TypeBuilder<KeysLine>& t) {
    t.Field("keys", &KeysLine::keys).Field("pad", &KeysLine::pad);
  });
  r.Register<ControlModeHud>("ControlModeHud", [](engine::TypeBuilder<ControlModeHud>& t) {
    t.Field("Wheel", &ControlModeHud::Wheel).Field("Tilt", &ControlModeHud::Tilt).Field("Arrows", &ControlModeHud::Arrows);
  });
  // The callback is empty because the component has nothing to configure: its one member is
  // private and is filled from the ad manager.
  r.Register<LevelBanners>("LevelBanners", [](engine::TypeBuilder<LevelBanners>&) {});
  // KeepPaused is an Op, so it can be invoked through the registry as well as from C++.
  r.Register<PauseKeeper>("PauseKeeper", [](engine::TypeBuilder<PauseKeeper>& t) {
    t.Field("Paused", &PauseKeeper::Paused).Op("KeepPaused", &PauseKeeper::KeepPaused);
  });
  // Runs within this pass, so callers need not register the HUD types separately.
  RegisterHudTypes(r);
  // The strings repeat the C++ spelling exactly, as in "PauesGame" and "SettingPannel". Correcting
  // one side alone would leave the two names different.
  r.Register<PauseGame>("PauseGame", [](engine::TypeBuilder<PauseGame>& t) {
    t.Field("Paused", &PauseGame::Paused)
        .Field("SettingPannel", &PauseGame::SettingPannel)
        .Field("ster", &PauseGame::ster)
        .Field("tillt", &PauseGame::tillt)
        .Field("Both", &PauseGame::Both)
        .Op("PauesGame", &PauseGame::PauesGame)
        .Op("ResumeGame", &PauseGame::ResumeGame)
        .Op("RetryGame", &PauseGame::RetryGame)
        .Op("Home", &PauseGame::Home)
        .Op("Next", &PauseGame::Next)
        .Op("OpenSettingPannel", &PauseGame::OpenSettingPannel)
        .Op("CloseSettingPannel", &PauseGame::CloseSettingPannel)
        .Op("Steer", &PauseGame::Steer)
        .Op("Tilt", &PauseGame::Tilt)
        .Op("BothWay", &PauseGame::BothWay)
        .Op("OpenUrl", &PauseGame::OpenUrl);
  });
  // The Field and State groups follow the two sections of the class declaration. That puts time
  // among the settings although it adds up during play, so its configured value is the starting
  // amount. The level lists must stay in step with each other, since one stored level number
  // indexes them. SetLevel and GetAllCheckpoints are public but not offered as operations, and the
  // hitch result is reachable only in C++, through hitched().
  r.Register<GamePlay>("GamePlay", [](engine::TypeBuilder<GamePlay>& t) {
    t.Field("Level", &GamePlay::Level)
        .Field("SetLevelTime", &GamePlay::SetLevelTime)
        .Field("PlayerStartingPoint", &GamePlay::PlayerStartingPoint)
        .Field("TruckSetPos", &GamePlay::TruckSetPos)
        .Field("JoinCars", &GamePlay::JoinCars)
        .Field("join1", &GamePlay::join1)
        .Field("join2", &GamePlay::join2)
        .Field("CameraView", &GamePlay::CameraView)
        .Field("Arrow", &GamePlay::Arrow)
        .Field("InstructionPanel", &GamePlay::InstructionPanel)
        .Field("LevelCompletePanel", &GamePlay::LevelCompletePanel)
        .Field("GameOverPanel", &GamePlay::GameOverPanel)
        .Field("NextBtn", &GamePlay::NextBtn)
        .Field("TimerText", &GamePlay::TimerText)
        .Field("CheckText", &GamePlay::CheckText)
        .Field("InsText", &GamePlay::InsText)
        .Field("CpSound", &GamePlay::CpSound)
        .Field("Source", &GamePlay::Source)
        .Field("DromoCamera", &GamePlay::DromoCamera)
        .Field("Camera1", &GamePlay::Camera1)
        .Field("Camera2", &GamePlay::Camera2)
        .Field("cam", &GamePlay::cam)
        .Field("ster", &GamePlay::ster)
        .Field("tillt", &GamePlay::tillt)
        .Field("time", &GamePlay::time)
        .State("LevelCheck", &GamePlay::LevelCheck)
        .State("LevelTime", &GamePlay::LevelTime)
        .State("CPs", &GamePlay::CPs)
        .State("CheckPoint", &GamePlay::CheckPoint)
        .State("TotalCheckPoints", &GamePlay::TotalCheckPoints)
        .State("count", &GamePlay::count)
        .State("i", &GamePlay::i)
        .State("counter", &GamePlay::counter)
        .State("target", &GamePlay::target)
        .State("ArrowOn", &GamePlay::ArrowOn)
        .State("fail", &GamePlay::fail)
        .Static("StopCo", &GamePlay::StopCo)
        .Op("InstExit", &GamePlay::InstExit)
        .Op("CameraChange", &GamePlay::CameraChange)
        .Op("Steer", &GamePlay::Steer)
        .Op("Tilt", &GamePlay::Tilt)
        .Op("OnLevelComplete", &GamePlay::OnLevelComplete)
        .Op("OnGameOver", &GamePlay::OnGameOver);
  });
  // Follows the same split as GamePlay, with a StopCo of its own: the two flags share a name but
  // are separate variables, so raising one does not stop the other controller's countdown. StopCo
  // and ins are class-wide, so their addresses are ordinary pointers and not member pointers,
  // hence Static. cargoIndex is State because Start draws it; it is -1 until then. OnLevelComplete
  // and OnGameComplete are two names for one action, as both go to StartComplete, while OnGameOver
  // is also called directly by the countdown and by LevelFail.
  r.Register<GamePlay1>("GamePlay1", [](engine::TypeBuilder<GamePlay1>& t) {
    t.Field("Level", &GamePlay1::Level)
        .Field("SetLevelTime", &GamePlay1::SetLevelTime)
        .Field("PlayerStartingPoint", &GamePlay1::PlayerStartingPoint)
        .Field("Cargo", &GamePlay1::Cargo)
        .Field("Rain", &GamePlay1::Rain)
        .Field("Arrow", &GamePlay1::Arrow)
        .Field("LevelCompletePanel", &GamePlay1::LevelCompletePanel)
        .Field("LevelFailPanel", &GamePlay1::LevelFailPanel)
        .Field("NextBtn", &GamePlay1::NextBtn)
        .Field("LoadADs", &GamePlay1::LoadADs)
        .Field("TimerText", &GamePlay1::TimerText)
        .Field("CheckText", &GamePlay1::CheckText)
        .Field("CpSound", &GamePlay1::CpSound)
        .Field("Source", &GamePlay1::Source)
        .State("LevelCheck", &GamePlay1::LevelCheck)
        .State("LevelTime", &GamePlay1::LevelTime)
        .State("CPs", &GamePlay1::CPs)
        .State("CheckPoint", &GamePlay1::CheckPoint)
        .State("TotalCheckPoints", &GamePlay1::TotalCheckPoints)
        .State("count", &GamePlay1::count)
        .State("i", &GamePlay1::i)
        .State("counter", &GamePlay1::counter)
        .State("target", &GamePlay1::target)
        .State("ArrowOn", &GamePlay1::ArrowOn)
        .State("fail", &GamePlay1::fail)
        .State("x", &GamePlay1::x)
        .State("cargoIndex", &GamePlay1::cargoIndex)
        .Static("StopCo", &GamePlay1::StopCo)
        .Static("ins", &GamePlay1::ins)
        .Op("OnGameOver", &GamePlay1::OnGameOver)
        .Op("OnLevelComplete", &GamePlay1::OnLevelComplete)
        .Op("OnGameComplete", &GamePlay1::OnGameComplete);
  });
  // Both entries are settings; no run-time value is listed for this hitch.
  r.Register<TrolleyHitch>("TrolleyHitch", [](engine::TypeBuilder<TrolleyHitch>& t) {
    t.Field("trolley", &TrolleyHitch::trolley).Field("loads", &TrolleyHitch::loads);
  });
  // Of these entries only angle is a run-time value; the range, speed and limit that go with it
  // are settings, as are onRaised and onLowered.
  r.Register<TrolleyTipper>("TrolleyTipper", [](engine::TypeBuilder<TrolleyTipper>& t) {
    t.Field("lever", &TrolleyTipper::lever)
        .Field("bed", &TrolleyTipper::bed)
        .Field("leverRange", &TrolleyTipper::leverRange)
        .Field("tipSpeed", &TrolleyTipper::tipSpeed)
        .Field("maxAngle", &TrolleyTipper::maxAngle)
        .Field("onRaised", &TrolleyTipper::onRaised)
        .Field("onLowered", &TrolleyTipper::onLowered)
        .State("angle", &TrolleyTipper::angle);
  });
  // The tractors, unlock values, torques and top speeds are settings, and chosen is the run-time
  // outcome.
  r.Register<TractorChoice>("TractorChoice", [](engine::TypeBuilder<TractorChoice>& t) {
    t.Field("Tractors", &TractorChoice::Tractors)
        .Field("unlockAt", &TractorChoice::unlockAt)
        .Field("engineTorque", &TractorChoice::engineTorque)
        .Field("topSpeed", &TractorChoice::topSpeed)
        .State("chosen", &TractorChoice::chosen);
  });
  // Only the two attachment points are configured. The car, the coupled flag and the bar length
  // are State, so they are values of the running level and not something to set up in the scene.
  r.Register<TowHitch>("TowHitch", [](engine::TypeBuilder<TowHitch>& t) {
    t.Field("hitchPoint", &TowHitch::hitchPoint)
        .Field("carHook", &TowHitch::carHook)
        .State("car", &TowHitch::car)
        .State("coupled", &TowHitch::coupled)
        .State("barLength", &TowHitch::barLength);
  });
  // The four speeds are settings to tune; stuck, stuckTime and clicks are the bot's running
  // record.
  r.Register<DrivingBot>("DrivingBot", [](engine::TypeBuilder<DrivingBot>& t) {
    t.Field("cruiseSpeed", &DrivingBot::cruiseSpeed)
        .Field("towSpeed", &DrivingBot::towSpeed)
        .Field("cornerSpeed", &DrivingBot::cornerSpeed)
        .Field("parkSpeed", &DrivingBot::parkSpeed)
        .State("stuck", &DrivingBot::stuck)
        .State("stuckTime", &DrivingBot::stuckTime)
        .State("clicks", &DrivingBot::clicks);
  });
  // Completes the pass with the prop types, which are listed in a function of their own.
  RegisterPropTypes(r);
}
