// The developer log: one log for the whole game, never shown to the player.
#pragma once
#include <cstddef>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

// Thread-safe; lines are kept in memory for tests and the console, and copied to
// stderr and to a file in the data folder when those sinks are switched on.
class Log {
 public:
  static void Info(std::string_view text) { Write(LogLevel::Info, text); }
  static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
  static void Error(std::string_view text) { Write(LogLevel::Error, text); }
  static void Write(LogLevel level, std::string_view text);

  static void SetStderr(bool on);
  // Appends to FILE; an empty path closes the file sink.
  static void SetFile(const std::filesystem::path& file);

  // Memory sink: every line since start (or the last Clear).
  static size_t Count();
  static std::vector<LogLine> Since(size_t index);
  static void Clear();
};

}  // namespace engine
