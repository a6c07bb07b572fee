// The console's words: parsing, references, field access and how results are reported.
#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
