// The player's progress store: ints and floats under text keys, kept in one SQLite file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

// Reads come from memory; writes are remembered and written to the file by Commit.
// Not thread-safe: one thread (the game loop) uses a store. Several processes may share a file.
class SettingsStore {
 public:
  // Opens or creates the store file. A file that is not a readable store is renamed aside to
  // "<file>.corrupt-<UTC yyyymmddThhmmss>" (with its -wal/-shm files), logged, and an empty store is used.
  // A file that cannot be written is read as it is; a store of a newer version is never touched.
  // Changes made before the file could be read never overwrite its values.
  explicit SettingsStore(std::filesystem::path file);
  ~SettingsStore();  // commits what is pending
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // An absent key, or a key holding the other type, reads as 0 / 0.0f.
  int32_t GetInt(const std::string& key) const;
  float GetFloat(const std::string& key) const;
  void SetInt(const std::string& key, int32_t value);
  void SetFloat(const std::string& key, float value);
  bool Has(const std::string& key) const;

  // Writes every change since the last commit in one transaction; called at the end of every frame.
  // Returns false (and logs an error) if the write failed; the changes stay pending and are retried.
  bool Commit();
  const std::filesystem::path& File() const;

 private:
  using Value = std::variant<int32_t, float>;

  void Set(const std::string& key, Value value);
  // Connects to the file, moving a damaged one aside; on success its rows are merged with values_.
  bool Open(std::string& error, int busyTimeoutMs);
  void MergeWithFile(std::unordered_map<std::string, Value> loaded, bool fileEmpty);
  bool WritePending(std::string& error, bool& busy);
  void Disconnect();

  std::filesystem::path file_;
  std::unordered_map<std::string, Value> values_;
  std::unordered_set<std::string> pending_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  // A commit that fails every frame logs once, at the start of the run of failures.
  size_t failedCommits_ = 0;
  size_t busyCommits_ = 0;
  bool readFromFile_ = false;  // values_ started from the file's
  bool refused_ = false;       // a newer version's store: changes stay in memory
};

}  // namespace engine
