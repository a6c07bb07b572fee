// The settings store over SQLite: ints and floats under text keys, reads from memory, writes by Commit.
#include "platform/engine/settings_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <bit>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "platform/engine/log.h"

namespace engine {
namespace {

using namespace std::string_literals;
using Values = std::unordered_map<std::string, std::variant<int32_t, float>>;

// Settings live in a map that answers the reads, while the keys changed since the last write wait
// for Commit to store them in one transaction. Opening a file inspects it without writing, then
// switches it to WAL, creates the table if the file is blank, prepares the write statement and
// loads the rows, which MergeWithFile joins with changes already made in memory. An Outcome
// carries results upward, and its Health decides the file's fate: damage moves it aside for a
// fresh one, refusal ends writing for this run, and a failure is tried again by a later Commit.
constexpr int kApplicationId = 0x48425354;  // "HBST": tells our store from other SQLite files
constexpr int kSchemaVersion = 1;
constexpr int kBusyTimeoutMs = 5000;
// Counted in commits that found the file locked, not in time.
constexpr size_t kBusyCommitsBeforeWarning = 250;
// The kinds are stored in the file and repeated in the table's CHECK, so changing them makes
// existing rows unreadable.
constexpr int64_t kIntKind = 0;
constexpr int64_t kFloatKind = 1;

// Floats are kept as their bit pattern: REAL would turn NaN into NULL.
constexpr const char* kCreateSchema =
    "CREATE TABLE prefs(key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL CHECK(kind IN (0, 1)),"
    " value INTEGER NOT NULL) WITHOUT ROWID";
// The kind is replaced together with the value, so a key that held an int can become a float
// without leaving a second row. WritePending binds the three parameters by these numbers.
constexpr const char* kUpsert =
    "INSERT INTO prefs(key, kind, value) VALUES(?1, ?2, ?3)"
    " ON CONFLICT(key) DO UPDATE SET kind = excluded.kind, value = excluded.value";

struct StatementDeleter {
  void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Damaged files are moved aside; a failure (locked, out of space, no permission) leaves the file alone.
// A store of a newer schema is Refused: never moved, never written.
enum class Health { Ok, Damaged, Failed, Refused };

// The code is kept beside the health because IsBusy needs it; verdicts reached without an SQLite
// error, such as a foreign schema, leave it at SQLITE_OK and so never count as busy.
struct Outcome {
  Health health = Health::Ok;
  std::string reason;
  int code = SQLITE_OK;
  bool ok() const { return health == Health::Ok; }
};

bool IsDamage(int rc) {
  // Extended codes keep the primary code in their low byte: SQLITE_CORRUPT_INDEX is 779, and 779 &
  // 0xff is 11, SQLITE_CORRUPT.
  const int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Must be called right after the failing call, since sqlite3_errmsg describes the connection's
// most recent one. The general text for RC is added in brackets only when it differs from that
// message.
Outcome SqlFailure(sqlite3* db, int rc, std::string_view what) {
  std::string reason = std::string(what) + ": " + sqlite3_errmsg(db);
  if (std::string_view(sqlite3_errstr(rc)) != sqlite3_errmsg(db)) reason += " ("s + sqlite3_errstr(rc) + ")";
  return {IsDamage(rc) ? Health::Damaged : Health::Failed, reason, rc};
}

// On failure the result is empty and RC tells why, so callers check RC before stepping.
Statement Prepare(sqlite3* db, const char* sql, int& rc) {
  sqlite3_stmt* statement = nullptr;
  rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
  return Statement(statement);
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  // The length is asked after the text, because fetching the text may convert it, and it keeps any
  // zero bytes inside a key. NULL becomes an empty string.
  return text ? std::string(text, size_t(sqlite3_column_bytes(statement, column))) : std::string();
}

// Runs a statement whose answer is the first column of its first row.
Outcome QueryText(sqlite3* db, const char* sql, std::string& answer) {
  int rc = SQLITE_OK;
  Statement statement = Prepare(db, sql, rc);
  if (rc != SQLITE_OK) return SqlFailure(db, rc, sql);
  rc = sqlite3_step(statement.get());
  // A statement that yields no row ends here too, as a failure with SQLITE_DONE.
  if (rc != SQLITE_ROW) return SqlFailure(db, rc, sql);
  answer = ColumnText(statement.get(), 0);
  return {};
}

Outcome QueryInt(sqlite3* db, const char* sql, int64_t& answer) {
  int rc = SQLITE_OK;
  Statement statement = Prepare(db, sql, rc);
  if (rc != SQLITE_OK) return SqlFailure(db, rc, sql);
  rc = sqlite3_step(statement.get());
  if (rc != SQLITE_ROW) return SqlFailure(db, rc, sql);
  answer = sqlite3_column_int64(statement.get(), 0);
  return {};
}

Outcome Exec(sqlite3* db, const char* sql) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  return rc == SQLITE_OK ? Outcome{} : SqlFailure(db, rc, sql);
}

void RollbackIfOpen(sqlite3* db) {
  // Some errors, such as a full disk, make SQLite roll back by itself; autocommit is then on again
  // and a second ROLLBACK would only fail.
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}

Outcome CheckIntegrity(sqlite3* db) {
  std::string verdict;
  Outcome outcome = QueryText(db, "PRAGMA integrity_check", verdict);
  // A sound file answers with the single row "ok"; otherwise the first row, which names a problem,
  // becomes the reason. An error while running the check passes through with its own health.
  if (outcome.ok() && verdict != "ok") return {Health::Damaged, "integrity check: " + verdict};
  return outcome;
}

// The primaryKey number is the column's place within the primary key counting from 1, or 0 when it
// is not part of it, as table_info reports it.
struct Column {
  std::string_view name, type;
  int primaryKey;
};
constexpr std::array<Column, 3> kStoreColumns{{{"key", "TEXT", 1}, {"kind", "INTEGER", 0}, {"value", "INTEGER", 0}}};

bool IsColumn(sqlite3_stmt* row, const Column& column) {
  return ColumnText(row, 0) == column.name && ColumnText(row, 1) == column.type &&
         sqlite3_column_int(row, 2) == column.primaryKey;
}

// An I/O or lock error while reading the columns is a failure, not a sign of a foreign file.
Outcome ReadStoreColumns(sqlite3* db, bool& matches) {
  constexpr const char* kSql = "SELECT name, type, pk FROM pragma_table_info('prefs') ORDER BY cid";
  int rc = SQLITE_OK;
  Statement statement = Prepare(db, kSql, rc);
  if (rc != SQLITE_OK) return SqlFailure(db, rc, kSql);
  matches = true;
  size_t count = 0;
  for (; (rc = sqlite3_step(statement.get())) == SQLITE_ROW; ++count)
    matches = matches && count < kStoreColumns.size() && IsColumn(statement.get(), kStoreColumns[count]);
  if (rc != SQLITE_DONE) return SqlFailure(db, rc, kSql);
  // Catches a table with too few columns; a missing table gives no rows and ends up here with a
  // count of 0.
  matches = matches && count == kStoreColumns.size();
  return {};
}

// Blank may be turned into a store, Store is used as it is, Newer leads to a refusal and Foreign
// is handled as damage.
enum class Layout { Blank, Store, Newer, Foreign };

Outcome ReadLayout(sqlite3* db, Layout& layout) {
  int64_t applicationId = 0, version = 0, objects = 0;
  for (auto [sql, answer] : {std::pair{"PRAGMA application_id", &applicationId},
                             std::pair{"PRAGMA user_version", &version},
                             std::pair{"SELECT count(*) FROM sqlite_schema", &objects}}) {
    // The first failing query ends the reading and leaves LAYOUT unset, so callers look at it only
    // after an ok outcome.
    if (Outcome outcome = QueryInt(db, sql, *answer); !outcome.ok()) return outcome;
  }
  bool storeColumns = false;
  if (Outcome outcome = ReadStoreColumns(db, storeColumns); !outcome.ok()) return outcome;
  // All three must be zero: a file with tables but no application id belongs to something else and
  // must not receive our schema.
  if (applicationId == 0 && version == 0 && objects == 0) {
    layout = Layout::Blank;
  } else if (applicationId == kApplicationId && version == kSchemaVersion && storeColumns) {
    layout = Layout::Store;
  } else if (applicationId == kApplicationId && version > kSchemaVersion) {
    layout = Layout::Newer;
  } else {
    layout = Layout::Foreign;
  }
  return {};
}

Outcome ForeignFile() { return {Health::Damaged, "another kind of SQLite file or a different schema"}; }
Outcome NewerStore() {
  return {Health::Refused, "it was written by a newer version of the game (store schema above " +
                               std::to_string(kSchemaVersion) + ")"};
}

// Inside a write transaction, so two processes creating the same new file agree on it.
Outcome CreateSchemaIfBlank(sqlite3* db) {
  if (Outcome outcome = Exec(db, "BEGIN IMMEDIATE"); !outcome.ok()) return outcome;
  Layout layout = Layout::Foreign;
  // The layout is read again under the write lock, because another process may have created the
  // store since InspectFile looked. If it is a Store by now, nothing is created and the
  // transaction simply commits.
  Outcome outcome = ReadLayout(db, layout);
  if (outcome.ok() && layout == Layout::Foreign) outcome = ForeignFile();
  if (outcome.ok() && layout == Layout::Newer) outcome = NewerStore();
  if (outcome.ok() && layout == Layout::Blank) {
    const std::string pragmas = "PRAGMA application_id = " + std::to_string(kApplicationId) +
                                "; PRAGMA user_version = " + std::to_string(kSchemaVersion);
    outcome = Exec(db, kCreateSchema);
    // Both numbers are part of the same transaction as the table, so a failure between them leaves
    // the file blank rather than half marked.
    if (outcome.ok()) outcome = Exec(db, pragmas.c_str());
  }
  if (outcome.ok()) outcome = Exec(db, "COMMIT");
  if (!outcome.ok()) RollbackIfOpen(db);
  return outcome;
}

// One read transaction, so a file another process is creating is seen either blank or whole.
Outcome InspectFile(sqlite3* db, Layout& layout) {
  Outcome outcome = Exec(db, "BEGIN");
  if (outcome.ok()) outcome = CheckIntegrity(db);
  if (outcome.ok()) outcome = ReadLayout(db, layout);
  // Ends the read transaction on success as well; nothing was written, so there is nothing to
  // lose.
  RollbackIfOpen(db);
  return outcome;
}

bool IsBusy(const Outcome& outcome) {
  return (outcome.code & 0xff) == SQLITE_BUSY || (outcome.code & 0xff) == SQLITE_LOCKED;
}

// Switching to WAL answers BUSY at once, without the busy handler, while another process reads.
Outcome SwitchToWal(sqlite3* db, int busyTimeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(busyTimeoutMs);
  std::string journalMode;
  Outcome outcome = QueryText(db, "PRAGMA journal_mode = WAL", journalMode);
  while (IsBusy(outcome) && std::chrono::steady_clock::now() < deadline) {
    sqlite3_sleep(5);
    outcome = QueryText(db, "PRAGMA journal_mode = WAL", journalMode);
  }
  // SQLite answers with the mode actually in force, so a switch that did not happen shows up here
  // without an error; the store carries on in that mode.
  if (outcome.ok() && journalMode != "wal")
    Log::Warning("settings store: journal mode is " + journalMode + ", not wal");
  return outcome;
}

// Checks are read-only so a damaged file is moved aside exactly as it was found.
Outcome PrepareConnection(sqlite3* db, int busyTimeoutMs) {
  sqlite3_busy_timeout(db, busyTimeoutMs);
  Layout layout = Layout::Foreign;
  if (Outcome outcome = InspectFile(db, layout); !outcome.ok()) return outcome;
  if (layout == Layout::Newer) return NewerStore();
  if (layout == Layout::Foreign) return ForeignFile();
  // SQLite may open a file read-only although writing was asked for. Reporting Failed here leaves
  // the file in place and lets the constructor turn to ReadOnly.
  if (sqlite3_db_readonly(db, "main") == 1) return {Health::Failed, "the file cannot be written", SQLITE_READONLY};
  if (Outcome outcome = SwitchToWal(db, busyTimeoutMs); !outcome.ok()) return outcome;
  if (Outcome outcome = Exec(db, "PRAGMA synchronous = FULL"); !outcome.ok()) return outcome;
  // For a blank file the schema comes last, after the journal mode, which cannot be switched to
  // WAL inside a transaction.
  return layout == Layout::Blank ? CreateSchemaIfBlank(db) : Outcome{};
}

// An int is stored as its signed value, a float as its unsigned bits: -1 stays -1, 1.0f becomes
// 0x3F800000, which is 1065353216, and -0.0f becomes 2147483648. KindOf tells Decode which of the
// two it was.
int64_t Encode(const std::variant<int32_t, float>& value) {
  if (const auto* i = std::get_if<int32_t>(&value)) return *i;
  return std::bit_cast<uint32_t>(std::get<float>(value));
}

int64_t KindOf(const std::variant<int32_t, float>& value) {
  return std::holds_alternative<int32_t>(value) ? kIntKind : kFloatKind;
}

std::optional<std::variant<int32_t, float>> Decode(int64_t kind, int64_t raw) {
  // The ranges are checked before narrowing, so an out-of-range number gives no value instead of a
  // wrapped one. An int row holding 2147483648 is rejected, while a float row with that number is
  // -0.0f.
  if (kind == kIntKind && raw >= INT32_MIN && raw <= INT32_MAX) return int32_t(raw);
  if (kind == kFloatKind && raw >= 0 && raw <= UINT32_MAX) return std::bit_cast<float>(uint32_t(raw));
  return std::nullopt;
}

Outcome LoadRows(sqlite3* db, Values& loaded, bool& empty) {
  int rc = SQLITE_OK;
  Statement select = Prepare(db, "SELECT key, kind, value FROM prefs", rc);
  if (rc != SQLITE_OK) return SqlFailure(db, rc, "reading the store");
  size_t skipped = 0;
  empty = true;
  while ((rc = sqlite3_step(select.get())) == SQLITE_ROW) {
    // Set for unreadable rows too: a file that holds only those is not treated as empty when
    // values are merged.
    empty = false;
    // SQLite keeps text in an INTEGER column if it does not look like a number, and reading it as
    // an integer would give 0. The type is asked first because it is undefined after a conversion.
    const bool integral = sqlite3_column_type(select.get(), 2) == SQLITE_INTEGER;
    auto value = Decode(sqlite3_column_int64(select.get(), 1), sqlite3_column_int64(select.get(), 2));
    if (integral && value) {
      loaded.insert_or_assign(ColumnText(select.get(), 0), *value);
    } else {
      ++skipped;
    }
  }
  if (rc != SQLITE_DONE) return SqlFailure(db, rc, "reading the store");
  if (skipped > 0) Log::Warning("settings store: skipped " + std::to_string(skipped) + " unreadable rows");
  return {};
}

Outcome Connect(sqlite3* db, int busyTimeoutMs, Values& loaded, bool& empty, Statement& upsert) {
  if (Outcome outcome = PrepareConnection(db, busyTimeoutMs); !outcome.ok()) return outcome;
  int rc = SQLITE_OK;
  // Prepared only once the table is known to exist, since preparing against a missing table fails.
  upsert = Prepare(db, kUpsert, rc);
  if (rc != SQLITE_OK) return SqlFailure(db, rc, "preparing the write");
  return LoadRows(db, loaded, empty);
}

// "file:" URI of a path, with the characters a URI gives a meaning escaped.
std::string FileUri(const std::filesystem::path& file, const char* query) {
  std::string uri = "file:";
  for (unsigned char c : std::filesystem::absolute(file).string()) {
    // A space becomes "%20" and a question mark, 0x3F, becomes "%3F"; left as it is, the latter
    // would end the path and start the query.
    if (std::isalnum(c) || std::string_view("/-._~").find(char(c)) != std::string_view::npos) {
      uri += char(c);
    } else {
      static constexpr char kHex[] = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[c >> 4];
      uri += kHex[c & 15];
    }
  }
  return uri + query;
}

// Reads a store that cannot be opened for writing. On a read-only file system no -shm can be
// made, so the file is read as immutable there: nothing else can change it either.
Outcome ReadOnly(const std::filesystem::path& file, Values& loaded, bool& empty) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return {Health::Failed, "no store file to read"};
  const bool folderWritable = access(std::filesystem::absolute(file).parent_path().c_str(), W_OK) == 0;
  Outcome outcome{Health::Failed, "cannot be read"};
  for (bool immutable : {false, true}) {
    // In a writable folder another process could still change the file, and immutable turns off
    // the locking and change detection that this would need.
    if (immutable && folderWritable) break;
    const char* query = immutable ? "?mode=ro&immutable=1" : "?mode=ro";
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(FileUri(file, query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (rc != SQLITE_OK) {
      outcome = {Health::Failed, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc), rc};
    } else {
      Layout layout = Layout::Foreign;
      outcome = InspectFile(db, layout);
      if (outcome.ok() && layout == Layout::Newer) outcome = NewerStore();
      if (outcome.ok() && layout == Layout::Foreign) outcome = ForeignFile();
      // A blank file also ends as ok, with nothing loaded and EMPTY as the caller set it.
      if (outcome.ok() && layout == Layout::Store) outcome = LoadRows(db, loaded, empty);
    }
    // LoadRows and InspectFile have finalized their statements by now, so the close can succeed; a
    // null handle is ignored.
    sqlite3_close(db);
    if (outcome.ok() || outcome.health == Health::Refused) break;
  }
  return outcome;
}

// Leaves any -wal file as it is, so it can be moved aside with its database.
void CloseWithoutCheckpoint(sqlite3* db) {
  // By default the last connection to close copies the -wal into the database and deletes it,
  // which would alter the damaged file.
  sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  sqlite3_close(db);
}

std::string UtcStamp() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::array<char, 32> text{};
  return std::string(text.data(), std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%S", &utc));
}

// Appends to the whole name instead of replacing the extension, as SQLite does for its side files:
// "a.db" gives "a.db-wal".
std::filesystem::path WithSuffix(const std::filesystem::path& file, std::string_view suffix) {
  return std::filesystem::path(file.native() + std::string(suffix));
}

// A second damaged file in the same second gets "-2", "-3"... rather than replacing the first.
std::filesystem::path FreeAsideName(const std::filesystem::path& file) {
  const std::filesystem::path base = WithSuffix(file, std::string(".corrupt-").append(UtcStamp()));
  std::filesystem::path candidate = base;
  // The -wal name must be free as well, because MoveAside renames that file to match and a rename
  // replaces an existing target.
  for (int n = 2; std::filesystem::exists(candidate) || std::filesystem::exists(WithSuffix(candidate, "-wal")); ++n)
    candidate = WithSuffix(base, std::string("-").append(std::to_string(n)));
  return candidate;
}

std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string& error) {
  const std::filesystem::path aside = FreeAsideName(file);
  std::error_code ec;
  // The database goes first, and an error at any step skips the remaining renames.
  std::filesystem::rename(file, aside, ec);
  // A -wal left behind would be replayed into the new, empty store.
  for (std::string_view suffix : {"-wal", "-shm"}) {
    if (!ec && std::filesystem::exists(WithSuffix(file, suffix)))
      std::filesystem::rename(WithSuffix(file, suffix), WithSuffix(aside, suffix), ec);
  }
  if (!ec) return aside;
  error = "could not move the damaged file aside to " + aside.string() + ": " + ec.message();
  return std::nullopt;
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path file) : file_(std::move(file)) {
  std::string error;
  if (Open(error, kBusyTimeoutMs)) return;
  Values loaded;
  bool empty = true;
  // When Open has already found a newer store there is no point in reading it again. ReadOnly can
  // still come to the same verdict for a file that Open could not get far enough into.
  const Outcome readOnly = refused_ ? NewerStore() : ReadOnly(file_, loaded, empty);
  if (readOnly.ok()) {
    values_ = std::move(loaded);
    readFromFile_ = true;
    Log::Warning("settings store: " + file_.string() + " opened read-only (" + error +
                 "); changes are kept in memory and written when the file can be written");
  } else if (readOnly.health == Health::Refused) {
    refused_ = true;
    Log::Error("settings store: " + file_.string() + " is left untouched: " + readOnly.reason +
               "; settings are kept in memory for this run only");
  } else {
    Log::Error("settings store: could not open " + file_.string() + ": " + error +
               "; keeping changes in memory; when the file opens, its own values win over them");
  }
}

SettingsStore::~SettingsStore() {
  // Quitting may wait a little for another process; a frame never does.
  if (db_) sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  // If the file never opened, Commit makes one more attempt to open it when changes are waiting.
  Commit();
  Disconnect();
}

int32_t SettingsStore::GetInt(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return 0;
  const auto* value = std::get_if<int32_t>(&it->second);
  // A key stored as the other kind reads as 0, just like a missing one: after SetFloat("a", 2),
  // GetInt("a") is 0. GetFloat mirrors this.
  return value ? *value : 0;
}

float SettingsStore::GetFloat(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return 0.0f;
  const auto* value = std::get_if<float>(&it->second);
  return value ? *value : 0.0f;
}

void SettingsStore::SetInt(const std::string& key, int32_t value) { Set(key, value); }

void SettingsStore::SetFloat(const std::string& key, float value) { Set(key, value); }

void SettingsStore::Set(const std::string& key, Value value) {
  values_.insert_or_assign(key, value);
  // Only the key is remembered; the value is looked up when it is written, so the last Set before
  // a commit is the one stored. Each pending key must therefore stay present in values_.
  pending_.insert(key);
}

bool SettingsStore::Has(const std::string& key) const { return values_.contains(key); }

const std::filesystem::path& SettingsStore::File() const { return file_; }

bool SettingsStore::Commit() {
  // A refused store drops its pending keys and reports success, since there is nothing to retry;
  // the values stay readable in memory.
  if (refused_) pending_.clear();
  if (pending_.empty()) return true;
  std::string error;
  bool busy = false;
  // A missing connection is opened with no busy wait, because this may run within a frame. On any
  // failure the keys stay pending, so the next Commit tries the same changes again.
  if ((db_ || Open(error, 0)) && WritePending(error, busy)) {
    if (failedCommits_ > 0)
      Log::Info("settings store: wrote " + file_.string() + " after " + std::to_string(failedCommits_) +
                " failed commits");
    failedCommits_ = 0;
    busyCommits_ = 0;
    pending_.clear();
    return true;
  }
  // Another process writing is the ordinary case: said only when it goes on for many frames.
  if (busy) {
    // Equality makes the warning appear once, at the 250th busy commit, and not again until a
    // successful write has reset the count.
    if (++busyCommits_ == kBusyCommitsBeforeWarning)
      Log::Warning("settings store: " + file_.string() + " has been locked by another process for " +
                   std::to_string(busyCommits_) + " commits; still retrying");
    return false;
  }
  if (failedCommits_ == 0)
    Log::Error("settings store: could not write " + file_.string() + ": " + error + "; retrying every commit");
  ++failedCommits_;
  return false;
}

bool SettingsStore::WritePending(std::string& error, bool& busy) {
  // Takes the write lock up front, so a file locked by another process is noticed before any row
  // is written.
  Outcome outcome = Exec(db_, "BEGIN IMMEDIATE");
  for (auto key = pending_.begin(); outcome.ok() && key != pending_.end(); ++key) {
    const Value& value = values_.at(*key);
    // SQLITE_STATIC makes SQLite use the key's bytes in place, which works because pending_ does
    // not change during the loop.
    sqlite3_bind_text64(upsert_, 1, key->data(), key->size(), SQLITE_STATIC, SQLITE_UTF8);
    sqlite3_bind_int64(upsert_, 2, KindOf(value));
    sqlite3_bind_int64(upsert_, 3, Encode(value));
    const int rc = sqlite3_step(upsert_);
    if (rc != SQLITE_DONE) outcome = SqlFailure(db_, rc, "writing " + *key);
    // A stepped statement must be reset before new values can be bound, also after an error.
    sqlite3_reset(upsert_);
  }
  // Drops the pointer to the last key, which Commit may free when it clears pending_.
  sqlite3_clear_bindings(upsert_);
  if (outcome.ok()) outcome = Exec(db_, "COMMIT");
  if (outcome.ok()) return true;
  RollbackIfOpen(db_);
  error = outcome.reason;
  busy = IsBusy(outcome);
  return false;
}

void SettingsStore::MergeWithFile(Values loaded, bool fileEmpty) {
  // Having read the file once means later changes were made with its values in view, so they
  // override what is loaded now.
  if (readFromFile_ || fileEmpty) {
    // Changes made after the file's values were read, or to an empty file, are the newer ones.
    for (const std::string& key : pending_) loaded.insert_or_assign(key, values_.at(key));
    if (fileEmpty)
      for (auto& [key, value] : values_) loaded.insert_or_assign(key, value);
  } else {
    // Changes made while the file was unreadable started from zeros: the file's values win.
    size_t dropped = 0;
    for (auto key = pending_.begin(); key != pending_.end();) {
      // emplace inserts only when the key is absent. With a=5 in the file and a=1, b=2 pending, a
      // stays 5 and stops being pending, while b is kept and will be written.
      if (loaded.emplace(*key, values_.at(*key)).second) {
        ++key;
      } else {
        ++dropped;
        key = pending_.erase(key);
      }
    }
    if (dropped > 0)
      Log::Warning("settings store: kept the values of " + file_.string() + " over " + std::to_string(dropped) +
                   " changes made before it could be read");
  }
  values_ = std::move(loaded);
  readFromFile_ = true;
}

bool SettingsStore::Open(std::string& error, int busyTimeoutMs) {
  std::error_code ec;
  // A bare file name has an empty parent, for which there is no folder to create.
  if (!file_.parent_path().empty()) std::filesystem::create_directories(file_.parent_path(), ec);
  if (ec) {
    error = "could not create " + file_.parent_path().string() + ": " + ec.message();
    return false;
  }
  // The second pass opens the fresh file that replaced a damaged one.
  for (int pass = 0; pass < 2; ++pass) {
    sqlite3* db = nullptr;
    if (const int rc = sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        rc != SQLITE_OK) {
      error = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close(db);
      return false;
    }
    Values loaded;
    bool empty = true;
    Statement upsert;
    const Outcome outcome = Connect(db, busyTimeoutMs, loaded, empty, upsert);
    if (outcome.ok()) {
      // The members are set only after every step has succeeded, so a non-null db_ means that
      // upsert_ is ready too.
      db_ = db;
      upsert_ = upsert.release();
      sqlite3_busy_timeout(db_, 0);  // a commit that finds the file locked tries again next frame
      MergeWithFile(std::move(loaded), empty);
      return true;
    }
    // The statement must go before its connection: sqlite3_close refuses to close while one is
    // still unfinalized.
    upsert.reset();
    if (outcome.health == Health::Refused) {
      refused_ = true;
      sqlite3_close(db);  // nothing was written: the -wal and -shm it made go with it
    } else {
      CloseWithoutCheckpoint(db);
    }
    // Only damage found on the first pass goes on to MoveAside, so at most one file is moved in a
    // call.
    if (outcome.health == Health::Failed || outcome.health == Health::Refused || pass == 1) {
      error = outcome.reason;
      return false;
    }
    const auto aside = MoveAside(file_, error);
    if (!aside) return false;
    Log::Error("settings store: " + file_.string() + " is not a readable store (" + outcome.reason +
               "); moved it to " + aside->string() + " and started empty");
  }
  return false;
}

void SettingsStore::Disconnect() {
  // Finalized before the close for the same reason as in Open; both calls accept null, so a store
  // that never opened passes through here as well.
  sqlite3_finalize(upsert_);
  sqlite3_close(db_);
  upsert_ = nullptr;
  db_ = nullptr;
}

}  // namespace engine
