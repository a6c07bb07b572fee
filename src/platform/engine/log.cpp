// The developer log: its lines in memory, on stderr and in the log file.
#include "platform/engine/log.h"

#include <cstdio>
#include <deque>
#include <fstream>

namespace engine {
namespace {

constexpr size_t kKeptLines = 100000;  // a long play session must not grow without end

struct LogState {
  std::mutex mutex;
  std::deque<LogLine> lines;
  size_t dropped = 0;  // lines before lines.front(); indices count from the first line ever
  bool toStderr = false;
  std::ofstream file;
};

LogState& State() {
  // Built on the first call, so logging works even from another file's static initialisation.
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Info: return "";
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
  }
  return "";
}

}  // namespace

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.lines.push_back({level, std::string(text)});
  // Dropping a line raises the count with it, so the indices readers hold stay right: the 100001st
  // line leaves 100000 kept, 1 dropped and a Count of 100001.
  if (s.lines.size() > kKeptLines) {
    s.lines.pop_front();
    ++s.dropped;
  }
  // The text need not be terminated, so its length is passed along.
  if (s.toStderr) std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
  if (s.file.is_open()) {
    s.file << Prefix(level) << text << '\n';
    // Flushed after each line, so the lines before a crash are already handed to the system.
    s.file.flush();
  }
}

void Log::SetStderr(bool on) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.toStderr = on;
}

void Log::SetFile(const std::filesystem::path& file) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
  // An empty path just ends file logging; an existing file is added to.
  if (!file.empty()) s.file.open(file, std::ios::app);
}

size_t Log::Count() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.dropped + s.lines.size();
}

std::vector<LogLine> Log::Since(size_t index) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  size_t from = index > s.dropped ? index - s.dropped : 0;
  if (from >= s.lines.size()) return {};
  return {s.lines.begin() + long(from), s.lines.end()};
}

void Log::Clear() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Cleared lines count as dropped, so Count does not go back.
  s.dropped += s.lines.size();
  s.lines.clear();
}

}  // namespace engine
