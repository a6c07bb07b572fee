// Controller of the menu scene: the main panel, mode, level, time and weather choice, the
// settings and shop panels, the road into a level, and the garage (vehicles, prices, coins,
// wheels, flags, suspension and their rewarded unlocks). Every field is wired in the scene file;
// the public operations are bound to its buttons and sliders.
//
// The class-wide ins is the menu of the current menu scene; it goes back to null when that
// component is destroyed, so callers from outside the scene test it before use:
//
//   if (MianMenu* menu = MianMenu::ins) menu->UpdtaeCoinsTex(500);
#pragma once
#include <string>
#include <vector>

#include "game/ads/mediation/MediationHandler.h"
#include "platform/engine/builtin.h"
#include "platform/engine/component.h"
#include "platform/engine/ui.h"

class MianMenu : public engine::Component {
 public:
  // --- configured, in declaration order ---
  engine::GameObject* Main_Pannel = nullptr;
  engine::GameObject* Mode_Pannel = nullptr;
  engine::GameObject* Weather_Pannel = nullptr;
  engine::GameObject* Time_Pannel = nullptr;
  engine::GameObject* Setting_Pannel = nullptr;
  engine::GameObject* LevelSelection_Pannel = nullptr;
  engine::GameObject* UnlockAll_Pannel = nullptr;
  engine::GameObject* Level_Img = nullptr;  // child k: the title image of mode k
  engine::GameObject* Garage_Pannel = nullptr;
  engine::GameObject* Vehicle_Pannel = nullptr;
  engine::GameObject* Customize_Pannel = nullptr;
  engine::GameObject* Loading_Pannel = nullptr;
  engine::GameObject* LeftDrive = nullptr;
  engine::GameObject* RightDrive = nullptr;
  engine::GameObject* Vehicle1 = nullptr;
  engine::GameObject* Vehicle2 = nullptr;
  engine::GameObject* Vehicle3 = nullptr;
  engine::GameObject* PlayButton = nullptr;
  engine::GameObject* Buy2 = nullptr;
  engine::GameObject* Buy3 = nullptr;
  engine::GameObject* ShopPannel = nullptr;
  engine::GameObject* Tilt_Btn = nullptr;
  engine::GameObject* Arrow_Btn = nullptr;
  engine::GameObject* Steer_Btn = nullptr;
  engine::GameObject* Coins_Btn = nullptr;  // child 1: the active-tab marker
  engine::GameObject* Offer_Btn = nullptr;  // child 1: the active-tab marker
  engine::GameObject* Coins_Opt = nullptr;
  engine::GameObject* Offer_Opt = nullptr;
  engine::GameObject* Accleration_Bdry = nullptr;
  engine::GameObject* Speed_Bdry = nullptr;
  engine::GameObject* Brake_Bdry = nullptr;
  engine::GameObject* Customization_WheelApply = nullptr;  // child 0: shown while it can apply
  engine::GameObject* Customization_FlagApply = nullptr;   // child 0: shown while it can apply
  engine::GameObject* Buy_WheelOption = nullptr;
  engine::GameObject* Buy_FlagOption = nullptr;
  engine::GameObject* Wheel_Bar = nullptr;
  engine::GameObject* Flag_Bar = nullptr;
  engine::GameObject* Suspension_Bar = nullptr;
  std::vector<engine::GameObject*> Levels;        // child 0 next-level marker, child 2 lock marker
  std::vector<engine::GameObject*> Wheel_Buttons;  // child 0 selection marker, child 1 lock marker
  std::vector<engine::GameObject*> Flag_Buttons;   // as the wheel buttons
  std::vector<engine::Text*> TotalCoin;
  engine::AudioClip Click_Sound;
  engine::AudioSource* Sound_Source = nullptr;
  engine::Text* SpeedText = nullptr;
  engine::Text* AccelerationText = nullptr;
  engine::Text* BrakeText = nullptr;
  engine::Text* PriceText = nullptr;
  engine::Slider* SoundSlider = nullptr;
  engine::Slider* FrontSusp_Slider = nullptr;
  engine::Slider* RearSusp_Slider = nullptr;

 private:
  int R_Num = 0;         // garage vehicle shown, 0 to 2
  int Wheel_Number = 0;  // wheel style last picked
  int Flag_Number = 0;   // flag last picked

 public:
  int Vehicle1_Price = 0;
  int Vehicle2_Price = 0;
  int Vehicle3_Price = 0;
  static inline MianMenu* ins = nullptr;
  std::string Vehicle;  // vehicle name of the garage vehicle being customised

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  // --- navigation ---
  void OpenGarage_4m_Main();
  void OpenGarage_4m_Mode();
  void OpenMain_4m_Garage();
  void OpenMode_4m_Garage();
  void BackLevel_4m_Garage();
  void Close_GaragePannel();
  void OpenLevel_4m_Main();
  void BackMain_4m_Level();
  void Select_Mode(int ModeNum);
  void OpenMode_4m_Level();
  void Select_Level(int no);
  void OpenTimePannel_4m_UnlockAll();
  void OpenLevel_4m_TimePannel();
  void SelectTime(int time);
  void OpenTimePannel_4m_WeatherPannel();
  void SelectWeather(int weather);
  void PlayGame();
  void OpenSetting_4m_Main();
  void OpenMain_4m_Setting();
  void OpenShopPannel_4m_Main();
  void BackMain_4m_Shop();
  void OpenMain_4m_Shop();
  void OpenOffer_Optn();
  void OpenCoin_Optn();
  void Show_Ads();
  void OpenUrl(const std::string& url);
  void Exit();
  void OpenExit_4m_Main();

  // --- settings (no click) ---
  void Left_Drive();
  void Right_Drive();
  void Steer();
  void Tilt();
  void Arrow();
  void SoundSet(float Sound);

  void UnlockAllLevel();

  // --- garage ---
  void Next_Vehicle();
  void Back_Vehicle();
  void Buy_Vehicle(int a);
  void Unlock_AllVehicle();
  void Open_CustomizationPannel();
  void Open_VehiclePannel();
  void Open_Option_FWS(int num);
  void Change_Wheel(int num);
  void Change_Flag(int num);
  void Apply_WheelChange();
  void Apply_FlagChange();
  void Buy_Wheels();
  void Buy_Flag();
  void WatchVideo_BuyWheels();
  void WatchVideo_BuyFlag();
  void Unlock_Video_Wheels();
  void Unlock_Video_Flag();
  void Watch_RewardedAD();
  void Update500Coins();
  void UpdtaeCoinsTex(int coin);
  void Update_CoinText();
  void Check_WheelUnlock();
  void Check_FlagUnlock();
  void SetFrontSuspensionDistancesBySlider(float slider);
  void SetRearSuspensionDistancesBySlider(float slider);
  void Play_Sound();

  // The garage's vehicles: names, stat labels and bar fills, by R_Num.
  struct VehicleStats {
    const char* name;
    const char* speed;
    const char* acceleration;
    const char* brake;
    float speedFill;
    float accelerationFill;
    float brakeFill;
  };
  static constexpr VehicleStats kVehicles[3] = {
      {"PIckUp1", "28", "35", "20", 0.28f, 0.35f, 0.2f},
      {"PIckUp2", "45", "32", "40", 0.45f, 0.32f, 0.4f},
      {"PIckUp3", "40", "50", "55", 0.4f, 0.5f, 0.55f},
  };
  static constexpr int kUnlockPrice = 500;

 private:
  friend void RegisterMenuTypes(engine::Registry& registry);  // reflects the private garage state

  engine::Co Load_AD(engine::GameObject* Pannel);
  engine::Co Load_PannelAD();
  engine::Co Load_Game();

  void OpenGarage();  // the garage-opening steps shared by both ways in
  void ShowVehicle(int k);
  void SetStats(int k);
  void RestorePreview();
  void SetLevelButtons(int mode, int progress);
  void SetDriveButtons(bool leftClickable, bool rightClickable);
  void SetControlButtons(bool steerClickable, bool tiltClickable, bool arrowClickable);
  void ShowUnlockedPick(engine::GameObject* apply, engine::GameObject* buyOption,
                        const std::vector<engine::GameObject*>& buttons, int num, bool unlocked);
  int StoredWheel() const;
  static MediationHandler::RewardUserDelegate RewardFor(void (MianMenu::*grant)());
  int StoredFlag() const;
};
