/*
 * Runs a level from set-up to its end. Start places the vehicle and collects the route, and
 * closing the instructions starts the countdown. Trigger and collision callbacks then move i and
 * counter along CheckPoint, or lead to Complete or Failed. Those two raise StopCo, silence the
 * sound, show their panel after timed waits and slow game time to almost nothing. The level number
 * and the mission progress are read from the stored preferences.
 */
#include "game/missions/GamePlay.h"

#include <cmath>

#include "game/Bounded.h"
#include "game/shell/Keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"

namespace {

void Show(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// Gives null for an index outside the list, which Show accepts, so a level without an entry just
// skips that step.
template <class T>
T* At(const std::vector<T*>& list, int index) {
  return index >= 0 && index < int(list.size()) ? list[size_t(index)] : nullptr;
}

void EnableAnimator(engine::GameObject* object) {
  if (!object) return;
  if (auto* animator = object->GetComponent<engine::Animator>()) animator->SetEnabled(true);
}

bool IsTowingLevel(int level) { return level >= 1 && level <= 13 && level % 2 == 1; }
bool IsRouteLevel(int level) { return level >= 0 && level <= 12 && level % 2 == 0; }

// Stay time is summed in whole microseconds and stored back as the nearest float: a hundred
// 0.02 s steps read exactly 2 s, where a float sum reads 1.9999987 and keeps drifting.
constexpr long long kParkingMicros = 2'000'000;
long long Micros(float seconds) { return std::llround(double(seconds) * 1e6); }

}  // namespace

// --- set-up ---------------------------------------------------------------------------------

void GamePlay::Start() {
  engine::Engine& eng = engine();
  eng.time.SetTimeScale(1);
  eng.audio.SetMasterVolume(eng.prefs().GetFloat(Keys::Sound));
  StopCo = false;
  ArrowOn = true;

  LevelCheck = eng.prefs().GetInt(Keys::Level);
  // Hides the levels up to and including the chosen one; its root is switched on again below, once
  // the configuration has been checked.
  if (LevelCheck >= 0)
    for (int k = 0; k <= LevelCheck && k < int(Level.size()); ++k) Show(Level[size_t(k)], false);
  Show(InstructionPanel, true);
  SetLevel();

  engine::Transform* start = At(PlayerStartingPoint, LevelCheck);
  engine::GameObject* root = At(Level, LevelCheck);
  // Checked before the vehicle is moved: a level with no start, root or time leaves it where it
  // stands, with the instruction panel already open.
  if (!start || !root || LevelCheck >= int(SetLevelTime.size())) {
    engine::Log::Error("GamePlay: level " + std::to_string(LevelCheck) + " is not configured");
    return;
  }
  transform()->SetPosition(start->position());
  transform()->SetRotation(start->rotation());
  root->SetActive(true);
  LevelTime = SetLevelTime[size_t(LevelCheck)];

  engine::GameObject* first = eng.Find("P1");
  target = first ? &first->transform : nullptr;
  GetAllCheckpoints();
  RefreshCheckText();
}

void GamePlay::SetLevel() {
  if (IsTowingLevel(LevelCheck)) {
    Show(join1, false);
    Show(join2, true);
    // Towing levels are odd, so level 1 takes car 0, level 5 car 2 and level 13 car 6.
    Show(At(JoinCars, game::AddSaturated(LevelCheck, -1) / 2), true);
    if (InsText) InsText->text = kTowingText;
  } else if (IsRouteLevel(LevelCheck)) {
    if (InsText) InsText->text = kRouteText;
  }
}

void GamePlay::GetAllCheckpoints() {
  CheckPoint.clear();
  engine::GameObject* route = engine().Find("CheckPoints");
  if (!route) {
    CPs = nullptr;
    TotalCheckPoints = count = 0;
    engine::Log::Error("GamePlay: level " + std::to_string(LevelCheck) + " has no visible CheckPoints");
    return;
  }
  CPs = &route->transform;
  // Counted once here, so the total on the HUD holds while reached points are destroyed. The order
  // of the children is the order of the route.
  TotalCheckPoints = count = int(route->childCount());
  engine::Log::Info("chechpointCount " + std::to_string(TotalCheckPoints));
  for (size_t k = 0; k < route->childCount(); ++k) CheckPoint.push_back(route->child(k));
}

void GamePlay::RefreshCheckText() {
  if (CheckText) CheckText->text = std::to_string(counter) + " / " + std::to_string(count);
}

// --- every frame ------------------------------------------------------------------------------

void GamePlay::Update() {
  if (ArrowOn && Arrow && target) Arrow->transform.LookAt(target->position());
  // Failed raises just the flag; the countdown is stopped here on the next frame. Without this it
  // would go on ticking behind the failure panel.
  if (StopCo) StopCountdown();
}

void GamePlay::StopCountdown() {
  StopCoroutine(timer_);
  timer_ = {};
}

// --- buttons ----------------------------------------------------------------------------------

void GamePlay::InstExit() {
  Show(InstructionPanel, false);
  // One countdown at a time: a second would halve the time left and escape StopCo.
  if (!timer_.running()) timer_ = StartCoroutine(TimerCo());
}

// cam holds the step the next press takes: from 0 the presses show Camera1, Camera2, then
// DromoCamera again.
void GamePlay::CameraChange() {
  switch (cam) {
    case 0:
      Show(DromoCamera, false);
      Show(Camera1, true);
      break;
    case 1:
      Show(Camera1, false);
      Show(Camera2, true);
      break;
    case 2:
      Show(DromoCamera, true);
      Show(Camera2, false);
      cam = 0;  // back to the start of the cycle: the next press shows Camera1 again
      return;
    default:
      break;
  }
  cam = game::AddSaturated(cam, 1);
}

void GamePlay::Steer() {
  Show(ster, false);
  Show(tillt, true);
}

void GamePlay::Tilt() {
  Show(ster, true);
  Show(tillt, false);
}

void GamePlay::OnLevelComplete() {
  StopCountdown();
  StartCoroutine(Complete());
}

void GamePlay::OnGameOver() { StartCoroutine(Failed()); }

// --- route ------------------------------------------------------------------------------------

void GamePlay::OnTriggerEnter(engine::GameObject& other) {
  engine::Engine& eng = engine();
  if (other.CompareTag("CheckPoints")) {
    // Guards the index used below: a touch after the last point is ignored and leaves the counter
    // alone.
    if (i >= TotalCheckPoints || i >= int(CheckPoint.size())) return;
    if (!game::ElementAt(CheckPoint, i, "GamePlay.CheckPoint")) return;
    if (Source) Source->PlayOneShot(CpSound);
    eng.Destroy(&other);
    counter = game::AddSaturated(counter, 1);
    RefreshCheckText();
    eng.Destroy(CheckPoint[size_t(i)]);
    i = game::AddSaturated(i, 1);
    if (i >= TotalCheckPoints || i >= int(CheckPoint.size())) {
      engine::Log::Info("AllCollected");
      return;
    }
    if (engine::GameObject* next = CheckPoint[size_t(i)]) {
      // The arrow moves on with the route, as the point it aimed at has just been destroyed.
      target = &next->transform;
      next->SetActive(true);
    }
  } else if (other.CompareTag("CheckPoint2")) {
    // Stops the aiming in Update as well as hiding the arrow, since target is not moved on here.
    ArrowOn = false;
    counter = game::AddSaturated(counter, 1);
    RefreshCheckText();
    eng.Destroy(&other);
    Show(Arrow, false);
    i = game::AddSaturated(i, 1);
    if (i >= TotalCheckPoints) engine::Log::Info("AllCollected");
    else Show(At(CheckPoint, i), true);
  } else if (other.CompareTag("EndPoint")) {
    counter = game::AddSaturated(counter, 1);
    RefreshCheckText();
    eng.Destroy(&other);
    int level = eng.prefs().GetInt(Keys::Level);
    // On level 3 a stored 4 becomes 5; other values stay, so replaying an earlier level does not
    // set progress back.
    if (eng.prefs().GetInt(Keys::MissionCheck) == game::AddSaturated(level, 1))
      eng.prefs().SetInt(Keys::MissionCheck, game::AddSaturated(level, 2));
    StartCoroutine(Complete());
  } else if (other.CompareTag("Water")) {
    WaterTouched();
  }
}

void GamePlay::OnCollisionEnter(engine::GameObject& other) {
  if (other.CompareTag("Water")) WaterTouched();
}

void GamePlay::WaterTouched() {
  // The vehicle can touch water by trigger and by collision, and more than once; clearing fail
  // lets just the first touch start Failed.
  if (!fail) return;
  fail = false;
  StartCoroutine(Failed());
}

void GamePlay::OnTriggerStay(engine::GameObject& other) {
  // A reached zone goes at the end of the frame; later steps of the same frame must not reach it again.
  if (!other.CompareTag("Bus_Park") || &other == parkedZone_) return;
  long long stayed = Micros(time) + Micros(engine().time.deltaTime());
  time = float(double(stayed) / 1e6);
  // The stay must pass two seconds: a hundred steps of 0.02 s make exactly 2,000,000 and do not
  // count yet, the next one does.
  if (stayed > kParkingMicros) ParkingReached(other);
}

void GamePlay::ParkingReached(engine::GameObject& zone) {
  parkedZone_ = &zone;
  if (engine::Transform* pose = At(TruckSetPos, LevelCheck)) {
    transform()->SetPosition(pose->position());
    transform()->SetRotation(pose->rotation());
  }
  // Comes after the move to the pose, so that physics cannot push the vehicle off it while the
  // hitch plays.
  FreezeVehicle();
  counter = game::AddSaturated(counter, 1);
  RefreshCheckText();
  engine().Destroy(&zone);
  Show(Arrow, false);
  i = game::AddSaturated(i, 1);
  if (i < TotalCheckPoints) Show(At(CheckPoint, i), true);
  else engine::Log::Info("AllCollected");
  StartCoroutine(PlayerWait());
}

void GamePlay::FreezeVehicle() {
  if (auto* body = gameObject()->GetComponent<physics::Rigidbody>()) {
    body->isKinematic = true;
    body->constraints = physics::FreezeAll;
  }
}

// --- timed sequences ----------------------------------------------------------------------------

engine::Co GamePlay::TimerCo() {
  // The text gets the value from before the decrement: from 3 it shows 3, 2, 1 at one-second
  // steps, and the level fails right after the 1.
  for (;;) {
    if (LevelTime <= 0) {
      // Failed runs as a coroutine of its own, so stopping timer_ does not cut the failure
      // sequence short.
      OnGameOver();
      co_return;
    }
    co_await engine::WaitForSeconds(1);
    if (TimerText) TimerText->text = std::to_string(LevelTime);
    --LevelTime;
  }
}

engine::Co GamePlay::PlayerWait() {
  co_await engine::WaitForSeconds(2);
  Show(join1, true);
  Show(CameraView, true);
  EnableAnimator(join1);
  co_await engine::WaitForSeconds(1.5f);
  EnableAnimator(join1 ? join1->child(0) : nullptr);
  co_await engine::WaitForSeconds(1);
  // Set 4.5 s after the zone was reached (2 + 1.5 + 1); the driving bot takes its towing speed
  // from it.
  hitched_ = true;
}

engine::Co GamePlay::Complete() {
  engine::Engine& eng = engine();
  eng.audio.SetMasterVolume(0);
  FreezeVehicle();
  Show(Arrow, false);
  Show(CameraView, true);
  StopCo = true;
  // Stopped at once, not on the next Update, so the countdown cannot fail a level that is already
  // won.
  StopCountdown();
  co_await engine::WaitForSeconds(1.5f);

  int level = eng.prefs().GetInt(Keys::Level);
  if (level == 13) Show(NextBtn, false);
  // When the stored mission is this level, it moves on by one and the panel comes after 4.5 s;
  // otherwise after 1.5 s.
  if (eng.prefs().GetInt(Keys::MissionCheck) == level) {
    eng.prefs().SetInt(Keys::MissionCheck, game::AddSaturated(level, 1));
    engine::Log::Info(std::to_string(game::AddSaturated(level, 1)) + " is the next mission ");
    co_await engine::WaitForSeconds(3);
  }
  Show(LevelCompletePanel, true);
  co_await engine::WaitForSeconds(1);
  // Game time is slowed, not stopped; Start sets it back to 1. It comes last so that the waits
  // above run at normal speed.
  eng.time.SetTimeScale(0.0001f);
}

engine::Co GamePlay::Failed() {
  engine::Engine& eng = engine();
  eng.audio.SetMasterVolume(0);
  StopCo = true;
  // The vehicle moves on for half a second before it is frozen; the panel follows two seconds
  // later.
  co_await engine::WaitForSeconds(0.5f);
  FreezeVehicle();
  co_await engine::WaitForSeconds(2);
  Show(GameOverPanel, true);
  co_await engine::WaitForSeconds(1);
  eng.audio.SetMasterVolume(0);
  eng.time.SetTimeScale(0.0001f);
}
