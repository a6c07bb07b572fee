// Level controller of the checkpoint and towing missions, on the player's vehicle.
//
// Set-up reads the stored level, shows its root, places the vehicle and shows the instructions;
// InstExit starts the countdown. The route is the children of the visible "CheckPoints" object,
// each a trigger volume whose tag says what it is:
//   "CheckPoints"  checkpoint: chime, counter, next point shown and targeted by the arrow
//   "CheckPoint2"  silent checkpoint: switches the arrow off for good
//   "Bus_Park"     parking zone: reached after more than 2 s inside; snaps and freezes the vehicle
//   "EndPoint"     final point: unlock rule, then the completion sequence
// A volume or solid tagged "Water" fails the level once.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/builtin.h"
#include "platform/engine/component.h"
#include "platform/engine/ui.h"

class GamePlay : public engine::Component {
 public:
  // --- configured (lists indexed by the stored level, 0 to 13) ---
  std::vector<engine::GameObject*> Level;
  std::vector<int> SetLevelTime;
  std::vector<engine::Transform*> PlayerStartingPoint;
  std::vector<engine::Transform*> TruckSetPos;
  std::vector<engine::GameObject*> JoinCars;  // towing level L pulls JoinCars[(L - 1) / 2]
  engine::GameObject* join1 = nullptr;
  engine::GameObject* join2 = nullptr;
  engine::GameObject* CameraView = nullptr;
  engine::GameObject* Arrow = nullptr;
  engine::GameObject* InstructionPanel = nullptr;
  engine::GameObject* LevelCompletePanel = nullptr;
  engine::GameObject* GameOverPanel = nullptr;
  engine::GameObject* NextBtn = nullptr;
  engine::Text* TimerText = nullptr;
  engine::Text* CheckText = nullptr;
  engine::Text* InsText = nullptr;
  engine::AudioClip CpSound;
  engine::AudioSource* Source = nullptr;
  engine::GameObject* DromoCamera = nullptr;
  engine::GameObject* Camera1 = nullptr;
  engine::GameObject* Camera2 = nullptr;
  int cam = 0;
  engine::GameObject* ster = nullptr;
  engine::GameObject* tillt = nullptr;
  float time = 0;  // seconds spent inside parking zones, over the whole level

  // --- run-time state ---
  int LevelCheck = 0;
  int LevelTime = 0;
  engine::Transform* CPs = nullptr;
  std::vector<engine::GameObject*> CheckPoint;
  int TotalCheckPoints = 0;
  int count = 0;
  int i = 0;
  int counter = 0;
  engine::Transform* target = nullptr;
  bool ArrowOn = true;
  bool fail = true;

  // Countdown stop flag shared by every instance; the finish trigger raises it too.
  static inline bool StopCo = false;

  // --- operations bound to buttons ---
  void InstExit();
  void CameraChange();
  void Steer();
  void Tilt();
  void OnLevelComplete();
  void OnGameOver();

  void SetLevel();
  void GetAllCheckpoints();

  // The hitch sequence ran to its end in this level (towing levels go on from there).
  bool hitched() const { return hitched_; }

  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::GameObject& other) override;
  void OnTriggerStay(engine::GameObject& other) override;
  void OnCollisionEnter(engine::GameObject& other) override;

  static constexpr const char* kTowingText = "PULL THE CAR\nFOLLOW CHECKPOINT \nGO TO FINAL POINT ";
  static constexpr const char* kRouteText = "GO TO LOCATION\nFOLLOW CHECKPOINT ";

 private:
  engine::Co TimerCo();
  engine::Co PlayerWait();
  engine::Co Complete();
  engine::Co Failed();

  void RefreshCheckText();
  void FreezeVehicle();
  void WaterTouched();
  void ParkingReached(engine::GameObject& zone);
  void StopCountdown();

  engine::SequenceRef timer_;
  const engine::GameObject* parkedZone_ = nullptr;  // its stays until removal no longer count
  bool hitched_ = false;
};
