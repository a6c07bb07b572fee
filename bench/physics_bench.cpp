// The cost of one physics step: the pickup driven by a bot at 50 km/h round a ring of trigger
// volumes on a hilly 400 m terrain (129 × 129 samples), with a few crates about.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/rigidbody.h"
#include "platform/physics/terrain_collider.h"
#include "platform/physics/world.h"
#include "platform/vehicle/pickup.h"
#include "platform/vehicle/vehicle_controller.h"
#include "temp_folder.h"

namespace {

// A gate of the ring: entering it counts and sends the bot on to the next one.
class Checkpoint : public engine::Component {
 public:
  int index = 0;
  int* entries = nullptr;
  int* next = nullptr;
  void OnTriggerEnter(engine::GameObject&) override {
    ++*entries;
    *next = index + 1;
  }
};

void BM_PhysicsStep(benchmark::State& state) {
  bench::TempFolder folder("hb-physics-bench");
  const std::filesystem::path& data = folder.path();
  auto assets = data / "assets";
  std::filesystem::create_directories(assets / "scenes");
  { std::ofstream(assets / "scenes" / "build.json") << R"({"scenes": []})"; }
  engine::Engine eng({assets, data / "data"});
  std::unique_ptr<physics::World> world = physics::World::Install(eng);

  engine::GameObject* ground = eng.CreateObject("Terrain");
  ground->transform.localPosition = {-200, 0, -200};
  auto* terrain = ground->AddComponent<physics::TerrainCollider>();
  terrain->size = {400, 400};
  terrain->resolution = 129;
  terrain->heightFunction = [](float x, float z) { return 1.5f * std::sin(x * 0.05f) * std::cos(z * 0.04f); };

  for (int i = 0; i < 8; ++i) {
    engine::GameObject* crate = eng.CreateObject(std::string("Crate ") + std::to_string(i));
    crate->transform.localPosition = {float(60 + 3 * i), 4, 60};
    crate->AddComponent<physics::BoxCollider>();
    crate->AddComponent<physics::Rigidbody>()->mass = 20;
  }

  int entries = 0, next = 0;
  const int triggers = int(state.range(0));
  std::vector<engine::GameObject*> gates;
  for (int i = 0; i < triggers; ++i) {
    float a = 6.2831853f * float(i + 1) / float(triggers);
    engine::Vec3 at{40 - 40 * std::cos(a), 0, 40 * std::sin(a)};
    at.y = terrain->HeightAt(at.x + 200, at.z + 200) + 1.5f;
    engine::GameObject* gate = eng.CreateObject(std::string("Gate ") + std::to_string(i));
    gate->transform.localPosition = at;
    gate->transform.SetEulerAngles({0, 90 - a * 57.29578f, 0});
    auto* box = gate->AddComponent<physics::BoxCollider>();
    box->isTrigger = true;
    box->size = {12, 5, 1};
    auto* checkpoint = gate->AddComponent<Checkpoint>();
    checkpoint->index = i;
    checkpoint->entries = &entries;
    checkpoint->next = &next;
    gates.push_back(gate);
  }

  engine::GameObject* truck = vehicle::CreatePickup(eng, "Pickup", {0, terrain->HeightAt(200, 200) + 1, 0});
  auto* car = truck->GetComponent<vehicle::VehicleController>();
  // The bot steers for the next gate and holds 50 km/h, through the vehicle's input alone.
  auto drive = [&] {
    engine::Vec3 to = gates[size_t(next % triggers)]->transform.position() - truck->transform.position();
    engine::Vec3 local = glm::inverse(truck->transform.rotation()) * to;
    float steer = std::clamp(std::atan2(local.x, local.z) / 0.5f, -1.0f, 1.0f);
    car->SetBotInput({car->speedKmh() < 50 ? 0.7f : 0.0f, 0, steer, false});
    eng.RunFrame(0.02);  // one frame holds exactly one physics step
  };
  for (int i = 0; i < 1000; ++i) drive();  // up to speed and on the ring
  entries = 0;
  for (auto _ : state) drive();
  state.counters["km/h"] = car->speedKmh();
  state.counters["entries/s"] = float(entries) / (float(state.iterations()) * 0.02f);  // per second driven
  state.SetLabel(std::to_string(triggers) + " trigger volumes, " + std::to_string(world->collisionObjectCount()) +
                 " collision objects");
}
BENCHMARK(BM_PhysicsStep)->Arg(20)->Arg(200)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
