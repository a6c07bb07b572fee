// The analytics expectations of the console: what they match, and that they count from the mark.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "platform/analytics_sdk/analytics_sdk.h"
#include "platform/analytics_sdk/console_words.h"
#include "platform/console/console.h"

namespace {

using analytics_sdk::Analytics;

// Feeds single lines to a console and judges them by the printed text and by the failure counter.
// The base fixture offers the analytics expectations; the derived one adds a service and builds a
// new console on the same stream, so that the steering words have something to act on. Events are
// logged through static calls and reach the expectations without a handle. Counting starts when
// the words are added to a console and again at log.mark. The parsing of message parts is tested
// apart, without a console.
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
    // The stream is shared by all calls, so it is emptied first and the result holds this line's
    // output alone. The 1 is the line number that shows up in "FAIL 1: ".
    out_.str("");
    console_->Execute(line, 1);
    return out_.str();
  }
  // Tests that the output starts with "ok ". A malformed line gives false just as an unmet
  // expectation does, which is why bad syntax is checked through the failure counter instead.
  bool Holds(const std::string& line) { return Run(line).rfind("ok ", 0) == 0; }

  std::filesystem::path data_;
  // Declared before the console, which prints into it, and therefore destroyed after it.
  std::ostringstream out_;
  std::unique_ptr<engine::Engine> engine_;
  std::unique_ptr<console::Console> console_;
};

TEST_F(AnalyticsWords, EventsBeforeTheConsoleOrTheMarkDoNotCount) {
  Analytics::LogEvent("GameStart");
  // The replacement is built before the old console is released. Its count starts at 0 although
  // GameStart was logged while the first one was there.
  console_ = std::make_unique<console::Console>(*engine_, out_);
  analytics_sdk::AddAnalyticsWords(*console_);
  EXPECT_TRUE(Holds("expect analytics.count 0"));
  Analytics::LogEvent("LevelFail");
  EXPECT_TRUE(Holds("expect analytics.count 1"));
  Run("log.mark");
  EXPECT_TRUE(Holds("expect analytics.count 0"));
  // The mark hides LevelFail from the search by name as well as from the count.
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
  // A name alone matches whatever the parameter is. When a parameter is given, its name and value
  // must both be equal: LevelTest is not accepted as a prefix of LevelTest1, and GameStart, logged
  // without a parameter, cannot match one. Names are case-sensitive.
  for (Case c : {Case{"expect analytics \"MyLevel\"", true}, Case{"expect analytics \"MyLevel\" LevelTest1 1", true},
                 Case{"expect analytics \"MyLevel\" LevelTest1 2", false},
                 Case{"expect analytics \"MyLevel\" LevelTest 1", false},
                 Case{"expect analytics \"GameStart\" LevelTest1 1", false}, Case{"expect analytics \"GameStart\"", true},
                 Case{"expect analytics \"gamestart\"", false}})
    EXPECT_EQ(Holds(c.line), c.holds) << c.line << "\n" << out_.str();
  // A failure names the last event logged, which helps when reading a script's output.
  EXPECT_NE(Run("expect analytics \"LevelUp\"").find("last \"GameStart\""), std::string::npos) << out_.str();
}

TEST_F(AnalyticsWords, OrderLooksForTheNamesInTurnAmongOthers) {
  Run("log.mark");
  for (const char* name : {"level_start", "GameStart", "MyLevel", "GameStart", "level_start"}) Analytics::LogEvent(name);
  struct Case {
    const char* line;
    bool holds;
  };
  // The names must appear in this order, with other events allowed between them. "MyLevel" is
  // third and "level_start" fifth, so that pair holds across the GameStart between. One event
  // cannot serve twice: three GameStart fail because two were logged. In the last case level_start
  // is found fifth, and no MyLevel follows it.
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
    // The counter runs on through the loop, so the difference is what counts.
    int before = console_->failed();
    std::string out = Run(line);
    EXPECT_EQ(console_->failed(), before + 1) << line;
    EXPECT_NE(out.find("usage: expect analytics"), std::string::npos) << out;
  }
}

}  // namespace

namespace {

TEST(PushMessageParts, EachPartLandsWhereItBelongs) {
  analytics_sdk::Message m;
  std::string error;
  // One call covers the splitting rules: a value may contain "=" or be empty, and "data." with
  // nothing after the dot gives an empty key.
  ASSERT_TRUE(analytics_sdk::ParseMessageParts(
      {"title=a=b", "body=", "from=F", "link=L", "data.k=1", "data.j=2", "data.k=3", "data.=e", "channel=c"}, m, error))
      << error;
  ASSERT_TRUE(m.notification);
  EXPECT_EQ(m.notification->title, "a=b") << "the first = splits";
  EXPECT_EQ(m.notification->body, "");
  ASSERT_TRUE(m.notification->android);
  EXPECT_EQ(m.notification->android->channelId, "c");
  EXPECT_EQ(m.from, "F");
  EXPECT_EQ(m.link, "L");
  using Data = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(m.data, (Data{{"k", "3"}, {"j", "2"}, {"", "e"}})) << "a repeated key keeps its place, with the last value";

  struct Case {
    std::vector<std::string> parts;
    bool notification, android;
  };
  // The same message object is reused, so a successful parse must clear what the one before left
  // in it. A body alone creates the notification; a channel alone creates the notification and its
  // Android part.
  for (const Case& c : {Case{{}, false, false}, Case{{"from=x", "data.a=b"}, false, false}, Case{{"body=x"}, true, false},
                        Case{{"channel=x"}, true, true}}) {
    ASSERT_TRUE(analytics_sdk::ParseMessageParts(c.parts, m, error));
    EXPECT_EQ(bool(m.notification), c.notification);
    EXPECT_EQ(m.notification && m.notification->android, c.android);
  }
  // The first parse had set a link; the last one had none and must have removed it.
  EXPECT_FALSE(m.link);
  // Refused in turn: a part without "=", an unknown key, a key in the wrong case, and data without
  // a dot and key.
  for (const char* bad : {"title", "colour=red", "Title=x", "data=x"})
    EXPECT_FALSE(analytics_sdk::ParseMessageParts({bad}, m, error)) << bad;
}

class SdkWords : public AnalyticsWords {
 protected:
  void SetUp() override {
    AnalyticsWords::SetUp();
    service_ = std::make_unique<analytics_sdk::Service>();
    // The console from the base set-up knows the words without a service, so a new one takes its
    // place.
    console_ = std::make_unique<console::Console>(*engine_, out_);
    analytics_sdk::AddAnalyticsWords(*console_, *service_);
  }
  // The words refer to the service, so the console goes first. Without this the derived class's
  // member would be destroyed before the base's console.
  void TearDown() override {
    console_.reset();
    service_.reset();
  }
  std::unique_ptr<analytics_sdk::Service> service_;
};

TEST_F(SdkWords, SteeringWordsRefuseWhatTheyCannotDo) {
  // Covers missing arguments, wrong case, a negative latency, a fractional error code, surplus
  // arguments and unquoted topics. The failure line repeats the whole command after its line
  // number.
  for (const char* line :
       {"sdk.deps", "sdk.deps maybe", "sdk.deps Available", "sdk.deps-latency", "sdk.deps-latency -1", "sdk.deps-latency soon",
        "sdk.task", "sdk.task subscribe", "sdk.task unsubscribe completed", "sdk.task subscribe finished",
        "sdk.task permission completed 3", "sdk.task subscribe failed x", "sdk.task subscribe failed 1.5", "sdk.autotoken",
        "sdk.autotoken maybe", "push", "push message title", "push message colour=red", "push token", "push token a b",
        "push later", "analytics.debug", "expect push.subscribed TestTopic", "expect push.listeners x",
        "expect push.permission-requests", "expect push.autotoken", "expect sdk.deps-checks 1 2"}) {
    int before = console_->failed();
    std::string out = Run(line);
    EXPECT_EQ(console_->failed(), before + 1) << line << ": " << out;
    EXPECT_NE(out.find("FAIL 1: " + std::string(line) + ": "), std::string::npos) << out;
  }
}

TEST_F(SdkWords, SteeringReachesTheService) {
  Run("sdk.deps permission");
  Run("sdk.deps-latency 0");
  auto check = analytics_sdk::App::CheckAndFixDependenciesAsync();
  // The check is answered on the worker, so the result is read after it has gone idle.
  service_->WaitIdle();
  EXPECT_EQ(check.Result(), analytics_sdk::DependencyStatus::Permission);
  EXPECT_TRUE(Holds("expect sdk.deps-checks 1"));
  // Makes the next subscription fail with two exceptions, error 9 and another one, hence the size
  // of 2 below.
  Run("sdk.task subscribe failed 9 other");
  auto sub = analytics_sdk::Messaging::SubscribeAsync("t");
  service_->WaitIdle();
  ASSERT_TRUE(sub.IsFaulted());
  EXPECT_EQ(sub.Exception()->Flatten().size(), 2u);
  // The failed outcome concerns the task; the service still lists the topic. Topics are
  // case-sensitive, so "T" is off.
  EXPECT_TRUE(Holds("expect push.subscribed \"t\" on"));
  EXPECT_TRUE(Holds("expect push.subscribed \"T\" off"));
  Run("sdk.autotoken off");
  EXPECT_TRUE(Holds("expect push.autotoken off"));
  EXPECT_FALSE(analytics_sdk::Messaging::TokenRegistrationOnInitEnabled());
  analytics_sdk::Messaging::RequestPermissionAsync();
  EXPECT_TRUE(Holds("expect push.permission-requests 1"));
  // The mark also restarts the counters for permission requests and dependency checks.
  Run("log.mark");
  EXPECT_TRUE(Holds("expect push.permission-requests 0"));
  EXPECT_TRUE(Holds("expect sdk.deps-checks 0"));

  std::vector<std::string> heard;
  // The handler captures a local by reference and is removed again before that local ends.
  auto id = analytics_sdk::Messaging::MessageReceived().Add(
      [&](const void*, const analytics_sdk::MessageReceivedEventArgs& e) { heard.push_back(e.message.from); });
  EXPECT_TRUE(Holds("expect push.listeners 1"));
  Run("push message from=x");
  EXPECT_EQ(heard, std::vector<std::string>{"x"}) << "delivered before the command returns";
  analytics_sdk::Messaging::MessageReceived().Remove(id);
  EXPECT_TRUE(Holds("expect push.listeners 0"));
}

}  // namespace
