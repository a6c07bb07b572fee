// Level controller of the collection missions, on the tractor that carries the load.
//
// The countdown runs from the first frame. The route is the children of the visible
// "CheckPoints" object: volumes tagged "CheckPoints" are checkpoints the controller advances
// through (chime, counter, next point shown and targeted by the arrow); the volume tagged
// "comleting" is the drop point, which completes the level (paying coins) whether or not every
// checkpoint was reached. Water, the countdown or a dropped load (reported through ins) fail it
// once; nothing fails it after the drop point.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/builtin.h"
#include "platform/engine/component.h"
#include "platform/engine/ui.h"

class GamePlay1 : public engine::Component {
 public:
  // --- configured (lists indexed by the stored level, 0 to 13) ---
  std::vector<engine::GameObject*> Level;
  std::vector<int> SetLevelTime;
  std::vector<engine::Transform*> PlayerStartingPoint;
  std::vector<engine::GameObject*> Cargo;  // the 14 possible loads; one is shown per level
  engine::GameObject* Rain = nullptr;
  engine::GameObject* Arrow = nullptr;
  engine::GameObject* LevelCompletePanel = nullptr;
  engine::GameObject* LevelFailPanel = nullptr;
  engine::GameObject* NextBtn = nullptr;
  engine::GameObject* LoadADs = nullptr;
  engine::Text* TimerText = nullptr;
  engine::Text* CheckText = nullptr;
  engine::AudioClip CpSound;
  engine::AudioSource* Source = nullptr;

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
  bool x = true;  // the drop point has not been reached yet
  int cargoIndex = -1;  // which entry of Cargo this level shows

  // This controller's own countdown stop flag, shared by every instance.
  static inline bool StopCo = false;
  // The current instance: the dropped-load watcher reports through it.
  static inline GamePlay1* ins = nullptr;

  // --- operations (buttons; OnGameOver also from the countdown and the dropped-load watcher) ---
  void OnGameOver();
  void OnLevelComplete();
  void OnGameComplete();

  void Awake() override;
  void OnDestroy() override;
  void Start() override;
  void Update() override;
  void OnTriggerEnter(engine::GameObject& other) override;
  void OnCollisionEnter(engine::GameObject& other) override;

 private:
  engine::Co TimerCo();
  engine::Co Complete();
  engine::Co Failed();

  void GetAllCheckpoints();
  void RefreshCheckText();
  void FreezeVehicle();
  void StopCountdown();
  void StartComplete();
  bool Online() const;

  engine::SequenceRef timer_;
};
