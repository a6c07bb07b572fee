/*
 * Update handles the walk to the vehicle and the instruction panel; FixedUpdate reads the current
 * leg from the level's controller and turns it into steering and pedals. Both call Bind first,
 * which looks the scene's objects up once and keeps them until SceneUnloading clears them.
 * SetBotEnabled creates or destroys the one named object that carries the component, and
 * BotEnabled looks for that same name.
 */
#include "game/missions/DrivingBot.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "game/Bounded.h"
#include "game/missions/GamePlay.h"
#include "game/missions/GamePlay1.h"
#include "game/missions/OnFootWalker.h"
#include "game/missions/ThirdScript.h"
#include "platform/engine/ui.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

using engine::GameObject;
using engine::kPi;
using engine::Vec3;

constexpr const char* kBotObject = "DrivingBot";

// The button on PANEL whose click closes the instructions.
engine::Button* InstExitButton(GameObject& panel) {
  // Depth-first search that matches the click's wired call, so the button's name and place in the
  // panel do not matter. It is a std::function because it calls itself.
  std::function<engine::Button*(GameObject&)> search = [&](GameObject& o) -> engine::Button* {
    if (auto* b = o.GetComponent<engine::Button>())
      for (const engine::PersistentCall& call : b->onClick.persistent)
        if (call.component == "GamePlay" && call.op == "InstExit") return b;
    for (size_t k = 0; k < o.childCount(); ++k)
      if (engine::Button* b = search(*o.child(k))) return b;
    return nullptr;
  };
  return search(panel);
}

bool Shown(const GameObject* o) { return o && o->activeInHierarchy(); }

// Planar heading change from A to B, degrees in [0, 180].
float TurnBetween(Vec3 a, Vec3 b) {
  float la = std::hypot(a.x, a.z), lb = std::hypot(b.x, b.z);
  if (la < 1e-3f || lb < 1e-3f) return 0;
  // Rounding can push the cosine just past 1, where acos gives NaN.
  float c = std::clamp((a.x * b.x + a.z * b.z) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) * 180 / kPi;
}

}  // namespace

void DrivingBot::Awake() { engine().AddHook(this); }
void DrivingBot::OnDestroy() {
  LetGoOfKeys();
  if (auto* car = vehicle::VehicleController::Active(engine())) car->ClearBotInput();
  engine().RemoveHook(this);
}

// The bot outlives the scene, so it drops its pointers into it and clears bound_ to make the next
// Bind search again. Keys are let go first, or they would stay held in the next scene.
void DrivingBot::SceneUnloading() {
  LetGoOfKeys();
  gamePlay_ = nullptr;
  collection_ = nullptr;
  walker_ = nullptr;
  steer_ = 0;
  bound_ = false;
  stuck = false;
  stuckTime = backing_ = 0;
}

// GamePlay is tried first, GamePlay1 just when there is none. A failed search is remembered as
// well and not repeated until the scene unloads. False means there is no controller, or it was
// destroyed.
bool DrivingBot::Bind() {
  if (!bound_) {
    gamePlay_ = engine().FindFirst<GamePlay>();
    collection_ = gamePlay_ ? nullptr : engine().FindFirst<GamePlay1>();
    walker_ = engine().FindFirst<OnFootWalker>();
    bound_ = true;
  }
  if (gamePlay_) return !gamePlay_->destroyed();
  return collection_ && !collection_->destroyed();
}

// Call after Bind has returned true; otherwise collection_ may be null.
GameObject* DrivingBot::Vehicle() const { return gamePlay_ ? gamePlay_->gameObject() : collection_->gameObject(); }

void DrivingBot::LetGoOfKeys() {
  // Update calls this on each frame without walking, so keys the bot did not press must be left to
  // the player.
  if (!walking_) return;
  walking_ = false;
  for (int key : {engine::keys::kUp, engine::keys::kDown, engine::keys::kLeft, engine::keys::kRight})
    engine().input.SetKey(key, false);
}

void DrivingBot::Walk(OnFootWalker& walker) {
  auto* goal = walker.gameObject()->GetComponent<ThirdScript>();
  if (!goal || !goal->target || goal->target->gameObject()->removed()) return LetGoOfKeys();
  Vec3 to = goal->target->position() - walker.transform()->position();
  Vec3 forward{0, 0, 1};
  if (walker.viewCamera) {
    Vec3 f = walker.viewCamera->forward();
    // A camera looking straight down has no planar direction; world z then stands in for it.
    if (std::hypot(f.x, f.z) > 1e-3f) forward = glm::normalize(Vec3(f.x, 0, f.z));
  }
  Vec3 right{forward.z, 0, -forward.x};
  // The way to the target is split along the camera's axes. At 4 m ahead and 0.5 m aside the dead
  // zone is about 1 m, so just the up key is held.
  float ahead = glm::dot(to, forward), aside = glm::dot(to, right);
  float dead = 0.25f * std::max(std::hypot(to.x, to.z), 0.4f);  // keys are all or nothing: no zig-zag near the line
  engine::Input& in = engine().input;
  in.SetKey(engine::keys::kUp, ahead > dead);
  in.SetKey(engine::keys::kDown, ahead < -dead);
  in.SetKey(engine::keys::kRight, aside > dead);
  in.SetKey(engine::keys::kLeft, aside < -dead);
  walking_ = true;
}

void DrivingBot::Update() {
  if (!Bind()) return;
  if (walker_ && !walker_->destroyed() && !walker_->aboard && walker_->isActiveAndEnabled()) Walk(*walker_);
  else LetGoOfKeys();
  if (!gamePlay_) return;
  GameObject* panel = gamePlay_->InstructionPanel;
  if (!Shown(panel)) return;
  if (engine::Button* ok = InstExitButton(*panel); ok && ok->Click()) clicks = game::AddSaturated(clicks, 1);
}

void DrivingBot::FixedUpdate() {
  if (!Bind()) return;
  vehicle::VehicleController* car = vehicle::VehicleController::Active(engine());
  // Another vehicle may be the active one; the bot leaves it alone.
  if (!car || car->gameObject() != Vehicle()) return;
  Drive(*car, CurrentLeg(), engine().time.fixedDeltaTime());
}

DrivingBot::Leg DrivingBot::CurrentLeg() const {
  Leg leg;
  // The next route point; the arrow's target when the route holds nothing further.
  auto pick = [&leg](int i, const std::vector<GameObject*>& points, const engine::Transform* target) {
    if (i >= 0 && i < int(points.size())) {
      leg.goal = points[size_t(i)];
      if (i + 1 < int(points.size())) leg.after = points[size_t(i + 1)];
    }
    // A route point already destroyed gives way to the arrow's target. If that is gone too, goal
    // ends up null and Drive holds the vehicle.
    if ((!leg.goal || leg.goal->removed()) && target && !target->gameObject()->removed()) leg.goal = target->gameObject();
    if (leg.goal && leg.goal->removed()) leg.goal = nullptr;
  };
  if (gamePlay_) {
    const GamePlay& gp = *gamePlay_;
    // An open instruction panel counts as ended, so the vehicle is held until the panel is closed.
    leg.ended = GamePlay::StopCo || Shown(gp.LevelCompletePanel) || Shown(gp.GameOverPanel) || Shown(gp.InstructionPanel);
    leg.towing = gp.hitched();
    pick(gp.i, gp.CheckPoint, gp.target);
  } else {
    const GamePlay1& gp = *collection_;
    leg.ended = GamePlay1::StopCo || !gp.x || Shown(gp.LevelCompletePanel) || Shown(gp.LevelFailPanel);
    leg.carrying = true;
    pick(gp.i, gp.CheckPoint, gp.target);
  }
  return leg;
}

void DrivingBot::Hold(vehicle::VehicleController& car) {
  vehicle::VehicleInput in;
  in.brake = car.forwardSpeed() > 0.3f ? 1.0f : 0.0f;  // a held brake at a standstill would reverse
  in.handbrake = true;
  car.SetBotInput(in);
}

// Caps the wanted speed step by step, then sets the wheel, then the pedals. The reversing branch
// returns before the pedals and the stuck check.
void DrivingBot::Drive(vehicle::VehicleController& car, const Leg& leg, float dt) {
  physics::Rigidbody* body = car.body();
  if (leg.ended || !body || body->isKinematic || !leg.goal) {
    Hold(car);
    return;
  }
  GameObject* goal = leg.goal;
  GameObject* after = leg.after;

  const engine::Transform& self = *car.transform();
  Vec3 toGoal = goal->transform.position() - self.position();
  // In the vehicle's own axes x is right and z is ahead, so a local offset of (5, 0, 5) is a
  // bearing of 45 degrees: full lock, and the corner speed.
  Vec3 local = glm::inverse(self.rotation()) * toGoal;
  float distance = std::hypot(toGoal.x, toGoal.z);
  float bearing = std::atan2(local.x, local.z) * 180 / kPi;  // positive: the goal is to the right
  float v = car.forwardSpeed() * 3.6f;

  bool parking = goal->CompareTag("Bus_Park");
  float wanted = leg.carrying ? loadSpeed : leg.towing ? towSpeed : cruiseSpeed;
  float slowest = leg.carrying ? loadCornerSpeed : cornerSpeed;
  float braking = leg.carrying ? 1.2f : 3.0f;  // m/s² the bot is willing to brake at
  if (after && !parking) {
    // Slow down in time for the turn at the goal.
    float turn = TurnBetween(toGoal, after->transform.position() - goal->transform.position());
    float corner = wanted - (wanted - slowest) * std::clamp(turn / 90, 0.0f, 1.0f);
    // Stopping distance (v² - corner²) / 2a, with km/h turned into m/s. From 45 to 16 km/h at 3
    // m/s² takes about 22.7 m, so slowing starts some 35 m before the goal.
    float brakingMetres = std::max(0.0f, (v * v - corner * corner) / (3.6f * 3.6f) / (2 * braking));
    if (distance < brakingMetres + 12) wanted = corner;
  }
  if (std::abs(bearing) > 35) wanted = std::min(wanted, slowest);
  // A load is shaken off by a sharp turn at speed: the sharper the wheel, the slower.
  if (leg.carrying) wanted = std::min(wanted, std::max(slowest, wanted - std::abs(bearing) * 0.25f));
  if (parking) {
    // From 15 m out the cap is 10 km/h, at 7.5 m it is 5. The floor of 4 further down keeps the
    // vehicle rolling until the hold at 2.5 m.
    wanted = std::min(wanted, std::max(parkSpeed * std::min(distance / 15, 1.0f), 0.0f));
    if (distance < 2.5f) {
      Hold(car);  // inside: wait for the zone to take the vehicle
      return;
    }
    wanted = std::max(wanted, 4.0f);
  }

  vehicle::VehicleInput in;
  float steer = std::clamp(bearing / 25, -1.0f, 1.0f);
  if (leg.carrying) {
    float rate = 1.2f * dt;  // full lock in under a second, never a jerk of the wheel
    steer_ += std::clamp(steer - steer_, -rate, rate);
    steer = steer_;
  }
  in.steer = steer;
  if (backing_ > 0) {
    backing_ -= dt;
    // In reverse the opposite lock swings the nose towards the goal.
    in.steer = -in.steer;
    in.brake = 1;  // at a standstill the brake pedal reverses
    car.SetBotInput(in);
    return;
  }
  float maxBrake = leg.carrying ? 0.25f : 1.0f;
  // Between wanted and the margin above it neither pedal is pressed, which keeps the bot from
  // hunting between them. At 40 km/h with 45 wanted the throttle is 0.35 + 5 * 0.08 = 0.75.
  if (v < wanted) {
    float gain = leg.carrying ? 0.05f : 0.08f;
    in.throttle = std::clamp((leg.carrying ? 0.3f : 0.35f) + (wanted - v) * gain, 0.0f, 1.0f);
  } else if (v > wanted + (leg.carrying ? 2 : 4)) {
    in.brake = std::clamp((v - wanted) * 0.06f, 0.0f, maxBrake);
  }
  // Stuck: the throttle is down and nothing moves.
  stuckTime = in.throttle > 0.3f && std::abs(v) < 1.5f ? stuckTime + dt : 0;
  stuck = stuckTime > 2.5f;
  // stuck stays true through the two seconds of reversing, as the branch above returns before it
  // is worked out again.
  if (stuck) {
    stuckTime = 0;
    backing_ = 2.0f;
  }
  car.SetBotInput(in);
}

void SetBotEnabled(engine::Engine& engine, bool enabled) {
  GameObject* existing = engine.FindPath(std::string("/") + kBotObject);
  // A bot already marked as removed counts as absent, so it can be switched on again straight
  // after being switched off.
  if (existing && existing->removed()) existing = nullptr;
  if (enabled == (existing != nullptr)) return;
  if (enabled) {
    GameObject* o = engine.CreateObject(kBotObject);
    engine.DontDestroyOnLoad(o);
    o->AddComponent<DrivingBot>();
  } else {
    if (auto* car = vehicle::VehicleController::Active(engine)) car->ClearBotInput();
    engine.Destroy(existing);
  }
}

bool BotEnabled(const engine::Engine& engine) {
  GameObject* o = engine.FindPath(std::string("/") + kBotObject);
  return o && !o->removed();
}
