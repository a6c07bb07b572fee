// FirebaseSetup's log entered from several threads at once: the SDK's worker delivering
// messages, game threads, and main-thread task completions. Meant for ThreadSanitizer as much
// as for its expectations.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <thread>

#include "analytics_fixture.h"

namespace {

using analytics_test::Lines;

class FirebaseSetupThreads : public analytics_test::Device {
 protected:
  // Runs the writers at once while the main thread logs task completions and runs frames.
  void RunAll(FirebaseSetup* setup, int threads, int entriesPerThread, int messages, int completions) {
    // A start gate. Each writer adds one, and the log writers spin until the count reaches threads
    // + 1, the extra one being the message thread; with three log threads they wait for four.
    // Without it an early thread could finish its entries before the last one exists, and nothing
    // would overlap.
    std::atomic<int> ready{0};
    std::vector<std::thread> writers;
    // The index t is captured by value because the loop changes it while the threads still read
    // it. Everything else is captured by reference, which holds only because all writers are
    // joined before this method returns.
    for (int t = 0; t < threads; ++t)
      writers.emplace_back([&, t] {
        ++ready;
        while (ready < threads + 1) std::this_thread::yield();
        for (int i = 0; i < entriesPerThread; ++i) setup->DebugLog("t" + std::to_string(t) + "-" + std::to_string(i));
      });
    writers.emplace_back([&] {
      ++ready;
      for (int i = 0; i < messages; ++i) {
        analytics_sdk::Message m;
        m.from = "m" + std::to_string(i);
        sdk().DeliverMessage(m);  // delivered on the worker
      }
    });
    analytics_sdk::TaskSource done;
    // Completed before any logging, so one finished task can stand for every operation; only the
    // name passed along differs.
    done.SetResult();
    for (int i = 0; i < completions; ++i) {
      setup->LogTaskCompletion(done.task(), "Op" + std::to_string(i));
      // Frames are mixed in at 0, 10, 20 and so on, so 100 completions run ten of them between log
      // calls.
      if (i % 10 == 0) Frames(1);
    }
    for (auto& w : writers) w.join();
  }
};

TEST_F(FirebaseSetupThreads, NoEntryIsLostOrTorn) {
  FirebaseSetup* setup = StartedSetup();
  // Taken before the writers start, so that what startup logged can be cut off and only the new
  // entries counted.
  const std::string start = setup->LogText();
  constexpr int kThreads = 3, kEntries = 150, kMessages = 50, kCompletions = 100;
  RunAll(setup, kThreads, kEntries, kMessages, kCompletions);
  const std::string text = setup->LogText();
  // Fatal, because once the log is trimmed the starting text may be gone and the exact counts
  // below mean nothing.
  ASSERT_LT(text.size(), size_t(FirebaseSetup::kMaxLogSize)) << "the case is sized to stay under the bound";
  ASSERT_EQ(text.rfind(start, 0), 0u);
  std::map<std::string, int> seen;
  std::map<std::string, int> nextOfThread;  // entries of one thread keep their order
  for (const std::string& line : Lines(text.substr(start.size()))) {
    ++seen[line];
    if (line[0] == 't') {
      std::string thread = line.substr(0, line.find('-'));
      // A thread's first lookup creates 0, so its numbers must run 0, 1, 2 without a gap: "t2-17"
      // is accepted only as the eighteenth entry of "t2".
      EXPECT_EQ(std::stoi(line.substr(line.find('-') + 1)), nextOfThread[thread]++) << line;
    }
  }
  std::map<std::string, int> want;
  for (int t = 0; t < kThreads; ++t)
    for (int i = 0; i < kEntries; ++i) ++want["t" + std::to_string(t) + "-" + std::to_string(i)];
  for (int i = 0; i < kMessages; ++i) ++want["from: m" + std::to_string(i)];
  want["Received a new message"] = kMessages;
  for (int i = 0; i < kCompletions; ++i) ++want["Op" + std::to_string(i) + " completed"];
  // Comparing whole maps catches a missing line, a doubled one and a torn one alike, the last as a
  // key nobody wants.
  EXPECT_EQ(seen, want);
}

TEST_F(FirebaseSetupThreads, TrimmingWhileOthersAppendKeepsWholeEntriesWithinTheBound) {
  FirebaseSetup* setup = StartedSetup();
  RunAll(setup, 4, 2000, 200, 300);
  const std::string text = setup->LogText();
  EXPECT_LE(text.size(), size_t(FirebaseSetup::kMaxLogSize));
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');
  // Trimming may drop entries, so gaps are allowed here and numbers need only rise. The first
  // number seen for a thread can be anything, hence the lookup with find.
  std::map<std::string, int> lastOfThread;
  for (const std::string& line : Lines(text)) {
    bool whole = line == "Received a new message" || line.rfind("from: m", 0) == 0 ||
                 (line.rfind("Op", 0) == 0 && line.size() > 10 && line.substr(line.size() - 10) == " completed") ||
                 (line[0] == 't' && line.find('-') != std::string::npos);
    EXPECT_TRUE(whole) << "torn: " << line;
    if (line[0] == 't') {
      std::string thread = line.substr(0, line.find('-'));
      int n = std::stoi(line.substr(line.find('-') + 1));
      auto it = lastOfThread.find(thread);
      if (it != lastOfThread.end()) {
        EXPECT_GT(n, it->second) << line;
      }
      lastOfThread[thread] = n;
    }
  }
}

// Messages keep arriving on the worker while the component goes away on the main thread.
TEST_F(FirebaseSetupThreads, DestructionWhileMessagesArriveIsSafe) {
  for (int round = 0; round < 20; ++round) {
    FirebaseSetup* setup = StartedSetup();
    std::atomic<bool> stop{false};
    std::thread sender([&] {
      analytics_sdk::Message m;
      m.data = {{"k", "v"}};
      while (!stop) sdk().DeliverMessage(m);
    });
    // The pauses cycle through 0, 200, 400, 600 and 800 microseconds, so destruction meets the
    // deliveries at varying moments.
    std::this_thread::sleep_for(std::chrono::microseconds(200 * (round % 5)));
    engine_->Destroy(setup->gameObject());
    Frames(1);
    EXPECT_EQ(analytics_sdk::Messaging::MessageReceived().Count(), 0u);
    // Set only after the handler count is checked, so that messages keep coming through the
    // destruction and the frame after it. The join must precede the end of the round, as the
    // sender uses its locals.
    stop = true;
    sender.join();
  }
}

}  // namespace
