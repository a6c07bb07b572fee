// The analytics expectations of the console: what they match, and that they count from the mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/analytics_sdk/analytics.h"
#include "platform/analytics_sdk/console_words.h"
#include "platform/console/console.h"

namespace {

using analytics_sdk::Analytics;

class AnalyticsWords : public ::testing::Test {
 protected:
  void SetUp() override {
    data_ = std::filesystem::path(HB_ANALYTICS_TEST_TMP) / "words";
    std::filesystem::create_directories(data_);
    engine_ = std::make_unique<engine::Engine>(engine::Engine::Options{HB_ASSETS_DIR, data_});
    console_ = std::make_unique<console::Console>(*engine_, out_);
    analytics_sdk::AddAnalyticsWords(*console_);
  }
  // Runs one line; returns what the console printed for it.
  std::string Run(const std::string& line) {
    out_.str("");
    console_->Execute(line, 1);
    return out_.str();
  }
  bool Holds(const std::string& line) { return Run(line).rfind("ok ", 0) == 0; }

  std::filesystem::path data_;
  std::ostringstream out_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<console::Console> console_;
};

TEST_F(AnalyticsWords, EventsBeforeTheConsoleOrTheMarkDoNotCount) {
  Analytics::LogEvent("GameStart");
  console_ = std::make_unique<console::Console>(*engine_, out_);
  analytics_sdk::AddAnalyticsWords(*console_);
  EXPECT_TRUE(Holds("expect analytics.count 0"));
  Analytics::LogEvent("LevelFail");
  EXPECT_TRUE(Holds("expect analytics.count 1"));
  Run("log.mark");
  EXPECT_TRUE(Holds("expect analytics.count 0"));
  EXPECT_FALSE(Holds("expect analytics \"LevelFail\""));
  Analytics::LogEvent("LevelComplete", "Level", 3);
  EXPECT_TRUE(Holds("expect analytics.count 1"));
}

TEST_F(AnalyticsWords, AnEventMatchesByNameAndByItsParameter) {
  Run("log.mark");
  Analytics::LogEvent("MyLevel", "LevelTest1", 1);
  Analytics::LogEvent("GameStart");
  struct Case {
    const char* line;
    bool holds;
  };
  for (Case c : {Case{"expect analytics \"MyLevel\"", true}, Case{"expect analytics \"MyLevel\" LevelTest1 1", true},
                 Case{"expect analytics \"MyLevel\" LevelTest1 2", false},
                 Case{"expect analytics \"MyLevel\" LevelTest 1", false},
                 Case{"expect analytics \"GameStart\" LevelTest1 1", false}, Case{"expect analytics \"GameStart\"", true},
                 Case{"expect analytics \"gamestart\"", false}})
    EXPECT_EQ(Holds(c.line), c.holds) << c.line << "\n" << out_.str();
  EXPECT_NE(Run("expect analytics \"LevelUp\"").find("last \"GameStart\""), std::string::npos) << out_.str();
}

TEST_F(AnalyticsWords, OrderLooksForTheNamesInTurnAmongOthers) {
  Run("log.mark");
  for (const char* name : {"level_start", "GameStart", "MyLevel", "GameStart", "level_start"}) Analytics::LogEvent(name);
  struct Case {
    const char* line;
    bool holds;
  };
  for (Case c : {Case{"expect analytics.order \"level_start\" \"GameStart\" \"MyLevel\" \"GameStart\" \"level_start\"", true},
                 Case{"expect analytics.order \"MyLevel\" \"level_start\"", true},
                 Case{"expect analytics.order \"GameStart\" \"GameStart\"", true},
                 Case{"expect analytics.order \"GameStart\" \"GameStart\" \"GameStart\"", false},
                 Case{"expect analytics.order \"MyLevel\" \"MyLevel\"", false},
                 Case{"expect analytics.order \"GameStart\" \"level_start\" \"MyLevel\"", false}})
    EXPECT_EQ(Holds(c.line), c.holds) << c.line << "\n" << out_.str();
}

TEST_F(AnalyticsWords, MalformedLinesAreFailuresThatSayHowToWriteThem) {
  for (const char* line : {"expect analytics", "expect analytics \"A\" P", "expect analytics \"A\" P x",
                           "expect analytics.count", "expect analytics.count many", "expect analytics.order"}) {
    int before = console_->failed();
    std::string out = Run(line);
    EXPECT_EQ(console_->failed(), before + 1) << line;
    EXPECT_NE(out.find("usage: expect analytics"), std::string::npos) << out;
  }
}

}  // namespace
