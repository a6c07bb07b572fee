/*
 * Runs the pause and settings panels, the buttons that leave a level and the choice of steering
 * mode. PauesGame and ResumeGame work as a pair on the panel, the banner, the volume and the time
 * scale. The leaving buttons hide the banner and load a scene without touching the time scale,
 * which Start sets to 1 wherever this component is present. The control mode is stored under
 * Keys::Control and applied again by Start.
 */
#include "game/missions/PauseGame.h"

#include "game/Bounded.h"
#include "game/ads/mediation/AdmobAdsManager.h"
#include "game/shell/Keys.h"
#include "game/shell/Scenes.h"
#include "platform/engine/engine.h"
#include "platform/vehicle/vehicle_settings.h"

namespace {

void SetShown(engine::GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

}  // namespace

void PauseGame::Start() {
  engine().time.SetTimeScale(1);
  // On the first run Steer stores mode 0, so the switch below reads 0 and applies the same mode
  // again, whatever was stored before.
  if (engine().prefs().GetInt(Keys::First1) == 0) {
    engine().prefs().SetInt(Keys::First1, 1);
    Steer();
  }
  switch (engine().prefs().GetInt(Keys::Control)) {
    case 0: Steer(); break;
    case 1: Tilt(); break;
    case 2: BothWay(); break;
    default: break;  // an unknown mode leaves the buttons as the scene set them
  }
}

void PauseGame::PauesGame() {
  // Time crawls rather than stops: a real second advances the game by 0.0001 seconds.
  engine().time.SetTimeScale(0.0001f);
  SetShown(Paused, true);
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance) {
    ads->ShowMediumBanner(adnet::AdPosition::BottomLeft);
    ads->ShowInterstitial();
  }
  engine().audio.SetMasterVolume(0);
}

void PauseGame::ResumeGame() {
  SetShown(Paused, false);
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance) ads->HideMediumBannerEvent();
  // The volume comes back from the stored preference, not from what it was before the pause.
  engine().audio.SetMasterVolume(engine().prefs().GetFloat(Keys::Sound));
  engine().time.SetTimeScale(1);
}

void PauseGame::RetryGame() {
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance) ads->HideMediumBannerEvent();
  engine().LoadScene(Scenes::Gameplay);
}

void PauseGame::Home() {
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance) ads->HideMediumBannerEvent();
  engine().LoadScene(Scenes::Menu);
}

void PauseGame::Next() {
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance) ads->HideMediumBannerEvent();
  // Stored before the load, so code that reads Keys::Level in the new scene gets the raised
  // number.
  engine().prefs().SetInt(Keys::Level, game::AddSaturated(engine().prefs().GetInt(Keys::Level), 1));
  engine().LoadScene(Scenes::Gameplay);
}

void PauseGame::OpenSettingPannel() {
  SetShown(SettingPannel, true);
  engine().time.SetTimeScale(0.0001f);
}

void PauseGame::CloseSettingPannel() {
  SetShown(SettingPannel, false);
  engine().time.SetTimeScale(1);
}

// Callers pass false for the mode being chosen, so its button cannot be pressed again while the
// other two can.
void PauseGame::SetButtons(bool steerOn, bool tiltOn, bool bothOn) {
  if (ster) ster->interactable = steerOn;
  if (tillt) tillt->interactable = tiltOn;
  if (Both) Both->interactable = bothOn;
}

// The number stored here must match this mode's case in Start, as it must for Tilt and BothWay.
void PauseGame::Steer() {
  SetButtons(false, true, true);
  vehicle::VehicleSettings::SetControllerType(vehicle::ControllerType::SteeringWheel);
  engine().prefs().SetInt(Keys::Control, 0);
}

void PauseGame::Tilt() {
  SetButtons(true, false, true);
  vehicle::VehicleSettings::SetControllerType(vehicle::ControllerType::Tilt);
  engine().prefs().SetInt(Keys::Control, 1);
}

void PauseGame::BothWay() {
  vehicle::VehicleSettings::SetControllerType(vehicle::ControllerType::TouchButtons);
  SetButtons(true, true, false);
  engine().prefs().SetInt(Keys::Control, 2);
}

void PauseGame::OpenUrl(const std::string& url) { engine().app.OpenURL(url); }
