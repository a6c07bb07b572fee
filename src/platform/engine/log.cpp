#include "platform/engine/log.h"

#include <cstdio>
#include <fstream>

namespace engine {
namespace {

struct LogState {
  std::mutex mutex;
  std::vector<LogLine> lines;
  bool toStderr = false;
  std::ofstream file;
};

LogState& State() {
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
  if (s.toStderr) std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(text.size()), text.data());
  if (s.file.is_open()) {
    s.file << Prefix(level) << text << '\n';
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
  if (!file.empty()) s.file.open(file, std::ios::app);
}

size_t Log::Count() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.lines.size();
}

std::vector<LogLine> Log::Since(size_t index) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (index >= s.lines.size()) return {};
  return {s.lines.begin() + long(index), s.lines.end()};
}

void Log::Clear() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.lines.clear();
}

}  // namespace engine
