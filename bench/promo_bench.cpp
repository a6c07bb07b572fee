// The native-ad panel's enable with a complete cache (the whole fill happens inside the enable
// call: the icon loop's existence tests, the pick, one icon decoded and made into a sprite), and
// the descriptor reader on a list of N apps.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "game/GameTypes.h"
#include "game/promo/NativeAdsHandler.h"
#include "platform/engine/builtin.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/net/script_server.h"
#include "scratch_folder.h"

namespace {

std::string Descriptor(int apps) {
  std::string list;
  for (int i = 0; i < apps; ++i)
    list += (i ? "," : "") + std::string("{\"AppTitle\":\"App\",\"IconUrl\":\"http://127.0.0.1/i.png\",\"Id\":\"com.app") +
            std::to_string(i) + "\"}";
  return "{\"Version\":1,\"AppsList-Android\":[" + list + "]}";
}

void BM_EnableWithCompleteCache(benchmark::State& state) {
  engine::RegisterBuiltinTypes(engine::Registry::Get());
  RegisterGameTypes(engine::Registry::Get());
  bench::ScratchFolder scratch("hb-promo-bench");
  const std::filesystem::path& data = scratch.path();
  engine::Engine eng({HB_ASSETS_DIR, data});
  const int apps = int(state.range(0));
  const int side = int(state.range(1));
  std::ofstream(data / "Corvane_NativeAds.json") << Descriptor(apps);
  std::string png = net::ScriptServer::MakePng(side, side);
  for (int i = 0; i < apps; ++i) std::ofstream(data / ("NativeAds_" + std::to_string(i) + ".png"), std::ios::binary) << png;
  NativeAdsHandler::_updatesChecked = true;  // no comparison download: only the fill is measured
  engine::GameObject* panel = eng.CreateObject("Panel");
  panel->SetActive(false);
  auto* handler = panel->AddComponent<NativeAdsHandler>();
  handler->PromoImage = eng.CreateObject("Icon", panel)->AddComponent<engine::Image>();
  handler->PlayBtn = eng.CreateObject("Play", panel)->AddComponent<engine::Button>();
  for (auto _ : state) {
    panel->SetActive(true);
    benchmark::DoNotOptimize(handler->PromoImage->sprite.texture);
    panel->SetActive(false);
    handler->PlayBtn->onClick.RemoveAllListeners();
    engine::Log::Clear();
  }
}
BENCHMARK(BM_EnableWithCompleteCache)->Args({3, 128})->Args({20, 128})->Args({3, 512})->Unit(benchmark::kMicrosecond);

void BM_ParseDescriptor(benchmark::State& state) {
  std::string text = Descriptor(int(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(NativeAdsHandler::parseResponse(text));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_ParseDescriptor)->Arg(5)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
