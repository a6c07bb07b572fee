// The console's words: parsing, references, field access and how results are reported.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/analytics_sdk/analytics.h"
#include "platform/analytics_sdk/console_words.h"
#include "platform/console/console.h"
#include "platform/engine/builtin.h"
#include "platform/engine/log.h"
#include "platform/engine/ui.h"

namespace {

class Probe : public engine::Component {
 public:
  int count = 0;
  std::vector<int> numbers;
  std::vector<engine::GameObject*> targets;
  engine::GameObject* target = nullptr;
  std::string label;
  void Bump(int by) { count += by; }
};

class ConsoleTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    engine::RegisterBuiltinTypes(engine::Registry::Get());
    engine::Registry::Get().Register<Probe>("Probe", [](engine::TypeBuilder<Probe>& t) {
      t.Field("count", &Probe::count)
          .Field("numbers", &Probe::numbers)
          .Field("targets", &Probe::targets)
          .Field("target", &Probe::target)
          .Field("label", &Probe::label)
          .Op("Bump", &Probe::Bump);
    });
  }
  void SetUp() override {
    data_ = std::filesystem::temp_directory_path() /
            ("hb-console-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(data_);
    engine_ = std::make_unique<engine::Engine>(engine::Engine::Options{HB_TEST_ASSETS_DIR, data_});
    console_ = std::make_unique<console::Console>(*engine_, out_);
    analytics_sdk::AddAnalyticsWords(*console_);
  }
  void TearDown() override {
    console_.reset();
    engine_.reset();
    std::filesystem::remove_all(data_);
  }
  // Runs the lines and returns what the console printed.
  std::string Run(const std::string& script) {
    out_.str("");
    std::istringstream in(script);
    int n = 0;
    for (std::string line; std::getline(in, line);) console_->Execute(line, ++n);
    return out_.str();
  }

  std::filesystem::path data_;
  std::ostringstream out_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<console::Console> console_;
};

TEST(ConsoleWords, QuotesAndEscapes) {
  struct Case {
    const char* line;
    std::vector<std::string> words;
  };
  for (const Case& c : {Case{"a b  c", {"a", "b", "c"}}, Case{R"(text X "two words")", {"text", "X", "two words"}},
                        Case{R"(t "a\nb" "q\"q" "s\\s")", {"t", "a\nb", "q\"q", "s\\s"}}, Case{R"(x "")", {"x", ""}}}) {
    std::vector<std::string> words;
    std::string error;
    ASSERT_TRUE(console::Console::Tokenize(c.line, words, error)) << c.line;
    EXPECT_EQ(words, c.words) << c.line;
  }
  std::vector<std::string> words;
  std::string error;
  EXPECT_FALSE(console::Console::Tokenize(R"(text "open)", words, error));
}

TEST_F(ConsoleTest, ReferencesReachObjectsByTypeFieldPathAndChild) {
  std::string out = Run(
      "load 0\n"
      "expect visible Probe on\n"
      "expect field Probe.count 7\n"
      "expect active Probe.target off\n"
      "expect exists Probe.targets[1] on\n"
      "expect text /Canvas#0 \"hello\"\n"
      "expect visible /Root#1 off\n"
      "expect field Probe.numbers[2] 3\n"
      "expect text /Canvas/Label \"{Probe.count} apples\"\n");
  EXPECT_EQ(console_->failed(), 1) << out;  // the label is not "7 apples"
  EXPECT_NE(out.find("FAIL 9: expect text /Canvas/Label \"{Probe.count} apples\": expected \"7 apples\", got \"hello\""),
            std::string::npos)
      << out;
  EXPECT_EQ(console_->passed(), 7) << out;
}

TEST_F(ConsoleTest, SetCallAndClickChangeTheGame) {
  std::string out = Run(
      "load 0\n"
      "set Probe.count 2\n"
      "set Probe.numbers[0] 9\n"
      "call Probe.Bump 3\n"
      "click /Canvas/Go\n"
      "expect field Probe.count 10\n"
      "expect field Probe.numbers[0] 9\n"
      "slide /Canvas/Volume 4.6\n"
      "expect slider /Canvas/Volume 5\n"
      "expect clicks /Canvas/Go 1\n");
  EXPECT_EQ(console_->failed(), 0) << out;
}

TEST_F(ConsoleTest, CommandsThatCannotRunFailAndTheScriptGoesOn) {
  struct Case {
    const char* line;
    const char* says;
  };
  Run("load 0\n");
  for (Case c : {Case{"warp 9", "unknown command warp"}, Case{"click /Nowhere", "no object at /Nowhere"},
                 Case{"set Probe.colour 3", "Probe has no field colour"}, Case{"expect field Nope.x 1", "unknown type Nope"},
                 Case{"set Probe.count many", "expected an int"}, Case{"call Probe.Bump", "needs an argument"},
                 Case{"expect visible /Root#9 on", "has no child 9"}, Case{"expect banana", "unknown expectation banana"}}) {
    int before = console_->failed();
    std::string out = Run(c.line);
    EXPECT_EQ(console_->failed(), before + 1) << c.line;
    EXPECT_NE(out.find(std::string("FAIL 1: ") + c.line + ": "), std::string::npos) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
  EXPECT_EQ(Run("expect scene 0"), "ok 1: expect scene 0\n");
}

TEST_F(ConsoleTest, LinesOfOnlyWhiteSpaceDoNothing) {
  for (const char* line : {"\v", "\f", " \v\f\t ", "\t\r"}) {
    EXPECT_EQ(Run(line), "") << int(line[0]);
    EXPECT_EQ(console_->failed(), 0);
  }
}

TEST_F(ConsoleTest, LogAndAnalyticsCountOnlySinceTheMark) {
  engine::Log::Info("before the mark");
  analytics_sdk::Analytics::LogEvent("GameStart");
  Run("log.mark\n");
  engine::Log::Info("one");
  engine::Log::Info("two");
  analytics_sdk::Analytics::LogEvent("LevelComplete", "Level", 3);
  std::string out = Run(
      "expect nolog \"before the mark\"\n"
      "expect log.order \"one\" \"two\"\n"
      "expect log.lines 2\n"
      "expect log.count \"one\" 1\n"
      "expect analytics \"LevelComplete\" Level 3\n"
      "expect analytics.count 1\n"
      "expect analytics \"GameStart\"\n");
  EXPECT_EQ(console_->failed(), 1) << out;
  EXPECT_NE(out.find("FAIL 7"), std::string::npos) << out;
}

TEST_F(ConsoleTest, ContactsWithAFreshTaggedObject) {
  std::string out = Run(
      "load 0\n"
      "enter /Root tag:Water\n"
      "frame\n"
      "expect exists /Root on\n");
  EXPECT_EQ(console_->failed(), 0) << out;
  EXPECT_EQ(engine_->contacts.size(), 0u) << "the tagged object went at the end of the frame, and its contact with it";
}

TEST_F(ConsoleTest, FileWordsStayInsideTheDataFolder) {
  std::filesystem::create_directories(data_.parent_path() / "outside");
  std::filesystem::create_symlink(data_.parent_path() / "outside", data_ / "link");
  struct Case {
    const char* line;
    const char* says;
  };
  for (Case c : {Case{"file.write ../escape.txt \"x\"", "outside the data folder"},
                 Case{"file.write a/../../escape.txt \"x\"", "outside the data folder"},
                 Case{"file.png /tmp/escape.png 2 2", "an absolute path"},
                 Case{"file.delete ../prefs.db", "outside the data folder"},
                 Case{"file.write link/escape.txt \"x\"", "leads outside the data folder"},
                 Case{"expect file ../x on", "outside the data folder"},
                 Case{"expect file.text /etc/hostname \"x\"", "an absolute path"},
                 Case{"expect file.size .. 0", "outside the data folder"},
                 Case{"file.png big.png 0 3", "1 to 8192 pixels"},
                 Case{"file.delete .", "is a folder"}}) {
    int before = console_->failed();
    std::string out = Run(c.line);
    EXPECT_EQ(console_->failed(), before + 1) << c.line;
    EXPECT_NE(out.find(std::string("FAIL 1: ") + c.line + ": "), std::string::npos) << out;
    EXPECT_NE(out.find(c.says), std::string::npos) << out;
  }
  EXPECT_FALSE(std::filesystem::exists(data_.parent_path() / "escape.txt"));
  EXPECT_FALSE(std::filesystem::exists(data_.parent_path() / "outside" / "escape.txt"));
  std::filesystem::remove_all(data_.parent_path() / "outside");
}

TEST_F(ConsoleTest, APngHasTheSizeAsked) {
  ASSERT_EQ(Run("file.png shots/a.png 300 7"), "");
  std::ifstream in(data_ / "shots" / "a.png", std::ios::binary);
  std::vector<unsigned char> head(24);
  in.read(reinterpret_cast<char*>(head.data()), 24);
  ASSERT_TRUE(in);
  EXPECT_EQ(std::string(head.begin() + 1, head.begin() + 4), "PNG");
  auto be32 = [&](size_t at) { return head[at] << 24 | head[at + 1] << 16 | head[at + 2] << 8 | head[at + 3]; };
  EXPECT_EQ(be32(16), 300);  // the header chunk's width and height
  EXPECT_EQ(be32(20), 7);
}

// Counts down one unit of work per frame.
struct Countdown : engine::FrameHook {
  size_t left = 0;
  int frames = 0;
  void BeforeFrame() override {
    ++frames;
    if (left > 0) --left;
  }
};

TEST_F(ConsoleTest, SettleRunsFramesUntilNothingIsInFlight) {
  Countdown work;
  engine_->AddHook(&work);
  console_->AddInFlight("probe work", [&] { return work.left; });
  work.left = 3;
  EXPECT_EQ(Run("settle"), "");
  EXPECT_EQ(work.frames, 3) << "no frame runs once nothing is in flight";
  EXPECT_EQ(Run("settle"), "");
  EXPECT_EQ(work.frames, 3);

  work.left = 1000;
  std::string out = Run("settle 0.5");
  EXPECT_EQ(work.frames, 3 + 25) << "at most half a second of frames at 50 per second";
  EXPECT_NE(out.find("FAIL 1: settle 0.5: still in flight after 0.5 s: probe work: 975"), std::string::npos) << out;
  EXPECT_NE(Run("settle soon").find("usage: settle [S]"), std::string::npos);
  engine_->RemoveHook(&work);
}

TEST_F(ConsoleTest, WordsHoldVariablesFieldCountsAndOtherBracesAsTheyStand) {
  console_->AddVariable("probe.url", [] { return std::string("http://127.0.0.1:1"); });
  Run("load 0\n");
  std::string out = Run(
      "expect field Probe.label \"root\"\n"
      "set Probe.label \"{probe.url}/a\"\n"
      "expect field Probe.label \"http://127.0.0.1:1/a\"\n"
      "set Probe.label \"{\\\"Version\\\":{Probe.count}}\"\n"
      "expect field Probe.label \"{\\\"Version\\\":7}\"\n"
      "expect field Probe.count {#Probe.targets}\n"
      "set Probe.label \"{data.path}\"\n"
      "set Probe.label \"{unknown.thing} {nodot} {\"\n"
      "expect field Probe.label \"{unknown.thing} {nodot} {\"\n"
      "set Probe.label \"gr\u00fcn\"\n"
      "expect field Probe.count {#Probe.label}\n"
      "expect field Probe.count {#Probe.count}\n");
  EXPECT_EQ(console_->failed(), 3) << out;  // two targets and four characters, not 7; an int has no count
  EXPECT_NE(out.find("FAIL 6: expect field Probe.count {#Probe.targets}: expected 2, got 7"), std::string::npos) << out;
  EXPECT_NE(out.find("FAIL 11: expect field Probe.count {#Probe.label}: expected 4, got 7"), std::string::npos) << out;
  EXPECT_NE(out.find("FAIL 12: expect field Probe.count {#Probe.count}: Probe.count is not a list or a text (int)"),
            std::string::npos)
      << out;
}

}  // namespace
