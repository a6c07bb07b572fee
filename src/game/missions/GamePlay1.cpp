/*
 * Takes a collection level from set-up to one of two endings. Start reads the stored level, places
 * the vehicle, starts the countdown and gathers the route; the trigger callback then walks that
 * route by index, while Update turns the arrow and polls the stop flag. Complete and Failed are
 * coroutines that mute the sound, freeze the vehicle and show a panel, then leave time almost
 * stopped, so Start has to restore time scale and volume. The flags fail and x are latches,
 * cleared by whatever event uses them first.
 */
#include "game/missions/GamePlay1.h"

#include "game/ads/mediation/AdmobAdsManager.h"
#include "game/shell/Keys.h"
#include "platform/analytics_sdk/analytics.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/physics/rigidbody.h"

namespace {

using analytics_sdk::Analytics;

// Accepts null, so a panel or prop left unset in the scene is skipped.
void Show(engine::GameObject* object, bool shown) {
  if (object) object->SetActive(shown);
}

// Gives null for an index outside the list: with 14 entries, both -1 and 14 do. An entry that is
// itself null looks the same to the caller.
template <class T>
T* At(const std::vector<T*>& list, int index) {
  return index >= 0 && index < int(list.size()) ? list[size_t(index)] : nullptr;
}

// Bound of the random draw, independent of Cargo.size(): with a shorter list some draws find no
// entry and are logged by Start.
constexpr int kCargoChoices = 14;

}  // namespace

void GamePlay1::Awake() { ins = this; }

// The comparison matters when a newer instance has already put itself into ins in its own Awake.
void GamePlay1::OnDestroy() {
  if (ins == this) ins = nullptr;  // the watcher of the next scene must not reach a removed controller
}

bool GamePlay1::Online() const { return engine().app.reachability != engine::Reachability::NotReachable; }

// --- set-up ---------------------------------------------------------------------------------

void GamePlay1::Start() {
  engine::Engine& eng = engine();
  // Both endings leave the time scale at 0.0001 and the volume at 0; these two lines undo that for
  // the new level.
  eng.time.SetTimeScale(1);
  eng.audio.SetMasterVolume(eng.prefs().GetFloat(Keys::Sound));
  // The flag is static and outlives the instance that raised it. Left true, it would make Update
  // stop the new countdown on its first pass.
  StopCo = false;
  ArrowOn = true;

  LevelCheck = eng.prefs().GetInt(Keys::Level);
  // Hides entries 0 up to and including the stored level; stored level 3 hides 0 to 3, and root 3
  // is shown again below.
  if (LevelCheck >= 0)
    for (int k = 0; k <= LevelCheck && k < int(Level.size()); ++k) Show(Level[size_t(k)], false);

  engine::Transform* start = At(PlayerStartingPoint, LevelCheck);
  engine::GameObject* root = At(Level, LevelCheck);
  // A negative level is already caught by the null start, so the time list needs only its upper
  // bound checked. Returning here leaves the countdown, route, cargo and rain untouched.
  if (!start || !root || LevelCheck >= int(SetLevelTime.size())) {
    engine::Log::Error("GamePlay1: level " + std::to_string(LevelCheck) + " is not configured");
    return;
  }
  transform()->SetPosition(start->position());
  transform()->SetRotation(start->rotation());
  // Has to precede the lookups of P1 and CheckPoints, because the route must be visible to be
  // found.
  root->SetActive(true);
  LevelTime = SetLevelTime[size_t(LevelCheck)];
  // LevelTime must be set by now: the loop tests it before its first wait, and a value of 0 or
  // less fails the level at once.
  timer_ = StartCoroutine(TimerCo());

  // The arrow's first target. Without a P1 it stays null and Update leaves the arrow alone until a
  // checkpoint supplies the next one.
  engine::GameObject* first = eng.Find("P1");
  target = first ? &first->transform : nullptr;
  GetAllCheckpoints();
  RefreshCheckText();

  cargoIndex = eng.random.Range(0, kCargoChoices);
  if (engine::GameObject* load = At(Cargo, cargoIndex)) load->SetActive(true);
  else engine::Log::Error("GamePlay1: no cargo " + std::to_string(cargoIndex) + " configured");

  if (eng.prefs().GetInt(Keys::Weather) == 1) Show(Rain, true);

  if (Online()) {
    Analytics::LogEvent(Analytics::kEventAppOpen);
    Analytics::LogEvent("GameStart");
  }
}

// Child order is route order, since i steps through this list. Every child is counted whatever its
// tag.
void GamePlay1::GetAllCheckpoints() {
  CheckPoint.clear();
  engine::GameObject* route = engine().Find("CheckPoints");
  if (!route) {
    // A total of 0 keeps the checkpoint branch of OnTriggerEnter from ever being entered, so the
    // empty list is not indexed.
    CPs = nullptr;
    TotalCheckPoints = count = 0;
    engine::Log::Error("GamePlay1: level " + std::to_string(LevelCheck) + " has no visible CheckPoints");
    return;
  }
  CPs = &route->transform;
  TotalCheckPoints = count = int(route->childCount());
  for (size_t k = 0; k < route->childCount(); ++k) CheckPoint.push_back(route->child(k));
}

void GamePlay1::RefreshCheckText() {
  if (CheckText) CheckText->text = std::to_string(counter) + " / " + std::to_string(count);
}

// --- every frame ------------------------------------------------------------------------------

void GamePlay1::Update() {
  if (ArrowOn && Arrow && target) Arrow->transform.LookAt(target->position());
  // Failed raises only the flag; the countdown itself is ended here.
  if (StopCo) StopCountdown();
}

// Runs repeatedly, from StartComplete, Complete and every Update while the flag is up, so it must
// cope with timer_ being empty already.
void GamePlay1::StopCountdown() {
  StopCoroutine(timer_);
  timer_ = {};
}

// --- operations ---------------------------------------------------------------------------------

void GamePlay1::OnGameOver() {
  // fail is true until a failure or the drop point claims it. Clearing it before the sequence
  // starts means a second cause in the same frame finds it taken.
  if (!fail) return;
  fail = false;
  StartCoroutine(Failed());
}

void GamePlay1::OnLevelComplete() { StartComplete(); }
void GamePlay1::OnGameComplete() { StartComplete(); }

// The countdown stops before the sequence begins. Complete stops it again because the drop point
// starts Complete directly.
void GamePlay1::StartComplete() {
  StopCountdown();
  StartCoroutine(Complete());
}

// --- route ------------------------------------------------------------------------------------

void GamePlay1::OnTriggerEnter(engine::GameObject& other) {
  engine::Engine& eng = engine();
  // i is the index of the checkpoint now due; both bounds are tested before the list is read.
  if (other.CompareTag("CheckPoints") && i < TotalCheckPoints && i < int(CheckPoint.size())) {
    if (Source) Source->PlayOneShot(CpSound);
    eng.Destroy(&other);
    ++counter;
    RefreshCheckText();
    // Removes the point that was due as well as the volume touched, in case they are different
    // objects.
    eng.Destroy(CheckPoint[size_t(i)]);
    ++i;
    // With three points, the first touch makes i 1 and shows CheckPoint[1]; the third makes i 3,
    // and no further point is shown.
    if (i < TotalCheckPoints && i < int(CheckPoint.size())) {
      target = &CheckPoint[size_t(i)]->transform;
      CheckPoint[size_t(i)]->SetActive(true);
    } else {
      engine::Log::Info("AllCollected");
    }
  }
  if (other.CompareTag("Water") && fail) {
    fail = false;
    StartCoroutine(Failed());
  }
  // x makes the drop point count once. Clearing fail in this block shuts out water, the countdown
  // and a dropped load while Complete runs.
  if (other.CompareTag("comleting") && x) {
    x = false;
    Show(Arrow, false);
    ArrowOn = false;
    // The drop point counts as a reached point too: after four checkpoints it brings the counter
    // to 5.
    ++counter;
    RefreshCheckText();
    StartCoroutine(Complete());
    eng.Destroy(&other);
    fail = false;
  }
}

void GamePlay1::OnCollisionEnter(engine::GameObject& other) {
  // Solid water shares the latch with trigger water, so touching both starts one failure.
  if (other.CompareTag("Water") && fail) {
    fail = false;
    StartCoroutine(Failed());
  }
}

void GamePlay1::FreezeVehicle() {
  // Kinematic takes the body out of the reach of forces; the constraints lock its position and
  // rotation too.
  if (auto* body = gameObject()->GetComponent<physics::Rigidbody>()) {
    body->isKinematic = true;
    body->constraints = physics::FreezeAll;
  }
}

// --- timed sequences ----------------------------------------------------------------------------

engine::Co GamePlay1::TimerCo() {
  for (;;) {
    // Tested before the wait. From 3, the text reads 3, 2 and 1 after one, two and three seconds,
    // then the level fails at once; 0 is not displayed. LevelTime is already one below the text
    // after each step.
    if (LevelTime <= 0) {
      OnGameOver();
      co_return;
    }
    co_await engine::WaitForSeconds(1);
    if (TimerText) TimerText->text = std::to_string(LevelTime);
    --LevelTime;
  }
}

// Pays and mutes at once, then unlocks, shows the panel, asks for the ad and reports, spread over
// waits of 4.5 seconds in total.
engine::Co GamePlay1::Complete() {
  engine::Engine& eng = engine();
  eng.audio.SetMasterVolume(0);
  FreezeVehicle();
  Show(Arrow, false);
  StopCo = true;
  StopCountdown();
  int level = eng.prefs().GetInt(Keys::Level);
  // Stored levels start at 0, so level 0 pays 100 and level 13 pays 1400.
  eng.prefs().SetInt(Keys::TotalCoins, eng.prefs().GetInt(Keys::TotalCoins) + 100 * (level + 1));
  co_await engine::WaitForSeconds(1.5f);

  level = eng.prefs().GetInt(Keys::Level);
  // 13 is the last index of the level lists, so there is no next level to offer.
  if (level == 13) Show(NextBtn, false);
  // Moves on only when the newest level was played: with 5 stored, finishing level 5 stores 6,
  // while replaying level 3 changes nothing.
  if (eng.prefs().GetInt(Keys::MissionCheck) == level) eng.prefs().SetInt(Keys::MissionCheck, level + 1);
  co_await engine::WaitForSeconds(1);

  Show(LoadADs, true);
  Show(LevelCompletePanel, true);
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance) ads->ShowMediumBanner(adnet::AdPosition::BottomLeft);
  co_await engine::WaitForSeconds(1);

  // Instance is fetched again after each wait instead of being kept in a variable across it.
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance) ads->ShowInterstitial();
  co_await engine::WaitForSeconds(1);

  Show(LoadADs, false);
  if (Online()) {
    std::string n = std::to_string(eng.prefs().GetInt(Keys::Level) + 1);
    Analytics::LogEvent(Analytics::kEventLevelUp);
    Analytics::LogEvent("LevelComplete", "Level " + n, 1);
    Analytics::LogEvent("GameComplete " + n);
  }
  eng.time.SetTimeScale(0.0001f);
}

// Relies on its callers to clear fail first, as it has no guard of its own. The vehicle rolls on
// for half a second before it is frozen.
engine::Co GamePlay1::Failed() {
  engine::Engine& eng = engine();
  eng.audio.SetMasterVolume(0);
  StopCo = true;
  co_await engine::WaitForSeconds(0.5f);

  FreezeVehicle();
  co_await engine::WaitForSeconds(1);

  Show(LoadADs, true);
  Show(LevelFailPanel, true);
  if (AdmobAdsManager* ads = AdmobAdsManager::Instance) ads->ShowMediumBanner(adnet::AdPosition::BottomLeft);
  co_await engine::WaitForSeconds(1);

  if (AdmobAdsManager* ads = AdmobAdsManager::Instance) ads->ShowInterstitial();
  co_await engine::WaitForSeconds(1);

  Show(LoadADs, false);
  if (Online()) {
    std::string n = std::to_string(eng.prefs().GetInt(Keys::Level) + 1);
    Analytics::LogEvent(Analytics::kEventLevelEnd);
    Analytics::LogEvent("LevelFail", "Level " + n, 1);
    Analytics::LogEvent("GameFail " + n);
  }
  // Repeats the opening mute, so the sound is off at the freeze even if something raised the
  // volume during the waits.
  eng.audio.SetMasterVolume(0);
  eng.time.SetTimeScale(0.0001f);
}
