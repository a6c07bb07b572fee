/*
 * Checks a store of int and float values kept in an SQLite file: exact values, commits, failed
 * writes, damaged files, and other processes that share the file or die while writing. Most tests
 * close a store and open the file again, so they judge what reached the disk and not what was held
 * in memory. Bytes of the file, names of files moved aside and error lines logged since a mark
 * serve as further evidence. Raw SQLite calls and byte edits make the files a store must cope
 * with, and a helper program run as a child process supplies the rival writers.
 */
#include "platform/engine/settings_store.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

#include "platform/engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;
using Value = std::variant<int32_t, float>;

// Set by the build as a string. It must be a path to the program, since execv does not search
// PATH.
constexpr const char* kWriter = HB_STORE_WRITER;

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// The same seed gives the same bytes on every run, so a failure with such a file can be repeated.
// Different seeds give files that can be told apart.
std::string RandomBytes(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::string bytes(count, '\0');
  for (char& byte : bytes) byte = char(random());
  return bytes;
}

// Lines of other levels are dropped, so a test that counts errors is not upset by them.
std::vector<LogLine> ErrorsSince(size_t index) {
  std::vector<LogLine> errors = Log::Since(index);
  std::erase_if(errors, [](const LogLine& line) { return line.level != LogLevel::Error; });
  return errors;
}

bool IsDigits(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// "<base>.corrupt-yyyymmddThhmmss", perhaps with "-<n>" after it.
bool IsAsideName(std::string_view name, const std::string& base) {
  const std::string prefix = base + ".corrupt-";
  if (!name.starts_with(prefix)) return false;
  const std::string_view stamp = name.substr(prefix.size());
  // The stamp is 8 digits, a 'T' at index 8 and 6 digits from index 9, 15 characters in all. The
  // length is checked first because the index and substr calls after it rely on it.
  if (stamp.size() < 15 || !IsDigits(stamp.substr(0, 8)) || stamp[8] != 'T' || !IsDigits(stamp.substr(9, 6)))
    return false;
  // A rest of "-2" passes, while "-wal" fails the digit check. That keeps the companion files out
  // of the count.
  const std::string_view rest = stamp.substr(15);
  return rest.empty() || (rest[0] == '-' && IsDigits(rest.substr(1)));
}

// Joins text and not path parts: "prefs.db" and "-wal" give "prefs.db-wal", where operator/ would
// give a file inside a folder.
fs::path WithSuffix(const fs::path& file, const std::string& suffix) { return fs::path(file.native() + suffix); }

class SettingsStoreTest : public testing::Test {
 protected:
  void SetUp() override {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    // The process id keeps test programs running at the same time apart. Names of parameterized
    // tests contain '/', which would turn into nested folders if it were not replaced.
    std::string name = "hb_settings_"s + std::to_string(getpid()) + "_" + test->name();
    std::replace(name.begin(), name.end(), '/', '_');
    dir_ = fs::temp_directory_path() / name;
    // A run that crashed may have left a folder of the same name, and its files would spoil the
    // test.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  // The damaged files moved aside from FILE (not their -wal/-shm companions), oldest name first.
  std::vector<fs::path> AsideFiles(const fs::path& file) const {
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(file.parent_path()))
      if (IsAsideName(entry.path().filename().string(), file.filename().string())) aside.push_back(entry.path());
    std::sort(aside.begin(), aside.end());
    return aside;
  }

  fs::path dir_;
};

// Checks KEY reads back as exactly VALUE, bit for bit, and as the default through the other type.
void ExpectHolds(const SettingsStore& store, const std::string& key, const Value& value) {
  // Names the key in every failure below, since callers run this over long lists of entries.
  SCOPED_TRACE("key \"" + key + "\"");
  EXPECT_TRUE(store.Has(key));
  if (const auto* i = std::get_if<int32_t>(&value)) {
    EXPECT_EQ(store.GetInt(key), *i);
    // Comparing bits and not floats tells 0.0 from -0.0 and lets a NaN match itself. Zero bits
    // here mean exactly +0.0.
    EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat(key)), 0u);
  } else {
    EXPECT_EQ(std::bit_cast<uint32_t>(store.GetFloat(key)), std::bit_cast<uint32_t>(std::get<float>(value)));
    EXPECT_EQ(store.GetInt(key), 0);
  }
}

void Write(SettingsStore& store, const std::string& key, const Value& value) {
  // The type held by the variant picks the setter, so an int 0 and a float 0 are stored as
  // different things.
  if (const auto* i = std::get_if<int32_t>(&value)) {
    store.SetInt(key, *i);
  } else {
    store.SetFloat(key, std::get<float>(value));
  }
}

TEST_F(SettingsStoreTest, AbsentKeyReadsAsZeroAndTheLastWriteSetsTheType) {
  SettingsStore store(dir_ / "prefs.db");
  EXPECT_FALSE(store.Has("coins"));
  EXPECT_EQ(store.GetInt("coins"), 0);
  EXPECT_EQ(store.GetFloat("coins"), 0.0f);

  store.SetFloat("coins", 2.5f);
  ExpectHolds(store, "coins", 2.5f);
  store.SetInt("coins", 7);
  ExpectHolds(store, "coins", 7);
  // Keys that differ only in case are different keys.
  EXPECT_FALSE(store.Has("Coins"));
}

struct Entry {
  std::string key;
  Value value;
};

// Values that a lossy path (double REAL columns, text conversion, C-string keys, case folding) would alter.
const std::vector<Entry>& AwkwardEntries() {
  // Some keys are here to collide if handled loosely: the three spellings of gold under case
  // folding, and "a" with "a\0b" if a key is cut at its first zero byte. That last key needs the s
  // suffix, or the string would itself be built as "a".
  static const std::vector<Entry> entries = {
      {"zero", 0},
      {"minus one", -1},
      {"int min", std::numeric_limits<int32_t>::min()},
      {"int max", std::numeric_limits<int32_t>::max()},
      {"tenth", 0.1f},
      {"negative zero", -0.0f},
      {"float max", std::numeric_limits<float>::max()},
      {"lowest", std::numeric_limits<float>::lowest()},
      {"smallest normal", std::numeric_limits<float>::min()},
      {"denormal", std::numeric_limits<float>::denorm_min()},
      {"infinity", std::numeric_limits<float>::infinity()},
      {"nan with payload", std::bit_cast<float>(0x7fc12345u)},
      {"large", 3.0e38f},
      {"Gold", 1},
      {"gold", 2},
      {"GOLD", 3.0f},
      {"", 4},
      {"größe", 5.5f},
      {"a", 6},
      {"a\0b"s, 7},
  };
  return entries;
}

Value OtherType(const Value& value) {
  // The result differs from the original in type as well as in value, so a row that kept either
  // one is noticed.
  return std::holds_alternative<int32_t>(value) ? Value(-1.5f) : Value(int32_t{42});
}

TEST_F(SettingsStoreTest, ValuesReadBackExactlyAfterReopen) {
  // None of these folders exist, so the store has to create the whole chain.
  const fs::path file = dir_ / "not" / "yet" / "there" / "prefs.db";
  {
    SettingsStore store(file);
    for (const Entry& entry : AwkwardEntries()) Write(store, entry.key, entry.value);
    // Read before the commit, so this checks the values held in memory. The same check after the
    // reopen covers the file.
    for (const Entry& entry : AwkwardEntries()) ExpectHolds(store, entry.key, entry.value);
    EXPECT_TRUE(store.Commit());
  }
  {
    SettingsStore store(file);
    EXPECT_EQ(store.File(), file);
    for (const Entry& entry : AwkwardEntries()) ExpectHolds(store, entry.key, entry.value);
    // This two-byte key is a prefix of "a\0b" and an extension of "a", yet neither may answer for
    // it.
    EXPECT_FALSE(store.Has("a\0"s));
    EXPECT_FALSE(store.Has("gOLD"));
    // Rows already in the file are replaced, type included.
    for (const Entry& entry : AwkwardEntries()) Write(store, entry.key, OtherType(entry.value));
    EXPECT_TRUE(store.Commit());
  }
  SettingsStore store(file);
  for (const Entry& entry : AwkwardEntries()) ExpectHolds(store, entry.key, OtherType(entry.value));
}

TEST_F(SettingsStoreTest, ChangesNotYetCommittedAreWrittenOnClose) {
  const fs::path file = dir_ / "prefs.db";
  {
    // The block ends the store's life with two changes pending: a new value for a committed key
    // and a key the file has never held. Both must be written by the destructor.
    SettingsStore store(file);
    store.SetInt("level", 3);
    EXPECT_TRUE(store.Commit());
    store.SetInt("level", 4);
    store.SetFloat("volume", 0.75f);
  }
  SettingsStore store(file);
  ExpectHolds(store, "level", 4);
  ExpectHolds(store, "volume", 0.75f);
}

// Makes every write that grows a file fail, as a full disk would, while it lives.
class FileGrowthBlocked {
 public:
  FileGrowthBlocked() {
    getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process. With the signal ignored, a write past the limit returns
    // an error instead, which the store then sees.
    previousHandler_ = signal(SIGXFSZ, SIG_IGN);
    rlimit blocked = saved_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without special rights. The limit covers the whole process, so other file writes
    // fail too while this object lives.
    blocked.rlim_cur = 1;
    setrlimit(RLIMIT_FSIZE, &blocked);
  }
  ~FileGrowthBlocked() {
    // The limit goes back before the handler, so no write can meet the low limit with the default
    // signal action in place.
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previousHandler_);
  }
  FileGrowthBlocked(const FileGrowthBlocked&) = delete;
  FileGrowthBlocked& operator=(const FileGrowthBlocked&) = delete;

 private:
  rlimit saved_{};
  sighandler_t previousHandler_ = SIG_DFL;
};

TEST_F(SettingsStoreTest, FailedCommitKeepsChangesPendingAndLogsOnce) {
  const fs::path file = dir_ / "prefs.db";
  {
    SettingsStore store(file);
    store.SetInt("before", 1);
    // The file exists and is open before writes begin to fail, so this tests a failed write and
    // not a failed open.
    ASSERT_TRUE(store.Commit());

    const size_t logStart = Log::Count();
    {
      // The inner block sets how long the disk is "full". The limit is lifted at its end, before
      // the last commit.
      FileGrowthBlocked full;
      store.SetInt("during", 2);
      EXPECT_FALSE(store.Commit());
      store.SetInt("during too", 3);
      EXPECT_FALSE(store.Commit());
    }
    const auto errors = ErrorsSince(logStart);
    ASSERT_EQ(errors.size(), 1u) << "a disk that stays full must not flood the log";
    EXPECT_NE(errors[0].text.find(file.string()), std::string::npos) << errors[0].text;
    // A failed commit must not take the change back: the store goes on answering with the new
    // value.
    ExpectHolds(store, "during", 2);

    // No key is set again here, so this commit has to write both changes left over from the failed
    // ones.
    EXPECT_TRUE(store.Commit());
  }
  SettingsStore store(file);
  ExpectHolds(store, "before", 1);
  ExpectHolds(store, "during", 2);
  ExpectHolds(store, "during too", 3);
}

TEST_F(SettingsStoreTest, StoreThatCouldNotOpenKeepsChangesAndOpensAtALaterCommit) {
  const fs::path blocked = dir_ / "saves";
  const fs::path file = blocked / "prefs.db";
  // A plain file under the folder's name makes it impossible to create the folder or open anything
  // in it.
  WriteBytes(blocked, "a file where the folder should be");
  const size_t logStart = Log::Count();
  SettingsStore store(file);
  EXPECT_EQ(ErrorsSince(logStart).size(), 1u);
  store.SetInt("level", 2);
  // Commit tries to open the file again, and this still fails because the blocking file is there.
  EXPECT_FALSE(store.Commit());

  fs::remove(blocked);
  {
    // A second store creates the file while the first still has "level" 2 pending, so the two
    // disagree on that key once the first one gets to open it.
    SettingsStore other(file);
    other.SetInt("level", 1);
    other.SetInt("coins", 9);
  }
  store.SetInt("garage", 4);
  // This commit opens the file, takes in its rows and then writes what is pending. "garage" was
  // set before the open as well, but the file has no such row, so it is written.
  EXPECT_TRUE(store.Commit());
  // "level" 2 was set before the file could be read: the file's own value stays.
  ExpectHolds(store, "level", 1);
  ExpectHolds(store, "coins", 9);
  ExpectHolds(store, "garage", 4);
  SettingsStore reopened(file);
  ExpectHolds(reopened, "level", 1);
  ExpectHolds(reopened, "coins", 9);
  ExpectHolds(reopened, "garage", 4);
}

TEST_F(SettingsStoreTest, ChangesMadeBeforeAnEmptyFileOpensAreAllWritten) {
  const fs::path blocked = dir_ / "saves";
  const fs::path file = blocked / "prefs.db";
  WriteBytes(blocked, "a file where the folder should be");
  SettingsStore store(file);
  store.SetInt("MissionCheck", 1);
  store.SetFloat("volume", 0.5f);
  EXPECT_FALSE(store.Commit());
  fs::remove(blocked);
  // Unlike in the test above, no other store has made a file, so no row can win over a pending
  // change. The folder is gone as well and must be created by this commit.
  EXPECT_TRUE(store.Commit());
  SettingsStore reopened(file);
  ExpectHolds(reopened, "MissionCheck", 1);
  ExpectHolds(reopened, "volume", 0.5f);
}

// A tmpfs of its own, which the test can turn read-only and back; needs the right to mount.
class Mount {
 public:
  explicit Mount(const fs::path& at) : at_(at) {
    fs::create_directories(at_);
    // The exit status tells whether the mount worked, and a refusal is kept out of the test
    // output. Single quotes keep the path as one shell word.
    mounted_ = std::system(("mount -t tmpfs -o size=8m tmpfs '" + at_.string() + "' 2>/dev/null").c_str()) == 0;
  }
  ~Mount() {
    // This has to happen before TearDown, which could not remove a folder that is still a mount
    // point.
    if (mounted_) std::system(("umount '" + at_.string() + "'").c_str());
  }
  bool mounted() const { return mounted_; }
  bool ReadOnly(bool ro) {
    // A remount changes the access mode and keeps the files, so the same store can be tried in
    // both states.
    return std::system(("mount -o remount," + std::string(ro ? "ro" : "rw") + " '" + at_.string() + "'").c_str()) == 0;
  }

 private:
  fs::path at_;
  bool mounted_ = false;
};

TEST_F(SettingsStoreTest, StoreOnAReadOnlyMountReadsAsItIsAndIsNeverSetBack) {
  // Declared ahead of the stores, so it is destroyed after them: a file system with an open file
  // cannot be unmounted.
  Mount mount(dir_ / "mnt");
  if (!mount.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here (needs root)";
  const fs::path file = dir_ / "mnt" / "prefs.db";
  {
    SettingsStore store(file);
    store.SetInt("MissionCheck", 5);
    store.SetFloat("volume", 0.25f);
  }
  const std::string before = ReadBytes(file);
  ASSERT_TRUE(mount.ReadOnly(true));
  {
    const size_t logStart = Log::Count();
    SettingsStore store(file);
    ExpectHolds(store, "MissionCheck", 5);
    ExpectHolds(store, "volume", 0.25f);
    // Being unable to write is no error by itself. The one line expected further down comes from
    // the first commit that has something to write.
    EXPECT_TRUE(ErrorsSince(logStart).empty());
    store.SetInt("MissionCheck", 6);
    EXPECT_FALSE(store.Commit());
    EXPECT_FALSE(store.Commit());
    ExpectHolds(store, "MissionCheck", 6);
    EXPECT_EQ(ErrorsSince(logStart).size(), 1u) << "said once";
    EXPECT_EQ(ReadBytes(file), before);
    ASSERT_TRUE(mount.ReadOnly(false));
    // The same store object recovers once writing is possible, with no need to open it anew.
    EXPECT_TRUE(store.Commit());
  }
  SettingsStore reread(file);
  ExpectHolds(reread, "MissionCheck", 6);
  ExpectHolds(reread, "volume", 0.25f);
}


TEST_F(SettingsStoreTest, EmptyFileIsTakenAsANewStore) {
  const fs::path file = dir_ / "prefs.db";
  // SQLite takes a file of zero bytes as an empty database, so there is nothing here to move aside
  // or report.
  WriteBytes(file, "");
  const size_t logStart = Log::Count();
  {
    SettingsStore store(file);
    store.SetInt("x", 1);
  }
  SettingsStore store(file);
  ExpectHolds(store, "x", 1);
  EXPECT_TRUE(ErrorsSince(logStart).empty());
  EXPECT_TRUE(AsideFiles(file).empty());
}

void MakeSqliteFile(const fs::path& file, const char* sql, bool leaveWal = false) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  if (leaveWal) {
    // The mode is set before the caller's SQL runs, so that the rows it makes go to the -wal file.
    ASSERT_EQ(sqlite3_exec(db, "PRAGMA journal_mode = WAL", nullptr, nullptr, nullptr), SQLITE_OK);
    // Closing the last connection normally copies the -wal into the database and deletes it. This
    // option leaves it on disk, with rows that the main file lacks.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  }
  ASSERT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  ASSERT_EQ(sqlite3_close(db), SQLITE_OK);
}

void MakeStoreWithDamagedPage(const fs::path& file) {
  {
    SettingsStore store(file);
    // 2000 rows are too many for one page, so the table is a tree and its root leads to all the
    // rows.
    for (int32_t i = 0; i < 2000; ++i) store.SetInt("k" + std::to_string(i), i);
  }
  // Opening for both reading and writing keeps the content, where writing alone would empty the
  // file.
  std::fstream bytes(file, std::ios::binary | std::ios::in | std::ios::out);
  // Pages count from 1 and are 4096 bytes here, so page 2 starts at byte 4096. Page 1 with the
  // file header stays intact, and the file still looks like SQLite at first.
  bytes.seekp(4096);  // page 2: the root of the prefs table
  bytes << std::string(4096, '\x5a');
}

// Damage that reading every row would not notice, only the integrity check: a broken free-page list.
void MakeStoreWithDamagedFreeList(const fs::path& file) {
  {
    SettingsStore store(file);
    for (int32_t i = 0; i < 2000; ++i) store.SetInt("k" + std::to_string(i), i);
  }
  // Deleting many neighbouring rows empties whole pages, which SQLite puts on its free list. The
  // rows that remain are still readable.
  MakeSqliteFile(file, "DELETE FROM prefs WHERE key >= 'k5'");
  std::fstream bytes(file, std::ios::binary | std::ios::in | std::ios::out);
  unsigned char trunk[4] = {};
  bytes.seekg(32);  // header: the first page of the free list
  bytes.read(reinterpret_cast<char*>(trunk), 4);
  // The number is stored with its high byte first: bytes 0, 0, 0, 5 mean page 5, which starts at 4
  // * 4096 = 16384.
  const uint32_t page = uint32_t(trunk[0]) << 24 | uint32_t(trunk[1]) << 16 | uint32_t(trunk[2]) << 8 | trunk[3];
  // Zero means an empty list. Page 0 does not exist, and the offset below would wrap around to a
  // huge number.
  ASSERT_GT(page, 1u) << "no free pages to damage";
  bytes.seekp(std::streamoff(page - 1) * 4096);
  bytes << std::string(4096, '\xff');
}

TEST_F(SettingsStoreTest, StoreOfANewerVersionIsLeftUntouched) {
  const fs::path file = dir_ / "prefs.db";
  {
    SettingsStore store(file);
    store.SetInt("MissionCheck", 5);
  }
  // The higher version number marks the file as newer, and the added column gives it a table shape
  // that this store does not write.
  MakeSqliteFile(file, "PRAGMA user_version = 2; ALTER TABLE prefs ADD COLUMN note TEXT");
  const std::string before = ReadBytes(file);
  const size_t logStart = Log::Count();
  {
    SettingsStore store(file);
    const auto errors = ErrorsSince(logStart);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("newer version"), std::string::npos) << errors[0].text;
    store.SetInt("MissionCheck", 1);
    // Success here means only that nothing is left to retry: the change lives in memory and the
    // bytes compared below must not move.
    EXPECT_TRUE(store.Commit());
    ExpectHolds(store, "MissionCheck", 1);  // for this run, in memory
  }
  // Compared after the store has closed, so a write made by the destructor would show as well.
  EXPECT_EQ(ReadBytes(file), before);
  EXPECT_TRUE(AsideFiles(file).empty());
  EXPECT_FALSE(fs::exists(WithSuffix(file, "-wal")));
}

struct DamagedCase {
  const char* name;
  std::function<void(const fs::path&)> make;
};

// Each name becomes part of a test name, so it must be unique and use only letters and digits. The
// header case has 16 header bytes, the zero byte included, plus 8176 random ones, 8192 in all.
const DamagedCase kDamagedCases[] = {
    {"RandomBytes", [](const fs::path& f) { WriteBytes(f, RandomBytes(8192, 1)); }},
    {"ShortText", [](const fs::path& f) { WriteBytes(f, "progress: level 3\n"); }},
    {"SqliteHeaderThenGarbage", [](const fs::path& f) { WriteBytes(f, "SQLite format 3\0"s + RandomBytes(8176, 2)); }},
    {"OtherSqliteDatabase",
     [](const fs::path& f) { MakeSqliteFile(f, "CREATE TABLE scores(id INTEGER, name TEXT); INSERT INTO scores VALUES(1, 'x')"); }},
    {"PrefsTableOfAnotherShape",
     [](const fs::path& f) {
       // The table has the right name but other columns. Its row "k1" would turn up in the store
       // if the shape were not checked.
       MakeSqliteFile(f,
                      "CREATE TABLE prefs(key TEXT PRIMARY KEY, kind INTEGER NOT NULL, ivalue INTEGER, fvalue REAL);"
                      "INSERT INTO prefs VALUES('k1', 0, 1, NULL)");
     }},
    {"OtherSqliteDatabaseWithUncheckpointedWal",
     [](const fs::path& f) { MakeSqliteFile(f, "CREATE TABLE t(x); INSERT INTO t VALUES(1)", true); }},
    {"StoreWithDamagedPage", MakeStoreWithDamagedPage},
    {"StoreWithDamagedFreeList", MakeStoreWithDamagedFreeList},
};

// GoogleTest finds this by its argument type and prints the name. Without it a case would be shown
// as raw bytes.
void PrintTo(const DamagedCase& damaged, std::ostream* out) { *out << damaged.name; }

class SettingsStoreDamagedFileTest : public SettingsStoreTest, public testing::WithParamInterface<DamagedCase> {};

TEST_P(SettingsStoreDamagedFileTest, IsMovedAsideUnchangedAndAnEmptyStoreIsUsed) {
  const fs::path file = dir_ / "prefs.db";
  GetParam().make(file);
  const fs::path wal = WithSuffix(file, "-wal");
  const bool hadWal = fs::exists(wal);
  // Both files are read before a store touches them, because opening moves them away.
  const std::string bytes = ReadBytes(file);
  const std::string walBytes = hadWal ? ReadBytes(wal) : "";

  const size_t logStart = Log::Count();
  {
    SettingsStore store(file);
    // The damaged stores and the table of another shape all hold a "k1", so finding it would mean
    // that rows were taken over from a rejected file.
    EXPECT_FALSE(store.Has("k1"));
    store.SetInt("after", 5);
    EXPECT_TRUE(store.Commit());
  }
  const auto aside = AsideFiles(file);
  ASSERT_EQ(aside.size(), 1u);
  EXPECT_TRUE(ReadBytes(aside[0]) == bytes) << "the damaged file must be kept as it was";
  if (hadWal) {
    EXPECT_TRUE(ReadBytes(WithSuffix(aside[0], "-wal")) == walBytes) << "the -wal goes aside with its file";
  }
  const auto errors = ErrorsSince(logStart);
  // One line must cover the whole event and name both paths, so that a user can find the old file.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].text.find(file.string()), std::string::npos) << errors[0].text;
  EXPECT_NE(errors[0].text.find(aside[0].string()), std::string::npos) << errors[0].text;

  const size_t reopenStart = Log::Count();
  // The replacement must be a sound store itself: opening it again gives no error and moves
  // nothing more aside.
  SettingsStore store(file);
  ExpectHolds(store, "after", 5);
  EXPECT_TRUE(ErrorsSince(reopenStart).empty());
  EXPECT_EQ(AsideFiles(file).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(SettingsStore, SettingsStoreDamagedFileTest, testing::ValuesIn(kDamagedCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SettingsStoreTest, SecondDamagedFileDoesNotReplaceTheFirstOneAside) {
  const fs::path file = dir_ / "prefs.db";
  const std::string first = RandomBytes(4096, 3), second = RandomBytes(4096, 4);
  WriteBytes(file, first);
  { SettingsStore store(file); }
  // This overwrites the fresh store made in between. Both moves may fall within the same second,
  // so the time in the name alone may not keep the two apart.
  WriteBytes(file, second);
  { SettingsStore store(file); }

  std::vector<std::string> kept;
  for (const fs::path& aside : AsideFiles(file)) kept.push_back(ReadBytes(aside));
  // Contents are sorted on both sides, since the test does not care which file got which name.
  std::sort(kept.begin(), kept.end());
  std::vector<std::string> expected = {first, second};
  std::sort(expected.begin(), expected.end());
  EXPECT_TRUE(kept == expected) << kept.size() << " files kept aside";
}

// A store_writer child; with captureOutput, what it prints is read with ReadOutput.
class WriterProcess {
 public:
  WriterProcess(std::vector<std::string> args, bool captureOutput) {
    args.insert(args.begin(), kWriter);
    std::vector<char*> argv;
    // The pointers are taken after the insertion, which may move the strings. ARGS outlives the
    // fork, so they stay valid up to execv.
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    int fds[2] = {-1, -1};
    // With O_CLOEXEC the child loses both pipe ends at execv and keeps only the copy that dup2
    // makes as its standard output. If there is no pipe, pid_ stays -1 and Started reports false.
    if (captureOutput && pipe2(fds, O_CLOEXEC) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      if (captureOutput) dup2(fds[1], STDOUT_FILENO);
      execv(kWriter, argv.data());
      // Reached only if execv fails. _exit skips the exit handlers and output buffers copied from
      // the test process, which must not run or print twice.
      _exit(127);
    }
    // While the parent held a write end of its own, reading would never reach the end of output.
    // Without capture, fds[0] is -1 and the destructor has nothing to close.
    if (captureOutput) close(fds[1]);
    output_ = fds[0];
  }
  ~WriterProcess() {
    // A test that returns early leaves no child running or unreaped.
    if (pid_ > 0) Kill();
    if (output_ >= 0) close(output_);
  }
  WriterProcess(const WriterProcess&) = delete;
  WriterProcess& operator=(const WriterProcess&) = delete;

  bool Started() const { return pid_ > 0; }

  // Returns the wait status.
  int Kill() {
    // Needs a child that has not been reaped. Afterwards pid_ is -1, and kill with -1 addresses
    // every process that the user may signal.
    kill(pid_, SIGKILL);
    return Reap();
  }

  // Returns the wait status, or kills the child if it is not done by then.
  int WaitForExit(std::chrono::seconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
      // WNOHANG makes this return 0 at once while the child runs, so the deadline is checked about
      // every 5 ms.
      const pid_t done = waitpid(pid_, &status, WNOHANG);
      if (done == pid_) {
        // The system may reuse a reaped id, so it is forgotten here and the destructor signals
        // nobody.
        pid_ = -1;
        return status;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ADD_FAILURE() << "store_writer did not finish in time";
    return Kill();
  }

  // Appends what the child has written, waiting at most TIMEOUT for something; false at end of output.
  bool ReadOutput(std::string& into, std::chrono::milliseconds timeout) {
    pollfd ready{output_, POLLIN, 0};
    // A timeout returns true, meaning that more may come. Callers loop on the result and need
    // their own time limit if the child may stay silent.
    if (poll(&ready, 1, int(timeout.count())) <= 0) return true;
    char buffer[4096];
    const ssize_t count = read(output_, buffer, sizeof buffer);
    if (count > 0) into.append(buffer, size_t(count));
    return count > 0;
  }

 private:
  int Reap() {
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return status;
  }

  pid_t pid_ = -1;
  int output_ = -1;
};

std::vector<int32_t> ReportedFrames(const std::string& output) {
  std::vector<int32_t> frames;
  std::istringstream lines(output);
  // Reading stops at the end of the text or at the first thing that is no number: "1\n2\n3\n"
  // gives 1, 2, 3.
  for (int32_t frame = 0; lines >> frame;) frames.push_back(frame);
  return frames;
}

// Every frame up to the counter is there, and nothing of a later frame: a frame commits whole.
void ExpectCommittedFrames(const SettingsStore& store, int32_t lastReported) {
  const int32_t counter = store.GetInt("counter");
  // The counter may be ahead: a writer killed between commit and print leaves, say, counter 42
  // with 41 reported. It must not be behind.
  EXPECT_GE(counter, lastReported) << "a frame reported as committed was lost";
  int32_t missing = 0;
  for (int32_t frame = 1; frame <= counter; ++frame)
    missing += store.GetInt("k" + std::to_string(frame)) == frame ? 0 : 1;
  EXPECT_EQ(missing, 0) << "frames missing below counter " << counter;
  EXPECT_FALSE(store.Has("k" + std::to_string(counter + 1))) << "part of an uncommitted frame was kept";
}

TEST_F(SettingsStoreTest, CommittedFramesSurviveSigkill) {
  const fs::path file = dir_ / "prefs.db";
  // The seed differs on each run to vary the moments of the kill, and the trace prints it so that
  // the same delays can be tried again.
  const uint32_t seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  // Kept across rounds, as the file is: each writer goes on from the counter it finds, so later
  // rounds also check the frames of earlier ones.
  int32_t lastReported = 0;

  for (int round = 0; round < 20; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    std::string output;
    {
      WriterProcess writer({"frames", file.string()}, true);
      ASSERT_TRUE(writer.Started());
      // Even rounds may kill while the store is still opening; odd rounds after frames are being committed.
      auto killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(random() % 40);
      if (round % 2 == 1) {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (output.empty() && std::chrono::steady_clock::now() < giveUp)
          ASSERT_TRUE(writer.ReadOutput(output, std::chrono::milliseconds(100))) << "writer stopped early";
        ASSERT_FALSE(output.empty()) << "writer committed nothing";
        // The delay starts anew at the first reported frame. The loop below reads until then,
        // because a full pipe would block the writer and it would no longer be killed in the midst
        // of its work.
        killAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(random() % 20);
      }
      while (std::chrono::steady_clock::now() < killAt) writer.ReadOutput(output, std::chrono::milliseconds(1));
      const int status = writer.Kill();
      ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "writer ended by itself: " << status;
      // Output written before the kill stays in the pipe. Reading it to the end gives the last
      // frame that was really reported.
      while (writer.ReadOutput(output, std::chrono::seconds(5))) {
      }
    }
    const auto frames = ReportedFrames(output);
    // A writer killed before its first report leaves the number from earlier rounds in force.
    if (!frames.empty()) lastReported = frames.back();

    const size_t logStart = Log::Count();
    SettingsStore store(file);
    EXPECT_TRUE(ErrorsSince(logStart).empty());
    ASSERT_TRUE(AsideFiles(file).empty()) << "a killed writer left a store that does not open";
    ExpectCommittedFrames(store, lastReported);
    if (HasFatalFailure() || HasNonfatalFailure()) return;
  }
  // Without this the test could pass with no frame ever committed.
  EXPECT_GT(lastReported, 0);
}

// The holder gives the lock back before the old 5 s busy wait would have ended: a commit that
// waited for it would succeed, one that does not wait fails and keeps its change for later.
TEST_F(SettingsStoreTest, LockHeldByAnotherProcessNeverStallsACommit) {
  const fs::path file = dir_ / "prefs.db";
  {
    SettingsStore store(file);
    // The holder inserts into the prefs table with raw SQL, so a store must have created it first.
    store.SetInt("MissionCheck", 5);
  }
  SettingsStore store(file);
  WriterProcess holder({"hold", file.string(), "3000"}, true);
  ASSERT_TRUE(holder.Started());
  std::string said;
  // Only this word proves that the lock is taken. A commit made earlier could succeed and test
  // nothing.
  while (said.find("held") == std::string::npos && holder.ReadOutput(said, std::chrono::seconds(30))) {
  }
  ASSERT_NE(said.find("held"), std::string::npos);
  const size_t logStart = Log::Count();
  store.SetInt("MissionCheck", 6);
  EXPECT_FALSE(store.Commit()) << "the commit waited for the other process";
  ExpectHolds(store, "MissionCheck", 6);
  const int status = holder.WaitForExit(std::chrono::seconds(60));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(store.Commit());
  // A lock held by someone else is an ordinary delay, so even the failed commit logs no error.
  EXPECT_TRUE(ErrorsSince(logStart).empty());
  SettingsStore reread(file);
  ExpectHolds(reread, "MissionCheck", 6);
  // The holder's own row survives, so the late commit wrote its change without replacing the rest
  // of the file.
  ExpectHolds(reread, "holder", 1);
}

// Each round starts on a new file: both processes racing to create it is where they clash the most.
TEST_F(SettingsStoreTest, TwoProcessesWritingAtOnceKeepEveryKey) {
  constexpr int32_t kKeysEach = 100;
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    // The folder is new as well, so the two processes also race to create it.
    const fs::path file = dir_ / ("round" + std::to_string(round)) / "prefs.db";
    {
      // Both children start before either is waited for, or they would not overlap.
      WriterProcess first({"keys", file.string(), "a", std::to_string(kKeysEach)}, false);
      WriterProcess second({"keys", file.string(), "b", std::to_string(kKeysEach)}, false);
      ASSERT_TRUE(first.Started() && second.Started());
      for (WriterProcess* writer : {&first, &second}) {
        const int status = writer->WaitForExit(std::chrono::seconds(60));
        // The helper also exits with a failure if it logged an error that it later recovered from.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer failed, status " << status;
      }
    }
    const size_t logStart = Log::Count();
    SettingsStore store(file);
    EXPECT_TRUE(ErrorsSince(logStart).empty());
    EXPECT_TRUE(AsideFiles(file).empty());
    int32_t missing = 0;
    for (const char* prefix : {"a", "b"}) {
      for (int32_t i = 0; i < kKeysEach; ++i) {
        const std::string key = prefix + std::to_string(i);
        // Has is needed for i = 0, because an absent key reads as 0 too.
        missing += store.Has(key) && store.GetInt(key) == i ? 0 : 1;
      }
    }
    EXPECT_EQ(missing, 0);
  }
}

}  // namespace
}  // namespace engine
