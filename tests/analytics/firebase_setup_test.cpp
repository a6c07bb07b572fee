// FirebaseSetup: its start-up and messaging set-up, the bounded log, the task outcomes, the
// message lines, the token switch and the level events.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analytics_fixture.h"
#include "platform/analytics_sdk/analytics.h"

namespace {

using analytics_sdk::Analytics;
using analytics_sdk::DependencyStatus;
using analytics_sdk::Messaging;
using analytics_test::Lines;
using Strings = std::vector<std::string>;

// Drives FirebaseSetup against the simulated service and reads its output in two places: the
// developer log from a mark onwards, and the component's own text with its size bound. The
// component's start asks for a dependency check; a good answer registers the handlers, subscribes
// to the topic and asks for permission, and the outcomes of those two tasks are logged a frame
// later. Settings of the service or the component must therefore be made before the first frame
// runs. Tests of the log itself use a bare component on the stack and need no frames.
class FirebaseSetupTest : public analytics_test::Device {};

TEST_F(FirebaseSetupTest, StartUpSetsUpMessagingOnTheWorkerAndLogsTheCompletionsOnTheMainThread) {
  FirebaseSetup* setup = AddSetup();
  // This frame runs the start and waits for the worker, so the set-up is complete when it ends.
  // The task completions are handed to the main thread and run in the next frame, which is why one
  // line is logged here and three after that.
  Frames(1);
  EXPECT_TRUE(setup->IsSetUp());
  EXPECT_EQ(setup->app, analytics_sdk::App::DefaultInstance());
  EXPECT_EQ(Messaging::MessageReceived().Count(), 1u);
  EXPECT_EQ(Messaging::TokenReceived().Count(), 1u);
  EXPECT_TRUE(sdk().Subscribed("TestTopic"));
  EXPECT_EQ(sdk().PermissionRequests(), 1);
  EXPECT_EQ(LogLines(), Strings{"Push messaging initialised"}) << "the completions wait for the next frame";
  Frames(1);
  const Strings all{"Push messaging initialised", "Subscription to TestTopic completed",
                    "Notification permission request completed"};
  EXPECT_EQ(LogLines(), all);
  EXPECT_EQ(Lines(setup->LogText()), all);
  // Further frames must not start a second check.
  Frames(5);
  EXPECT_EQ(sdk().DependencyChecks(), 1) << "the check runs once";
}

TEST_F(FirebaseSetupTest, ADependencyProblemWritesOneErrorLineAndSetsUpNothing) {
  for (DependencyStatus status : {DependencyStatus::Missing, DependencyStatus::Disabled, DependencyStatus::Updating,
                                  DependencyStatus::Invalid, DependencyStatus::Permission, DependencyStatus::Other}) {
    SCOPED_TRACE(analytics_sdk::Name(status));
    // Set before the component is added, because its start reads the status in the first frame.
    sdk().SetDependencyStatus(status);
    // Two separate marks: the first moves the log position, the second restarts the service's
    // counters, so that the previous status leaves no trace in this round.
    Mark();
    sdk().Mark();
    FirebaseSetup* setup = AddSetup();
    Frames(3);
    // Read from the log directly because the level is needed and LogLines keeps the text alone.
    std::vector<engine::LogLine> lines = engine::Log::Since(logMark_);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_EQ(lines[0].text, "Could not resolve all analytics SDK dependencies: " + analytics_sdk::Name(status));
    EXPECT_FALSE(setup->IsSetUp());
    EXPECT_EQ(setup->app, nullptr);
    EXPECT_EQ(setup->LogText(), "");
    EXPECT_EQ(Messaging::MessageReceived().Count(), 0u);
    EXPECT_EQ(Messaging::TokenReceived().Count(), 0u);
    EXPECT_EQ(sdk().PermissionRequests(), 0);

    size_t before = Analytics::Count();
    Analytics::LogEvent("LevelComplete");
    setup->MyLevelEvent();
    // One event logged directly and five from MyLevelEvent make six; neither depends on the set-up
    // having succeeded.
    EXPECT_EQ(Analytics::Count(), before + 6) << "analytics events are still handed over";
    sdk().DeliverMessage({});
    EXPECT_EQ(setup->LogText(), "") << "no handler, no line";
    // Removed at the end of the round, so that one component at a time answers for the next
    // status. The frame after it lets the destruction take place.
    engine_->Destroy(setup->gameObject());
    Frames(1);
  }
}

TEST_F(FirebaseSetupTest, DestructionUnregistersTheHandlers) {
  FirebaseSetup* setup = StartedSetup();
  ASSERT_EQ(Messaging::MessageReceived().Count(), 1u);
  engine_->Destroy(setup->gameObject());
  Frames(1);
  EXPECT_EQ(Messaging::MessageReceived().Count(), 0u);
  EXPECT_EQ(Messaging::TokenReceived().Count(), 0u);
  // Leaves the start-up lines behind; after this, a message or a token that still reached a
  // handler would show up as a line.
  Mark();
  sdk().DeliverMessage({});
  sdk().DeliverToken("t");
  EXPECT_EQ(LogLines(), Strings{});
}

TEST_F(FirebaseSetupTest, GoneBeforeTheDependencyCheckAnswersSetsUpNothing) {
  // The check takes 25 frames. The component goes after two, and the 40 frames that follow, 0.8 s,
  // carry the test past the answer, which must then find nobody to set up.
  sdk().SetDependencyLatency(0.5);
  FirebaseSetup* setup = AddSetup();
  Frames(2);
  EXPECT_FALSE(setup->IsSetUp());
  engine_->Destroy(setup->gameObject());
  Frames(40);
  EXPECT_EQ(Messaging::MessageReceived().Count(), 0u);
  EXPECT_FALSE(sdk().Subscribed("TestTopic"));
  EXPECT_EQ(LogLines(), Strings{});
}

TEST_F(FirebaseSetupTest, TheDependencyCheckAnswersAfterItsLatency) {
  sdk().SetDependencyLatency(0.5);
  FirebaseSetup* setup = AddSetup();
  Frames(20);
  EXPECT_FALSE(setup->IsSetUp()) << "0.4 s in";
  // Together 30 frames, or 0.6 s, which is past the latency of 0.5 s.
  Frames(10);
  EXPECT_TRUE(setup->IsSetUp());
}

// --- the log and its bound ---------------------------------------------------------------

TEST_F(FirebaseSetupTest, TheLogKeepsAtMostItsBoundDroppingTheOldestLines) {
  constexpr size_t kMax = FirebaseSetup::kMaxLogSize;
  struct Case {
    const char* what;
    size_t first;  // length of the first entry, without its "\n"
    size_t second;
    std::string want;  // "both", "second" or "empty"
  };
  // The first entry is "a...a\n"; the second brings the log to first + 1 + second + 1 characters.
  for (const Case& c : {Case{"exactly the bound keeps both", 100, kMax - 102, "both"},
                        Case{"one over the bound drops the oldest", 100, kMax - 101, "second"},
                        Case{"an entry of exactly the bound stays alone", 5, kMax - 1, "second"},
                        Case{"an entry longer than the bound empties the log", 5, kMax, "empty"},
                        Case{"an empty entry is a line too", 0, 0, "both"}}) {
    SCOPED_TRACE(c.what);
    // Works without an engine object, since DebugLog needs neither a start nor the service.
    FirebaseSetup setup;
    const std::string first(c.first, 'a'), second(c.second, 'b');
    setup.DebugLog(first);
    setup.DebugLog(second);
    // The expected text is built from the same two strings, because the exact bytes matter and not
    // just the size.
    std::string want = c.want == "both" ? first + "\n" + second + "\n" : c.want == "second" ? second + "\n" : "";
    EXPECT_EQ(setup.LogText(), want);
    EXPECT_LE(setup.LogText().size(), kMax);
  }
}

TEST_F(FirebaseSetupTest, TrimmingDropsAsManyLinesAsItTakes) {
  FirebaseSetup setup;
  for (int i = 0; i < 10; ++i) setup.DebugLog(std::string(1000, char('0' + i)));  // 10010 characters
  // Whole lines of 1001 characters are dropped from the front. Two would leave 17009, still over
  // the bound, and the third brings it to 16008.
  setup.DebugLog(std::string(9000, 'z'));  // 19011: the first three must go, 16008 remain
  Strings lines = Lines(setup.LogText());
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(lines.front(), std::string(1000, '3'));
  EXPECT_EQ(lines.back(), std::string(9000, 'z'));
  EXPECT_EQ(setup.LogText().size(), 7 * 1001 + 9001u);
}

TEST_F(FirebaseSetupTest, EveryEntryGoesToTheDeveloperLogWhole) {
  FirebaseSetup setup;
  // Longer than the bound, so it empties the component's own text and takes the earlier "one" with
  // it. The developer log has no such bound and keeps both entries uncut.
  const std::string huge(20000, 'x');
  setup.DebugLog("one");
  setup.DebugLog(huge);
  EXPECT_EQ(LogLines(), (Strings{"one", huge}));
  EXPECT_EQ(setup.LogText(), "");
}

// --- task outcomes -----------------------------------------------------------------------

TEST_F(FirebaseSetupTest, TaskCompletionsAreLoggedByTheirOutcome) {
  using analytics_sdk::AggregateException;
  using analytics_sdk::ExceptionPtr;
  using analytics_sdk::MessagingException;
  // Wraps the first exception in an aggregate of its own and puts the rest beside it, so that the
  // logging has to flatten two levels to find them all. It needs at least one exception, as it
  // reads the first element unchecked.
  auto nested = [](std::vector<ExceptionPtr> inner) {
    std::vector<ExceptionPtr> outer{std::make_shared<AggregateException>(std::vector<ExceptionPtr>{inner[0]})};
    for (size_t i = 1; i < inner.size(); ++i) outer.push_back(inner[i]);
    return std::make_shared<AggregateException>(outer);
  };
  struct Case {
    const char* what;
    std::function<void(analytics_sdk::TaskSource&)> finish;
    bool result;
    Strings lines;
  };
  // The call returns true for a completed task alone. A running task logs nothing, and a failure
  // without inner exceptions logs just its heading line. For messaging errors a known code such as
  // 4 is printed by name with its standard text, while 99 has no name and appears as the number
  // with its own message.
  const std::vector<Case> cases{
      {"completed", [](auto& s) { s.SetResult(); }, true, {"Op completed"}},
      {"canceled", [](auto& s) { s.SetCanceled(); }, false, {"Op canceled."}},
      {"running", [](auto&) {}, false, {}},
      {"failed with nothing inside", [](auto& s) { s.SetException(nullptr); }, false, {"Op encounted an error."}},
      {"failed: messaging errors by name, others bare, in the flattened order",
       [&](auto& s) {
         s.SetException(nested({std::make_shared<MessagingException>(4), std::make_shared<analytics_sdk::Exception>("boom"),
                                std::make_shared<MessagingException>(99, "odd")}));
       },
       false,
       {"Op encounted an error.", "Error.InvalidTopicName: MessagingException: The topic name is invalid.",
        "Exception: boom", "Error.99: MessagingException: odd"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FirebaseSetup setup;
    analytics_sdk::TaskSource source;
    // The task is brought to its end before it is logged; for the running case this does nothing.
    c.finish(source);
    Mark();
    EXPECT_EQ(setup.LogTaskCompletion(source.task(), "Op"), c.result);
    EXPECT_EQ(LogLines(), c.lines);
  }
}

TEST_F(FirebaseSetupTest, FailedAndCanceledRequestsAreOnlyLogged) {
  // Both outcomes are queued before the component starts, since its requests go out in the first
  // frame. Code 7 becomes a messaging error and the empty entry a plain exception, which gives the
  // two lines below the subscription's heading.
  sdk().SetNextTask(analytics_sdk::TaskKind::Subscribe, {analytics_sdk::TaskOutcome::Failed, {7, std::nullopt}});
  sdk().SetNextTask(analytics_sdk::TaskKind::Permission, {analytics_sdk::TaskOutcome::Canceled, {}});
  FirebaseSetup* setup = StartedSetup();
  EXPECT_EQ(Lines(setup->LogText()),
            (Strings{"Push messaging initialised", "Subscription to TestTopic encounted an error.",
                     "Error.PermissionDenied: MessagingException: The user denied the permission.",
                     "Exception: The operation could not be carried out.", "Notification permission request canceled."}));
  // A failed request undoes nothing: the set-up stands and the message handler stays registered.
  EXPECT_TRUE(setup->IsSetUp());
  EXPECT_EQ(Messaging::MessageReceived().Count(), 1u) << "messages are still logged";
}

TEST_F(FirebaseSetupTest, ATopicTheServiceRefusesFailsTheSubscription) {
  FirebaseSetup* setup = AddSetup();
  // The start has not run yet, so it picks up this topic instead of the default one.
  setup->topic = "no spaces allowed";
  Frames(2);
  // Index 0 is the line about messaging being initialised, so the subscription's heading and its
  // error follow at 1 and 2.
  EXPECT_EQ(Lines(setup->LogText())[1], "Subscription to no spaces allowed encounted an error.");
  EXPECT_EQ(Lines(setup->LogText())[2], "Error.InvalidTopicName: MessagingException: The topic name is invalid.");
}

// --- messages and tokens -----------------------------------------------------------------

TEST_F(FirebaseSetupTest, AMessageIsLoggedLineByLineSkippingWhatItLacks) {
  using analytics_sdk::Message;
  using analytics_sdk::Notification;
  struct Case {
    const char* what;
    Message message;
    Strings lines;
  };
  // A notification prints its title and body even when they are empty, and the channel only if it
  // has Android parameters. The sender is a plain string, so empty means absent and is skipped.
  // The link is optional, so an empty one that is present still gets its line. The data heading
  // appears when there is at least one pair, even one with an empty key and value.
  const std::vector<Case> cases{
      {"bare", {}, {"Received a new message"}},
      {"everything",
       {Notification{"T", "B", analytics_sdk::AndroidNotificationParams{"C"}}, "F", "L", {{"k1", "v1"}, {"k2", "v2"}}},
       {"Received a new message", "title: T", "body: B", "android channel_id: C", "from: F", "link: L", "data:", "  k1: v1",
        "  k2: v2"}},
      {"a notification without Android parameters", {Notification{"T", "", std::nullopt}, "", std::nullopt, {}},
       {"Received a new message", "title: T", "body: "}},
      {"an empty sender is skipped, an empty link is not", {std::nullopt, "", "", {}}, {"Received a new message", "link: "}},
      {"data only", {std::nullopt, "", std::nullopt, {{"", ""}}}, {"Received a new message", "data:", "  : "}},
  };
  FirebaseSetup* setup = StartedSetup();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mark();
    // The handler runs within this call, so the lines are there without a further frame.
    sdk().DeliverMessage(c.message);
    EXPECT_EQ(LogLines(), c.lines);
  }
  EXPECT_NE(setup->LogText().find("  k2: v2\n"), std::string::npos);
}

TEST_F(FirebaseSetupTest, ATokenIsNotedWithoutItsValue) {
  FirebaseSetup* setup = StartedSetup();
  Mark();
  sdk().DeliverToken("secret-token-123");
  // The comparison covers the whole developer log since the mark, and the next check covers the
  // component's own text, so the value appears in neither.
  EXPECT_EQ(LogLines(), Strings{"Received a registration token"});
  EXPECT_EQ(setup->LogText().find("secret-token-123"), std::string::npos);
}

TEST_F(FirebaseSetupTest, MessagesWithOddContentStayWithinTheBoundAndOnTheirLines) {
  FirebaseSetup* setup = StartedSetup();
  analytics_sdk::Message many;
  // Values have 0 to 6 characters. 5000 such lines go far beyond the bound, so the log is trimmed
  // again and again during a single message.
  for (int i = 0; i < 5000; ++i) many.data.emplace_back("key" + std::to_string(i), std::string(i % 7, 'v'));
  // In turn: empty fields, a title that is longer than the bound by itself, line breaks and
  // control characters, bytes that are not valid UTF-8, and very many entries. The body with
  // control characters is given its length because it begins with a zero byte, which would
  // otherwise end it at once.
  const std::vector<analytics_sdk::Message> odd{
      {analytics_sdk::Notification{"", "", analytics_sdk::AndroidNotificationParams{""}}, "", "", {{"", ""}}},
      {analytics_sdk::Notification{std::string(100 * 1024, 'T'), "body", std::nullopt}, "", std::nullopt, {}},
      {analytics_sdk::Notification{"line\none\r\ntwo", std::string("\0\x01\x1b[31m\x7f", 7), std::nullopt}, "a\nb",
       std::nullopt, {{"k\n", "v\n"}}},
      {analytics_sdk::Notification{"\xff\xfe\xc3\x28 \xe2\x82", "\xed\xa0\x80", std::nullopt}, "\xc0\xaf", "\x80", {}},
      many,
  };
  for (const auto& m : odd) {
    Mark();
    sdk().DeliverMessage(m);
    EXPECT_LE(setup->LogText().size(), size_t(FirebaseSetup::kMaxLogSize));
    EXPECT_EQ(LogLines().front(), "Received a new message");
    // A line break inside a value would let a message forge log lines of its own and would upset
    // trimming by lines.
    for (const std::string& line : LogLines()) EXPECT_EQ(line.find_first_of("\r\n"), std::string::npos) << line;
  }
  // The last message's last entry is the log's last line, whole.
  EXPECT_EQ(Lines(setup->LogText()).back(), "  key4999: " + std::string(4999 % 7, 'v'));
  Mark();
  sdk().DeliverMessage(odd[2]);
  // Line breaks are written as a backslash and a letter, two visible characters each. Index 0 is
  // the heading and index 2 the body, so the sender stands at 3.
  EXPECT_EQ(LogLines()[1], "title: line\\none\\r\\ntwo");
  EXPECT_EQ(LogLines()[3], "from: a\\nb");
}

// --- the token switch and the level events -------------------------------------------------

TEST_F(FirebaseSetupTest, ToggleTokenOnInitFlipsTheSwitchAndSaysTheNewValue) {
  FirebaseSetup* setup = StartedSetup();
  for (bool start : {true, false}) {
    // The switch is static and outlives the component, so its starting value is set here and not
    // assumed.
    Messaging::SetTokenRegistrationOnInitEnabled(start);
    Mark();
    setup->ToggleTokenOnInit();
    EXPECT_EQ(Messaging::TokenRegistrationOnInitEnabled(), !start);
    setup->ToggleTokenOnInit();
    EXPECT_EQ(Messaging::TokenRegistrationOnInitEnabled(), start);
    // The line reports the value after the flip. Starting from true, the first call says "False"
    // and the second "True".
    std::string first = start ? "False" : "True", second = start ? "True" : "False";
    EXPECT_EQ(LogLines(), (Strings{"Automatic token registration at start: " + first,
                                   "Automatic token registration at start: " + second}));
  }
}

TEST_F(FirebaseSetupTest, MyLevelEventLogsFiveEventsWithANetworkAndThreeWithout) {
  FirebaseSetup* setup = StartedSetup();
  struct Case {
    engine::Reachability reach;
    Strings names;
  };
  // Either kind of network gives the full five events. Without one the first two are left out and
  // the sequence begins at MyLevel.
  for (const Case& c : {Case{engine::Reachability::ViaLocalAreaNetwork, {"level_start", "GameStart", "MyLevel", "GameStart", "level_start"}},
                        Case{engine::Reachability::ViaCarrierDataNetwork, {"level_start", "GameStart", "MyLevel", "GameStart", "level_start"}},
                        Case{engine::Reachability::NotReachable, {"MyLevel", "GameStart", "level_start"}}}) {
    engine_->app.reachability = c.reach;
    // The list of logged events also holds those from before the call, so the count taken here
    // tells how many to cut from its front.
    size_t before = Analytics::Count();
    setup->MyLevelEvent();
    std::vector<analytics_sdk::Event> events = Analytics::Logged();
    events.erase(events.begin(), events.begin() + std::ptrdiff_t(before));
    Strings names;
    for (const auto& e : events) {
      names.push_back(e.name);
      if (e.name == "MyLevel") {
        EXPECT_EQ(e.parameter, "LevelTest1");
        EXPECT_EQ(e.value, 1);
      } else {
        // The other events must carry no parameter at all, which differs from an empty one.
        EXPECT_FALSE(e.parameter) << e.name;
      }
    }
    EXPECT_EQ(names, c.names);
  }
}

}  // namespace
