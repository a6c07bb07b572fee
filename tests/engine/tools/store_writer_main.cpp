// Child process for the settings store tests: writes to a store until done or killed.
//   store_writer frames <file>                 frame n sets "k<n>" = n and "counter" = n, commits, prints n
//   store_writer keys <file> <prefix> <count>  sets "<prefix><i>" = i, committing after each; fails on any error
//   store_writer hold <file> <ms>              holds the store's write lock for MS milliseconds, prints "held"
#include <sqlite3.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/engine/log.h"
#include "platform/engine/settings_store.h"

namespace {

constexpr int32_t kMaxFrames = 1'000'000;  // a bound in case the parent forgets to kill us

// One write() per line: the parent may kill us at any moment and must never read half a number.
bool ReportCommitted(int32_t frame) {
  const std::string line = std::to_string(frame) + "\n";
  return write(STDOUT_FILENO, line.data(), line.size()) == ssize_t(line.size());
}

int WriteFrames(const char* file) {
  engine::SettingsStore store(file);
  for (int32_t frame = store.GetInt("counter") + 1; frame < kMaxFrames; ++frame) {
    store.SetInt("k" + std::to_string(frame), frame);
    store.SetInt("counter", frame);
    if (!store.Commit() || !ReportCommitted(frame)) return 1;
  }
  return 0;
}

bool LoggedAnError() {
  for (const engine::LogLine& line : engine::Log::Since(0))
    if (line.level == engine::LogLevel::Error) return true;
  return false;
}

// Fails on any logged error too: an open that failed but recovered at a later commit still failed.
int WriteKeys(const char* file, const std::string& prefix, int32_t count) {
  engine::SettingsStore store(file);
  for (int32_t i = 0; i < count; ++i) {
    store.SetInt(prefix + std::to_string(i), i);
    // The other writer may hold the lock: a commit then stays pending for the next one.
    for (int attempt = 0; !store.Commit(); ++attempt) {
      if (attempt == 10'000) return 1;
      usleep(1000);
    }
  }
  return LoggedAnError() ? 1 : 0;
}

// A raw write transaction of another program, as a second game or a backup tool would hold it.
int HoldLock(const char* file, int milliseconds) {
  sqlite3* db = nullptr;
  if (sqlite3_open(file, &db) != SQLITE_OK) return 1;
  if (sqlite3_exec(db, "BEGIN IMMEDIATE; INSERT OR REPLACE INTO prefs VALUES('holder', 0, 1)", nullptr, nullptr,
                   nullptr) != SQLITE_OK)
    return 1;
  if (write(STDOUT_FILENO, "held\n", 5) != 5) return 1;
  usleep(useconds_t(milliseconds) * 1000);
  const bool committed = sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  sqlite3_close(db);
  return committed ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  engine::Log::SetStderr(true);
  const std::string_view mode = argc > 1 ? argv[1] : "";
  if (mode == "frames" && argc == 3) return WriteFrames(argv[2]);
  if (mode == "keys" && argc == 5) return WriteKeys(argv[2], argv[3], std::atoi(argv[4]));
  if (mode == "hold" && argc == 4) return HoldLock(argv[2], std::atoi(argv[3]));
  std::fprintf(stderr, "usage: store_writer frames <file> | keys <file> <prefix> <count> | hold <file> <ms>\n");
  return 64;
}
