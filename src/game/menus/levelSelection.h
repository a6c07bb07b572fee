// The level-selection scene of the farm build: main, mission and level pages, the tractor page
// with its lock covers and paint choices, sound icons, and the loading overlay before "Gameplay".
#pragma once
#include <string>
#include <vector>

#include "platform/engine/builtin.h"
#include "platform/engine/component.h"
#include "platform/engine/terrain.h"

class levelSelection : public engine::Component {
 public:
  engine::GameObject* main = nullptr;
  engine::GameObject* mission = nullptr;
  engine::GameObject* levelsel = nullptr;
  engine::GameObject* SoundOn = nullptr;
  engine::GameObject* SoundOff = nullptr;
  engine::GameObject* loding = nullptr;
  engine::GameObject* Tractor1 = nullptr;
  engine::GameObject* Tractor2 = nullptr;
  engine::GameObject* Tractor3 = nullptr;
  engine::GameObject* Tractor4 = nullptr;  // not used by the code
  engine::GameObject* Next = nullptr;
  engine::GameObject* Back = nullptr;
  engine::GameObject* VechilePannel = nullptr;
  engine::GameObject* LockedButton = nullptr;   // covers the second tractor
  engine::GameObject* LockedButton2 = nullptr;  // covers the third tractor
  engine::GameObject* LockedButton3 = nullptr;  // not used by the code
  engine::GameObject* Lnext1 = nullptr;
  engine::GameObject* Lnext2 = nullptr;
  engine::GameObject* Lback1 = nullptr;
  engine::GameObject* Lback2 = nullptr;
  engine::GameObject* one = nullptr;
  engine::GameObject* two = nullptr;
  engine::GameObject* three = nullptr;
  engine::GameObject* HN = nullptr;  // not used by the code
  engine::GameObject* HB = nullptr;  // not used by the code
  std::vector<engine::GameObject*> b;  // level buttons by level; child 0 of each is its lock marker
  engine::AudioSource* aud = nullptr;
  engine::AudioClip clip;
  int num = 0;  // tractor shown, 0 to 2
  // The first tractor's paint: the renderers of Tractor1 drawing it take each new texture.
  engine::Material Tractor1_M;
  std::vector<engine::Texture> Tractor1_T;

  static constexpr int kSecondTractorLevels = 4;  // "MissionCheck" that opens the second tractor
  static constexpr int kThirdTractorLevels = 9;

  void Awake() override;
  void Start() override;

  void ActiveMissionFromMain();
  void ActiveLevelFromMain();
  void BackToMissionFromLevel();
  void BackMainFromMission();
  void BackMainFromLevel();
  void Back1();
  void Back2();
  void next2();
  void setlevel(int a);
  void BackVechile();
  void NextCar();
  void BackCar();
  void SetTractorTexture(int a);
  void PlayGame();
  void AdShow();
  void Sound(float sound);
  void SetSound();
  void PlayAudio();
  void OpenUrl(const std::string& url);
  void Quit();

  engine::Co Loadding();
  engine::Co LoaddingAD();
};
