#include "game/missions/DrivingBot.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "game/Bounded.h"
#include "game/missions/GamePlay.h"
#include "platform/engine/ui.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr const char* kBotObject = "DrivingBot";
constexpr float kPi = 3.14159265f;

// The button on PANEL whose click closes the instructions.
engine::Button* InstExitButton(GameObject& panel) {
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
  float c = std::clamp((a.x * b.x + a.z * b.z) / (la * lb), -1.0f, 1.0f);
  return std::acos(c) * 180 / kPi;
}

}  // namespace

void DrivingBot::Awake() { engine().AddHook(this); }
void DrivingBot::OnDestroy() {
  if (auto* car = vehicle::VehicleController::Active(engine())) car->ClearBotInput();
  engine().RemoveHook(this);
}

void DrivingBot::SceneUnloading() {
  gamePlay_ = nullptr;
  bound_ = false;
  stuck = false;
  stuckTime = backing_ = 0;
}

bool DrivingBot::Bind() {
  if (!bound_) {
    gamePlay_ = engine().FindFirst<GamePlay>();
    bound_ = true;
  }
  return gamePlay_ && !gamePlay_->destroyed();
}

void DrivingBot::Update() {
  if (!Bind()) return;
  GameObject* panel = gamePlay_->InstructionPanel;
  if (!Shown(panel)) return;
  if (engine::Button* ok = InstExitButton(*panel); ok && ok->Click()) clicks = game::AddSaturated(clicks, 1);
}

void DrivingBot::FixedUpdate() {
  if (!Bind()) return;
  vehicle::VehicleController* car = vehicle::VehicleController::Active(engine());
  if (!car || car->gameObject() != gamePlay_->gameObject()) return;
  Drive(*car, engine().time.fixedDeltaTime());
}

void DrivingBot::Hold(vehicle::VehicleController& car) {
  vehicle::VehicleInput in;
  in.brake = car.forwardSpeed() > 0.3f ? 1.0f : 0.0f;  // a held brake at a standstill would reverse
  in.handbrake = true;
  car.SetBotInput(in);
}

void DrivingBot::Drive(vehicle::VehicleController& car, float dt) {
  GamePlay& gp = *gamePlay_;
  physics::Rigidbody* body = car.body();
  bool ended = GamePlay::StopCo || Shown(gp.LevelCompletePanel) || Shown(gp.GameOverPanel);
  if (ended || Shown(gp.InstructionPanel) || !body || body->isKinematic) {
    Hold(car);
    return;
  }
  // The next route point; the arrow's target when the route holds nothing further.
  GameObject* goal = nullptr;
  GameObject* after = nullptr;
  if (gp.i >= 0 && gp.i < int(gp.CheckPoint.size())) {
    goal = gp.CheckPoint[size_t(gp.i)];
    if (gp.i + 1 < int(gp.CheckPoint.size())) after = gp.CheckPoint[size_t(gp.i + 1)];
  }
  if ((!goal || goal->removed()) && gp.target && !gp.target->gameObject()->removed()) goal = gp.target->gameObject();
  if (!goal || goal->removed()) {
    Hold(car);
    return;
  }

  const engine::Transform& self = *car.transform();
  Vec3 toGoal = goal->transform.position() - self.position();
  Vec3 local = glm::inverse(self.rotation()) * toGoal;
  float distance = std::hypot(toGoal.x, toGoal.z);
  float bearing = std::atan2(local.x, local.z) * 180 / kPi;  // positive: the goal is to the right
  float v = car.forwardSpeed() * 3.6f;

  bool parking = goal->CompareTag("Bus_Park");
  bool towing = gp.hitched();
  float wanted = towing ? towSpeed : cruiseSpeed;
  if (after && !parking) {
    // Slow down in time for the turn at the goal.
    float turn = TurnBetween(toGoal, after->transform.position() - goal->transform.position());
    float corner = wanted - (wanted - cornerSpeed) * std::clamp(turn / 90, 0.0f, 1.0f);
    float brakingMetres = std::max(0.0f, (v * v - corner * corner) / (3.6f * 3.6f) / (2 * 3.0f));
    if (distance < brakingMetres + 12) wanted = corner;
  }
  if (std::abs(bearing) > 35) wanted = std::min(wanted, cornerSpeed);
  if (parking) {
    wanted = std::min(wanted, std::max(parkSpeed * std::min(distance / 15, 1.0f), 0.0f));
    if (distance < 2.5f) {
      Hold(car);  // inside: wait for the zone to take the vehicle
      return;
    }
    wanted = std::max(wanted, 4.0f);
  }

  vehicle::VehicleInput in;
  in.steer = std::clamp(bearing / 25, -1.0f, 1.0f);
  if (backing_ > 0) {
    backing_ -= dt;
    in.steer = -in.steer;
    in.brake = 1;  // at a standstill the brake pedal reverses
    car.SetBotInput(in);
    return;
  }
  if (v < wanted) {
    in.throttle = std::clamp(0.35f + (wanted - v) * 0.08f, 0.0f, 1.0f);
  } else if (v > wanted + 4) {
    in.brake = std::clamp((v - wanted) * 0.06f, 0.0f, 1.0f);
  }
  // Stuck: the throttle is down and nothing moves.
  stuckTime = in.throttle > 0.3f && std::abs(v) < 1.5f ? stuckTime + dt : 0;
  stuck = stuckTime > 2.5f;
  if (stuck) {
    stuckTime = 0;
    backing_ = 2.0f;
  }
  car.SetBotInput(in);
}

void SetBotEnabled(engine::Engine& engine, bool enabled) {
  GameObject* existing = engine.FindPath(std::string("/") + kBotObject);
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
