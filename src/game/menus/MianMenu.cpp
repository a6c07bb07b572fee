/*
 * Runs the main menu: panel navigation, settings, timed loading sequences and the garage. The way
 * to a game leads through mode, level, time and weather, each stored as a preference when chosen,
 * until SelectWeather starts Load_Game. In the garage, ShowVehicle picks the vehicle, and
 * Change_Wheel and Change_Flag preview a part on the current customiser; the Apply methods store
 * the pick, while coins or a rewarded video unlock it. Preferences are the state these steps
 * share, and Vehicle, R_Num, Wheel_Number and Flag_Number hold the garage's current position.
 */
#include "game/menus/MianMenu.h"

#include "game/ads/mediation/AdmobAdsManager.h"
#include "game/menus/ChangeWheels.h"
#include "game/shell/Keys.h"
#include "game/shell/Scenes.h"
#include "platform/analytics_sdk/analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

// Scene references may be left unset: this helper and the similar ones below skip a null object,
// so the navigation methods need no checks of their own.
void SetShown(engine::GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

void SetShownChild(engine::GameObject* o, size_t child, bool shown) {
  if (o) SetShown(o->child(child), shown);
}

void SetClickable(engine::GameObject* o, bool clickable) {
  if (!o) return;
  if (auto* b = o->GetComponent<engine::Button>()) b->interactable = clickable;
}

void SetText(engine::Text* t, const std::string& text) {
  if (t) t->text = text;
}

void SetFill(engine::GameObject* bar, float amount) {
  if (!bar) return;
  if (auto* image = bar->GetComponentInChildren<engine::Image>(true)) image->SetFillAmount(amount);
}

// The customiser enabled last, unless its scene has gone.
ChangeWheels* Customiser() {
  ChangeWheels* c = ChangeWheels::instance;
  return c && !c->destroyed() ? c : nullptr;
}

AdmobAdsManager* Ads() { return AdmobAdsManager::Instance; }

void ShowMediumBanner() {
  if (AdmobAdsManager* ads = Ads()) ads->ShowMediumBanner(adnet::AdPosition::BottomLeft);
}
void HideMediumBanner() {
  if (AdmobAdsManager* ads = Ads()) ads->hideMediumBanner();
}
void ShowSmallAdaptiveBanner() {
  if (AdmobAdsManager* ads = Ads()) ads->ShowSmallAdaptiveBanner(adnet::AdPosition::Top);
}
void ShowInterstitial() {
  if (AdmobAdsManager* ads = Ads()) ads->ShowInterstitial();
}

// nullptr stands for a mode without stored progress; callers test for it before they touch the
// level buttons.
const char* ProgressKey(int mode) {
  switch (mode) {
    case 0: return Keys::MissionCheck;
    case 1: return Keys::MissionPark;
    case 2: return Keys::MissionStunt;
    default: return nullptr;
  }
}

}  // namespace

// --- start ------------------------------------------------------------------------------------

void MianMenu::Awake() { ins = this; }

void MianMenu::OnDestroy() {
  // Clears ins only while it still points here, so a newer menu that has already run Awake stays
  // reachable.
  if (ins == this) ins = nullptr;
}

void MianMenu::Start() {
  engine::Engine& e = engine();
  // The time scale belongs to the engine, so a value set before this menu opened could otherwise
  // carry over.
  e.time.SetTimeScale(1);
  auto& prefs = e.prefs();
  // A stored 0 counts as the first start, which writes the defaults: volume 1, left drive and the
  // Steer control. Later starts read the settings back. Left_Drive, Steer and their counterparts
  // set both the buttons and the preference, so they serve for restoring as well as for choosing.
  if (prefs.GetInt(Keys::First) != 0) {
    e.audio.SetMasterVolume(prefs.GetFloat(Keys::Sound));
    if (SoundSlider) SoundSlider->SetValue(prefs.GetFloat(Keys::Sound));
    switch (prefs.GetInt(Keys::DriveSide)) {
      case 0: Left_Drive(); break;
      case 1: Right_Drive(); break;
      default: break;
    }
    switch (prefs.GetInt(Keys::Control)) {
      case 0: Steer(); break;
      case 1: Tilt(); break;
      case 2: Arrow(); break;
      default: break;  // an unknown mode leaves the buttons as the scene set them
    }
  } else {
    prefs.SetInt(Keys::First, 1);
    prefs.SetFloat(Keys::Sound, 1.0f);
    if (SoundSlider) SoundSlider->SetValue(prefs.GetFloat(Keys::Sound));
    Left_Drive();
    Steer();
  }
  Update_CoinText();
  ShowSmallAdaptiveBanner();
  if (e.app.reachability != engine::Reachability::NotReachable)
    analytics_sdk::Analytics::LogEvent(analytics_sdk::Analytics::kEventLevelStart);
}

// --- navigation -------------------------------------------------------------------------------

void MianMenu::Play_Sound() {
  if (Sound_Source) Sound_Source->PlayOneShot(Click_Sound);
}

void MianMenu::OpenGarage_4m_Main() {
  SetShown(Main_Pannel, false);
  SetShown(Garage_Pannel, true);
  ShowSmallAdaptiveBanner();
  Play_Sound();
  OpenGarage();
}

void MianMenu::OpenGarage_4m_Mode() {
  SetShown(Mode_Pannel, false);
  SetShown(Garage_Pannel, true);
  Play_Sound();
  OpenGarage();
  HideMediumBanner();
}

void MianMenu::OpenMain_4m_Garage() {
  SetShown(Garage_Pannel, false);
  SetShown(Main_Pannel, true);
  ShowSmallAdaptiveBanner();
  Play_Sound();
  // Puts the stored wheel and flag back on the model, dropping a pick that was previewed but not
  // applied.
  RestorePreview();
}

void MianMenu::OpenMode_4m_Garage() {
  SetShown(Garage_Pannel, false);
  SetShown(Mode_Pannel, true);
  ShowMediumBanner();
  Play_Sound();
}

void MianMenu::BackLevel_4m_Garage() {
  SetShown(Garage_Pannel, false);
  SetShown(LevelSelection_Pannel, true);
  Play_Sound();
}

void MianMenu::Close_GaragePannel() {
  SetShown(Garage_Pannel, false);
  SetShown(Vehicle1, false);
  SetShown(Vehicle2, false);
  SetShown(Vehicle3, false);
  SetShown(Setting_Pannel, true);
  Play_Sound();
}

void MianMenu::OpenLevel_4m_Main() {
  SetShown(Main_Pannel, false);
  SetShown(LevelSelection_Pannel, true);
  ShowSmallAdaptiveBanner();
  Play_Sound();
}

void MianMenu::BackMain_4m_Level() {
  SetShown(LevelSelection_Pannel, false);
  SetShown(Main_Pannel, true);
  Play_Sound();
}

void MianMenu::Select_Mode(int ModeNum) {
  engine().prefs().SetInt(Keys::Mode, ModeNum);
  SetShown(Mode_Pannel, false);
  // The sign is tested before the conversion, since -1 as size_t would be a huge index.
  if (Level_Img && ModeNum >= 0) SetShown(Level_Img->child(size_t(ModeNum)), true);
  Play_Sound();
  // The modes share these buttons, so the state left by an earlier mode is cleared first:
  // disabled, child 2 shown, child 0 hidden. SetLevelButtons then opens those already reached; an
  // unknown mode leaves them all closed.
  for (engine::GameObject* level : Levels) {
    if (!level) continue;
    if (auto* b = level->GetComponent<engine::Button>()) b->SetEnabled(false);
    SetShownChild(level, 2, true);
    SetShownChild(level, 0, false);
  }
  if (const char* key = ProgressKey(ModeNum)) SetLevelButtons(ModeNum, engine().prefs().GetInt(key));
  SetShown(LevelSelection_Pannel, true);
  HideMediumBanner();
}

// Opens every button up to PROGRESS and marks the next level (none in the stunt mode).
void MianMenu::SetLevelButtons(int mode, int progress) {
  // With a progress of 3, buttons 0 to 3 are enabled and lose child 2, and button 3 shows child 0
  // as the marker. With 20 levels and a progress of 20, all are enabled and the bounds check below
  // sets no marker, there being no button 20.
  for (size_t i = 0; i < Levels.size(); ++i) {
    if (int(i) > progress || !Levels[i]) continue;
    if (auto* b = Levels[i]->GetComponent<engine::Button>()) b->SetEnabled(true);
    SetShownChild(Levels[i], 2, false);
  }
  if (progress >= 0 && size_t(progress) < Levels.size()) SetShownChild(Levels[size_t(progress)], 0, mode != 2);
}

void MianMenu::OpenMode_4m_Level() {
  SetShown(LevelSelection_Pannel, false);
  SetShown(Mode_Pannel, true);
  ShowMediumBanner();
  Play_Sound();
}

void MianMenu::Select_Level(int no) {
  SetShown(LevelSelection_Pannel, false);
  Play_Sound();
  engine().prefs().SetInt(Keys::Level, no);
  StartCoroutine(Load_AD(UnlockAll_Pannel));
}

void MianMenu::OpenTimePannel_4m_UnlockAll() {
  SetShown(UnlockAll_Pannel, false);
  SetShown(Time_Pannel, true);
  ShowMediumBanner();
  Play_Sound();
}

void MianMenu::OpenLevel_4m_TimePannel() {
  SetShown(Time_Pannel, false);
  SetShown(LevelSelection_Pannel, true);
  Play_Sound();
  HideMediumBanner();
}

void MianMenu::SelectTime(int time) {
  SetShown(Time_Pannel, false);
  SetShown(Weather_Pannel, true);
  engine().prefs().SetInt(Keys::Time, time);
  Play_Sound();
}

void MianMenu::OpenTimePannel_4m_WeatherPannel() {
  SetShown(Weather_Pannel, false);
  SetShown(Time_Pannel, true);
  Play_Sound();
}

void MianMenu::SelectWeather(int weather) {
  SetShown(Weather_Pannel, false);
  engine().prefs().SetInt(Keys::Weather, weather);
  Play_Sound();
  // The last choice: mode, level, time and weather are all stored by now, so the game can start.
  PlayGame();
}

void MianMenu::PlayGame() {
  Play_Sound();
  StartCoroutine(Load_Game());
}

void MianMenu::OpenSetting_4m_Main() {
  SetShown(Main_Pannel, false);
  SetShown(Setting_Pannel, true);
  ShowMediumBanner();
  Play_Sound();
}

void MianMenu::OpenMain_4m_Setting() {
  SetShown(Setting_Pannel, false);
  SetShown(Main_Pannel, true);
  Play_Sound();
  HideMediumBanner();
}

void MianMenu::OpenShopPannel_4m_Main() {
  SetShown(Main_Pannel, false);
  SetShown(ShopPannel, true);
  Play_Sound();
  OpenOffer_Optn();
}

void MianMenu::BackMain_4m_Shop() {
  SetShown(ShopPannel, false);
  SetShown(Main_Pannel, true);
  Play_Sound();
}

void MianMenu::OpenMain_4m_Shop() { BackMain_4m_Shop(); }

void MianMenu::OpenOffer_Optn() {
  SetShownChild(Coins_Btn, 1, false);
  SetShown(Coins_Opt, false);
  SetShownChild(Offer_Btn, 1, true);
  SetShown(Offer_Opt, true);
  Play_Sound();
}

void MianMenu::OpenCoin_Optn() {
  SetShownChild(Offer_Btn, 1, false);
  SetShown(Offer_Opt, false);
  SetShownChild(Coins_Btn, 1, true);
  SetShown(Coins_Opt, true);
  Play_Sound();
}

void MianMenu::Show_Ads() { StartCoroutine(Load_PannelAD()); }

void MianMenu::OpenUrl(const std::string& url) {
  engine().app.OpenURL(url);
  Play_Sound();
}

void MianMenu::Exit() {
  Play_Sound();
  engine().app.Quit();
}

void MianMenu::OpenExit_4m_Main() {
  SetShown(Main_Pannel, false);
  Play_Sound();
  engine().app.Quit();
}

// --- timed sequences --------------------------------------------------------------------------

engine::Co MianMenu::Load_AD(engine::GameObject* Pannel) {
  // The loading panel stays up for 1.5 + 2 = 3.5 seconds, and the interstitial is asked for after
  // the first 1.5. The waits suspend the coroutine without blocking the caller. Pannel may be
  // null, as in Load_PannelAD: the loading panel then closes and nothing opens in its place.
  SetShown(Loading_Pannel, true);
  ShowMediumBanner();
  co_await engine::WaitForSeconds(1.5f);
  ShowInterstitial();
  co_await engine::WaitForSeconds(2);
  HideMediumBanner();
  SetShown(Loading_Pannel, false);
  SetShown(Pannel, true);
}

engine::Co MianMenu::Load_PannelAD() { co_await Load_AD(nullptr); }

engine::Co MianMenu::Load_Game() {
  // Shown for 1 + 2 = 3 seconds and not hidden again here, so the menu does not reappear before
  // the gameplay scene loads.
  SetShown(Loading_Pannel, true);
  ShowMediumBanner();
  co_await engine::WaitForSeconds(1);
  ShowInterstitial();
  co_await engine::WaitForSeconds(2);
  HideMediumBanner();
  engine().LoadScene(Scenes::Gameplay);
}

// --- settings ---------------------------------------------------------------------------------

void MianMenu::SetDriveButtons(bool leftClickable, bool rightClickable) {
  SetClickable(LeftDrive, leftClickable);
  SetClickable(RightDrive, rightClickable);
}

void MianMenu::Left_Drive() {
  // The side in use is the one that cannot be clicked, which also shows the player the current
  // choice. The control buttons below follow the same rule.
  SetDriveButtons(false, true);
  engine().prefs().SetInt(Keys::DriveSide, 0);
}

void MianMenu::Right_Drive() {
  SetDriveButtons(true, false);
  engine().prefs().SetInt(Keys::DriveSide, 1);
}

void MianMenu::SetControlButtons(bool steerClickable, bool tiltClickable, bool arrowClickable) {
  SetClickable(Steer_Btn, steerClickable);
  SetClickable(Tilt_Btn, tiltClickable);
  SetClickable(Arrow_Btn, arrowClickable);
}

void MianMenu::Steer() {
  SetControlButtons(false, true, true);
  engine().prefs().SetInt(Keys::Control, 0);
}

void MianMenu::Tilt() {
  SetControlButtons(true, false, true);
  engine().prefs().SetInt(Keys::Control, 1);
}

void MianMenu::Arrow() {
  SetControlButtons(true, true, false);
  engine().prefs().SetInt(Keys::Control, 2);
}

void MianMenu::SoundSet(float Sound) {
  engine().prefs().SetFloat(Keys::Sound, Sound);
  engine().audio.SetMasterVolume(engine().prefs().GetFloat(Keys::Sound));
}

void MianMenu::UnlockAllLevel() {
  auto& prefs = engine().prefs();
  int m = prefs.GetInt(Keys::Mode);
  // Progress 20 opens buttons 0 to 20, as far as Levels reaches. The preferences of all three
  // modes are raised, but the buttons show one mode at a time, so they are redrawn for the stored
  // mode.
  constexpr int kAll = 20;
  prefs.SetInt(Keys::MissionCheck, kAll);
  prefs.SetInt(Keys::MissionPark, kAll);
  prefs.SetInt(Keys::MissionStunt, kAll);
  if (ProgressKey(m)) SetLevelButtons(m, kAll);
}

// --- garage: vehicles -------------------------------------------------------------------------

void MianMenu::SetStats(int k) {
  // k indexes the table unchecked; the callers keep it within 0 to 2.
  const VehicleStats& s = kVehicles[k];
  SetText(SpeedText, s.speed);
  SetText(AccelerationText, s.acceleration);
  SetText(BrakeText, s.brake);
  SetFill(Speed_Bdry, s.speedFill);
  SetFill(Accleration_Bdry, s.accelerationFill);
  SetFill(Brake_Bdry, s.brakeFill);
}

void MianMenu::OpenGarage() {
  SetShown(Vehicle_Pannel, true);
  SetShown(Customize_Pannel, false);
  SetShown(Vehicle1, true);
  SetShown(Vehicle2, false);
  SetShown(Vehicle3, false);
  SetStats(0);
  SetText(PriceText, "0");
  // The garage opens on vehicle 0 whatever was chosen before. The preference, Vehicle and R_Num
  // are reset together so that the keys, the stepping and the shown model agree.
  engine().prefs().SetInt(Keys::Vehicle, 0);
  Vehicle = kVehicles[0].name;
  SetShown(Buy2, false);
  SetShown(Buy3, false);
  SetClickable(PlayButton, true);
  R_Num = 0;
}

void MianMenu::ShowVehicle(int k) {
  auto& prefs = engine().prefs();
  // Vehicle 0 is free and needs no ownership test. Vehicle3 is left alone because R_Num moves one
  // step at a time: 0 is reached from 1, where Vehicle3 was already hidden.
  if (k == 0) {
    SetShown(Vehicle1, true);
    SetShown(Vehicle2, false);
    SetShown(Buy2, false);
    SetShown(Buy3, false);
    SetClickable(PlayButton, true);
    prefs.SetInt(Keys::Vehicle, 0);
    SetStats(0);
    SetText(PriceText, "0");
    return;
  }
  engine::GameObject* models[] = {Vehicle1, Vehicle2, Vehicle3};
  for (int other = 0; other < 3; ++other)
    if (other != k) SetShown(models[other], false);
  SetShown(models[k], true);
  SetStats(k);
  // Stored for a locked vehicle too, with the play button disabled below. The Vehicle name is not
  // changed here; Open_Option_FWS derives it from this preference before it reads a wheel or flag.
  prefs.SetInt(Keys::Vehicle, k);
  bool owned = Keys::IsUnlocked(prefs.GetInt(k == 1 ? Keys::R2_Buy : Keys::R3_Buy));
  if (owned) {
    SetShown(Buy2, false);
    SetShown(Buy3, false);
    SetClickable(PlayButton, true);
    SetText(PriceText, "0");
  } else {
    SetShown(k == 1 ? Buy2 : Buy3, true);
    SetShown(k == 1 ? Buy3 : Buy2, false);
    SetClickable(PlayButton, false);
    SetText(PriceText, std::to_string(k == 1 ? Vehicle2_Price : Vehicle3_Price));
  }
}

void MianMenu::Next_Vehicle() {
  if (R_Num < 2) ++R_Num;
  Play_Sound();
  ShowVehicle(R_Num);
}

void MianMenu::Back_Vehicle() {
  if (R_Num <= 0) return;
  --R_Num;
  Play_Sound();
  ShowVehicle(R_Num);
}

void MianMenu::Buy_Vehicle(int a) {
  auto& prefs = engine().prefs();
  const int prices[] = {Vehicle1_Price, Vehicle2_Price, Vehicle3_Price};
  const char* owned[] = {Keys::R2_Buy, Keys::R3_Buy, Keys::R4_Buy};
  if (a >= 1 && a <= 3) {
    int price = prices[a - 1];
    int coins = prefs.GetInt(Keys::TotalCoins);
    if (coins >= price) {
      prefs.SetInt(Keys::TotalCoins, coins - price);
      prefs.SetInt(owned[a - 1], 1);
      if (a == 1) SetShown(Buy2, false);
      if (a == 2) SetShown(Buy3, false);
      SetClickable(PlayButton, true);
      prefs.SetInt(Keys::Vehicle, a);
      Update_CoinText();
    }
  }
  Play_Sound();
}

void MianMenu::Unlock_AllVehicle() {
  engine().prefs().SetInt(Keys::R2_Buy, 1);
  engine().prefs().SetInt(Keys::R3_Buy, 1);
  SetShown(Buy2, false);
  SetShown(Buy3, false);
  SetClickable(PlayButton, true);
}

// --- garage: customisation --------------------------------------------------------------------

int MianMenu::StoredWheel() const { return engine().prefs().GetInt(Keys::VehicleWheel(Vehicle)); }
int MianMenu::StoredFlag() const { return engine().prefs().GetInt(Keys::VehicleFlag(Vehicle)); }

void MianMenu::RestorePreview() {
  Change_Flag(StoredFlag());
  Change_Wheel(StoredWheel());
}

void MianMenu::Open_CustomizationPannel() {
  Play_Sound();
  SetShown(Vehicle_Pannel, false);
  SetShown(Customize_Pannel, true);
  SetShown(Wheel_Bar, false);
  SetShown(Flag_Bar, false);
  SetShown(Suspension_Bar, false);
  SetShown(Customization_WheelApply, false);
  SetShown(Customization_FlagApply, false);
}

void MianMenu::Open_VehiclePannel() {
  Play_Sound();
  SetShown(Vehicle_Pannel, true);
  SetShown(Customize_Pannel, false);
  RestorePreview();
}

void MianMenu::Open_Option_FWS(int num) {
  SetShown(Wheel_Bar, false);
  SetShown(Flag_Bar, false);
  SetShown(Suspension_Bar, false);
  // num 0 opens the flags, 1 the wheels and 2 the suspension; another value just leaves the bars
  // closed.
  if (num == 2) {
    SetShown(Suspension_Bar, true);
    return;
  }
  if (num != 0 && num != 1) return;
  // Next_Vehicle and Back_Vehicle change the preference but not the name, so the name is brought
  // up to date here, before a wheel or flag key is built from it. A stored 2 gives
  // kVehicles[2].name; a value outside 0 to 2 keeps the old name.
  int stored = engine().prefs().GetInt(Keys::Vehicle);
  if (stored >= 0 && stored < 3) Vehicle = kVehicles[stored].name;
  engine::Log::Info("My Vehicle is " + Vehicle);
  if (num == 1) {
    SetShown(Customization_WheelApply, true);
    SetShown(Wheel_Bar, true);
    Check_WheelUnlock();
    // Starts from the stored wheel; for a value of 0 to 4 this hides the apply button again,
    // because the pick equals what is stored.
    Change_Wheel(StoredWheel());
  } else {
    SetShown(Customization_FlagApply, true);
    SetShown(Flag_Bar, true);
    Check_FlagUnlock();
    Change_Flag(StoredFlag());
  }
}

void MianMenu::Check_WheelUnlock() {
  // Child 1 is hidden on the buttons of unlocked wheels and never shown again here, so the scene
  // has to start with it visible on the locked ones. The loop covers 5 styles, or fewer when there
  // are fewer buttons.
  for (int i = 0; i < 5 && size_t(i) < Wheel_Buttons.size(); ++i)
    if (Keys::IsUnlocked(engine().prefs().GetInt(Keys::Wheel(i)))) SetShownChild(Wheel_Buttons[size_t(i)], 1, false);
}

void MianMenu::Check_FlagUnlock() {
  for (int i = 0; i < 6 && size_t(i) < Flag_Buttons.size(); ++i)
    if (Keys::IsUnlocked(engine().prefs().GetInt(Keys::Flag(i)))) SetShownChild(Flag_Buttons[size_t(i)], 1, false);
}

// Steps 2 and 3 of a pick: an unlocked choice can be applied and gets the selection marker; a
// locked one shows the buy offer and keeps the markers as they were.
void MianMenu::ShowUnlockedPick(engine::GameObject* apply, engine::GameObject* buyOption,
                                const std::vector<engine::GameObject*>& buttons, int num, bool unlocked) {
  SetClickable(apply, unlocked);
  SetShownChild(apply, 0, unlocked);
  if (unlocked) {
    // The markers work like radio buttons: child 0 is shown on the picked button and hidden on the
    // rest.
    for (size_t i = 0; i < buttons.size(); ++i) SetShownChild(buttons[i], 0, int(i) == num);
    SetShown(buyOption, false);
  } else {
    SetShown(buyOption, true);
  }
}

void MianMenu::Change_Wheel(int num) {
  if (num < 0 || num > 4) return;
  // With wheel 1 stored, picking 3 shows the apply button and picking 1 hides it, as there is
  // nothing to save. ShowUnlockedPick then decides whether the button can be clicked: a locked
  // wheel leaves it disabled and brings up the buy offer.
  SetShown(Customization_WheelApply, StoredWheel() != num);
  bool unlocked = Keys::IsUnlocked(engine().prefs().GetInt(Keys::Wheel(num)));
  ShowUnlockedPick(Customization_WheelApply, Buy_WheelOption, Wheel_Buttons, num, unlocked);
  // Remembered even for a locked wheel, because buying, the reward video and applying all act on
  // this number.
  Wheel_Number = num;
  if (ChangeWheels* c = Customiser()) c->Change_Wheel(num);
}

void MianMenu::Change_Flag(int num) {
  // Flags run from 0 to 5, where 0 means no flag; the steps are those of Change_Wheel.
  if (num < 0 || num > 5) return;
  SetShown(Customization_FlagApply, StoredFlag() != num);
  bool unlocked = Keys::IsUnlocked(engine().prefs().GetInt(Keys::Flag(num)));
  ShowUnlockedPick(Customization_FlagApply, Buy_FlagOption, Flag_Buttons, num, unlocked);
  Flag_Number = num;
  if (ChangeWheels* c = Customiser()) c->Change_Flag(num);
}

void MianMenu::Apply_WheelChange() {
  // The customiser writes under its own Vehicle name, while StoredWheel reads under the menu's.
  // The two names must agree for an applied wheel to be found again.
  if (ChangeWheels* c = Customiser()) c->Set_Wheel_Pref(Wheel_Number);
  SetShown(Customization_WheelApply, false);
}

void MianMenu::Apply_FlagChange() {
  if (ChangeWheels* c = Customiser()) c->Set_Flag_Pref(Flag_Number);
  SetShown(Customization_FlagApply, false);
}

void MianMenu::Buy_Wheels() {
  auto& prefs = engine().prefs();
  int coins = prefs.GetInt(Keys::TotalCoins);
  if (coins < kUnlockPrice) return;
  prefs.SetInt(Keys::TotalCoins, coins - kUnlockPrice);
  prefs.SetInt(Keys::Wheel(Wheel_Number), 1);
  Update_CoinText();
  // Repeats the pick now that the wheel is unlocked, which makes the apply button clickable and
  // moves the marker. Buying does not store the wheel as the vehicle's choice; that still takes
  // Apply_WheelChange.
  Change_Wheel(Wheel_Number);
  SetShown(Buy_WheelOption, false);
}

void MianMenu::Buy_Flag() {
  auto& prefs = engine().prefs();
  int coins = prefs.GetInt(Keys::TotalCoins);
  if (coins < kUnlockPrice) return;
  prefs.SetInt(Keys::TotalCoins, coins - kUnlockPrice);
  prefs.SetInt(Keys::Flag(Flag_Number), 1);
  Update_CoinText();
  Change_Flag(Flag_Number);
  SetShown(Buy_FlagOption, false);
}

void MianMenu::WatchVideo_BuyWheels() {
  // The reward carries no wheel number: Unlock_Video_Wheels reads Wheel_Number when the reward
  // arrives, so the wheel unlocked is the one picked at that moment.
  if (AdmobAdsManager* ads = Ads()) ads->ShowRewardedVideo(RewardFor(&MianMenu::Unlock_Video_Wheels));
}

void MianMenu::WatchVideo_BuyFlag() {
  if (AdmobAdsManager* ads = Ads()) ads->ShowRewardedVideo(RewardFor(&MianMenu::Unlock_Video_Flag));
}

void MianMenu::Unlock_Video_Wheels() {
  engine().prefs().SetInt(Keys::Wheel(Wheel_Number), 1);
  Check_WheelUnlock();
  Change_Wheel(Wheel_Number);
  SetShown(Buy_WheelOption, false);
}

void MianMenu::Unlock_Video_Flag() {
  // Stored first, because the two calls below read the unlock back from the preferences.
  engine().prefs().SetInt(Keys::Flag(Flag_Number), 1);
  Check_FlagUnlock();
  Change_Flag(Flag_Number);
  SetShown(Buy_FlagOption, false);
}

// --- garage: coins and suspension -------------------------------------------------------------

void MianMenu::Watch_RewardedAD() {
  if (AdmobAdsManager* ads = Ads()) ads->ShowRewardedVideo(RewardFor(&MianMenu::Update500Coins));
}

// One video gives kUnlockPrice coins, the cost of one wheel or flag.
void MianMenu::Update500Coins() { UpdtaeCoinsTex(kUnlockPrice); }

void MianMenu::UpdtaeCoinsTex(int coin) {
  auto& prefs = engine().prefs();
  prefs.SetInt(Keys::TotalCoins, prefs.GetInt(Keys::TotalCoins) + coin);
  Update_CoinText();
}

void MianMenu::Update_CoinText() {
  std::string coins = std::to_string(engine().prefs().GetInt(Keys::TotalCoins));
  for (engine::Text* label : TotalCoin) SetText(label, coins);
}

void MianMenu::SetFrontSuspensionDistancesBySlider(float slider) {
  // Storing and applying are independent: without a customiser the active vehicle still follows
  // the slider, and without an active vehicle the value is still stored for a later
  // SetFront_RearSuspensionDistances.
  if (ChangeWheels* c = Customiser()) c->Set_FrontSusp_Pref(slider);
  if (auto* v = vehicle::VehicleController::Active(engine())) v->SetFrontSuspensionDistances(slider);
}

void MianMenu::SetRearSuspensionDistancesBySlider(float slider) {
  if (ChangeWheels* c = Customiser()) c->Set_RearSusp_Pref(slider);
  if (auto* v = vehicle::VehicleController::Active(engine())) v->SetRearSuspensionDistances(slider);
}

// A reward may arrive after the menu scene is gone (a video closed during a scene change):
// the delegate then grants nothing instead of reaching a destroyed menu.
MediationHandler::RewardUserDelegate MianMenu::RewardFor(void (MianMenu::*grant)()) {
  // Captures the method pointer and not this; ins is read when the reward arrives. If a new menu
  // has opened by then, it receives the grant.
  return [grant] {
    if (MianMenu* menu = ins) (menu->*grant)();
  };
}
