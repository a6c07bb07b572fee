// The cost of FirebaseSetup's log once it is full: every entry appends and trims at the bound.
#include <benchmark/benchmark.h>

#include <string>

#include "game/analytics/FirebaseSetup.h"
#include "platform/engine/log.h"

namespace {

void BM_DebugLogAtTheBound(benchmark::State& state) {
  FirebaseSetup setup;
  const std::string entry(size_t(state.range(0)), 'x');
  while (setup.LogText().size() + entry.size() < size_t(FirebaseSetup::kMaxLogSize)) setup.DebugLog(entry);
  int calls = 0;
  for (auto _ : state) {
    setup.DebugLog(entry);
    if (++calls % 4096 == 0) engine::Log::Clear();  // the developer log keeps every line in memory
  }
  engine::Log::Clear();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DebugLogAtTheBound)->Arg(16)->Arg(200)->Arg(4000);

// A message with a notification, a sender, a link and 20 data entries: 26 log entries.
void BM_MessageLogged(benchmark::State& state) {
  FirebaseSetup setup;
  analytics_sdk::MessageReceivedEventArgs e;
  e.message.notification = analytics_sdk::Notification{"Harvest festival", "Double coins today", analytics_sdk::AndroidNotificationParams{"events"}};
  e.message.from = "/topics/TestTopic";
  e.message.link = "https://example.org/festival";
  for (int i = 0; i < 20; ++i) e.message.data.emplace_back("key" + std::to_string(i), "value " + std::to_string(i));
  int calls = 0;
  for (auto _ : state) {
    setup.OnMessageReceived(nullptr, e);
    if (++calls % 256 == 0) engine::Log::Clear();
  }
  engine::Log::Clear();
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MessageLogged);

}  // namespace

BENCHMARK_MAIN();
