// The cost of one headless frame: 1,000 objects each with an updating component and 100 running
// timed sequences; and a scene like a level, where most components (meshes, colliders) have no
// frame callbacks.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "scratch_folder.h"

namespace {

class Spinner : public engine::Component {
 public:
  void Update() override { transform()->Rotate({0, 90 * engine().time.deltaTime(), 0}); }
};

// A component with no frame callbacks, as a mesh renderer or a collider.
class Still : public engine::Component {};

engine::Co Ticker(int* ticks) {
  for (;;) {
    co_await engine::WaitForSeconds(0.1f);
    ++*ticks;
  }
}

void BM_HeadlessFrame(benchmark::State& state) {
  bench::ScratchFolder data("hb-engine-bench");
  auto assets = data.path() / "assets";
  std::filesystem::create_directories(assets / "scenes");
  { std::ofstream(assets / "scenes" / "build.json") << R"({"scenes": []})"; }
  engine::Engine eng({assets, data.path() / "data"});
  int ticks = 0;
  const int objects = int(state.range(0));
  const int sequences = int(state.range(1));
  std::vector<Spinner*> spinners;
  for (int i = 0; i < objects; ++i) {
    engine::GameObject* o = eng.CreateObject("spinner " + std::to_string(i));
    spinners.push_back(o->AddComponent<Spinner>());
  }
  for (int i = 0; i < sequences; ++i) spinners[size_t(i) % spinners.size()]->StartCoroutine(Ticker(&ticks));
  eng.RunFrame(0.02);
  for (auto _ : state) eng.RunFrame(0.02);
  state.counters["sequence ticks"] = ticks;
  state.SetLabel(std::to_string(objects) + " objects, " + std::to_string(sequences) + " sequences");
}
BENCHMARK(BM_HeadlessFrame)->Args({1000, 100})->Unit(benchmark::kMicrosecond);

// Args: components without frame callbacks, updating components (the gameplay scene has about
// 2,200 components, a few hundred of them with callbacks).
void BM_HeadlessFrameMostlyStill(benchmark::State& state) {
  bench::ScratchFolder data("hb-engine-bench");
  auto assets = data.path() / "assets";
  std::filesystem::create_directories(assets / "scenes");
  { std::ofstream(assets / "scenes" / "build.json") << R"({"scenes": []})"; }
  engine::Engine eng({assets, data.path() / "data"});
  const int still = int(state.range(0));
  const int moving = int(state.range(1));
  for (int i = 0; i < still; ++i) eng.CreateObject("still " + std::to_string(i))->AddComponent<Still>();
  for (int i = 0; i < moving; ++i) eng.CreateObject("spinner " + std::to_string(i))->AddComponent<Spinner>();
  eng.RunFrame(0.02);
  for (auto _ : state) eng.RunFrame(0.02);
  state.SetLabel(std::to_string(still) + " still components, " + std::to_string(moving) + " updating");
}
BENCHMARK(BM_HeadlessFrameMostlyStill)->Args({2000, 200})->Unit(benchmark::kMicrosecond);

// World poses under a moving parent, as a vehicle's frame asks for them: the body moved and turned,
// its four wheel models placed at world poses, then the positions and headings read back.
void BM_ChildWorldPoses(benchmark::State& state) {
  bench::ScratchFolder data("hb-engine-bench");
  auto assets = data.path() / "assets";
  std::filesystem::create_directories(assets / "scenes");
  { std::ofstream(assets / "scenes" / "build.json") << R"({"scenes": []})"; }
  engine::Engine eng({assets, data.path() / "data"});
  engine::GameObject* vehicle = eng.CreateObject("vehicle");
  engine::GameObject* body = eng.CreateObject("body", vehicle);
  body->transform.SetLocalPosition({0, 0.4f, 0});
  std::vector<engine::Transform*> wheels;
  for (int i = 0; i < 4; ++i) wheels.push_back(&eng.CreateObject("wheel " + std::to_string(i), body)->transform);
  float t = 0;
  engine::Vec3 sum{0};
  for (auto _ : state) {
    t += 0.02f;
    vehicle->transform.SetPositionAndRotation({t, 0, 2 * t}, engine::AngleAxis(t * 10, {0, 1, 0}));
    for (size_t i = 0; i < wheels.size(); ++i) {
      wheels[i]->SetPosition({t + float(i & 1), 0.3f, 2 * t + float(i >> 1)});
      wheels[i]->SetRotation(engine::AngleAxis(t * 100, {1, 0, 0}));
    }
    for (engine::Transform* w : wheels) sum += w->position() + w->forward();
    benchmark::DoNotOptimize(sum);
  }
}
BENCHMARK(BM_ChildWorldPoses)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
