/*
 * Turns console lines into calls on Analytics, Messaging and Service, and compares their state
 * with what a script expects. Commands steer the service or deliver pushes, and expectations
 * answer pass, fail or usage error. Event expectations look only at events after a shared mark,
 * while the service keeps its own mark for its counters. The handlers hold the console and the
 * service by reference, so both must outlive any call to them.
 */
#include "platform/analytics_sdk/console_words.h"

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics_sdk/analytics.h"

namespace analytics_sdk {
namespace {

using console::Line;
using console::Outcome;

Outcome Usage(const std::string& usage) { return Outcome::Error("usage: expect " + usage); }

// Escapes newlines, quotes and backslashes, so a name stays on one line of a failure report and
// its end is clear: a"b becomes "a\"b".
std::string Quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n') out += "\\n";
    else if (c == '"') out += "\\\"";
    else if (c == '\\') out += "\\\\";
    else out += c;
  }
  return out + "\"";
}

// An event level_up with parameter level and value 3 reads "level_up" level 3, the same form the
// expectation builds for its expected side.
std::string Describe(const Event& e) {
  return Quoted(e.name) + (e.parameter ? " " + *e.parameter + " " + std::to_string(e.value) : "");
}

// Where "since the last mark" starts; shared by the handlers the console keeps.
struct Mark {
  // An index into the event list, not a copy of it. It stays valid because events are only ever
  // appended.
  size_t at = Analytics::Count();
  std::vector<Event> Since() const {
    std::vector<Event> all = Analytics::Logged();
    // With no event after the mark the result is empty; going on with a larger index would form an
    // iterator past the end.
    if (at >= all.size()) return {};
    return {all.begin() + std::ptrdiff_t(at), all.end()};
  }
};

Outcome Compare(bool holds, const std::string& expected, const std::string& got) {
  return holds ? Outcome::Pass() : Outcome::Fail(expected, got);
}

std::string OnOff(bool on) { return on ? "on" : "off"; }

// Accepts 3 and -2 but not 3.5. Callers that need a range check it themselves.
bool WholeNumber(const console::Console& console, const std::string& word, double& out) {
  return console.ParseNumber(word, out) && out == std::floor(out);
}

void AddSdkCommands(console::Console& console, Service& service) {
  // In a command, words[0] is the command itself and its arguments start at words[1].
  console.AddCommand("sdk.deps", [&service](const Line& l) {
    std::optional<DependencyStatus> status;
    // The size test comes first, so words[1] is read only when it exists; the assignment inside
    // the condition keeps the parsed status for the call below.
    if (l.words.size() != 2 || !(status = ParseDependencyStatus(l.words[1])))
      return Outcome::Error("usage: sdk.deps available|missing|disabled|updating|invalid|permission|other");
    service.SetDependencyStatus(*status);
    return Outcome::Done();
  });
  console.AddCommand("sdk.deps-latency", [&console, &service](const Line& l) {
    double seconds;
    if (l.words.size() != 2 || !console.ParseNumber(l.words[1], seconds) || seconds < 0)
      return Outcome::Error("usage: sdk.deps-latency S (seconds, 0 or more)");
    service.SetDependencyLatency(seconds);
    return Outcome::Done();
  });
  // "sdk.task subscribe failed 5 other" gives a Failed plan with the codes {5, none}. The plan is
  // handed over only after every word has parsed, so a bad line leaves the service unchanged.
  console.AddCommand("sdk.task", [&console, &service](const Line& l) {
    const char* usage = "usage: sdk.task subscribe|permission completed|canceled|failed [CODE ...] (CODE: a number or other)";
    if (l.words.size() < 3) return Outcome::Error(usage);
    TaskKind kind;
    if (l.words[1] == "subscribe") kind = TaskKind::Subscribe;
    else if (l.words[1] == "permission") kind = TaskKind::Permission;
    else return Outcome::Error(usage);
    TaskPlan plan;
    if (l.words[2] == "completed") plan.outcome = TaskOutcome::Completed;
    else if (l.words[2] == "canceled") plan.outcome = TaskOutcome::Canceled;
    else if (l.words[2] == "failed") plan.outcome = TaskOutcome::Failed;
    else return Outcome::Error(usage);
    if (plan.outcome != TaskOutcome::Failed && l.words.size() > 3)
      return Outcome::Error("only a failed task carries error codes");
    for (size_t i = 3; i < l.words.size(); ++i) {
      double code;
      // The word "other" becomes an empty code, which the service turns into a plain Exception
      // instead of a MessagingException. The bound of 1e9 keeps the conversion from double to int
      // in range.
      if (l.words[i] == "other") plan.errorCodes.push_back(std::nullopt);
      else if (WholeNumber(console, l.words[i], code) && std::fabs(code) < 1e9) plan.errorCodes.push_back(int(code));
      else return Outcome::Error("bad error code " + l.words[i] + " (a number or other)");
    }
    service.SetNextTask(kind, std::move(plan));
    return Outcome::Done();
  });
  console.AddCommand("sdk.autotoken", [](const Line& l) {
    bool on;
    if (l.words.size() != 2 || !console::Console::ParseBool(l.words[1], on)) return Outcome::Error("usage: sdk.autotoken on|off");
    Messaging::SetTokenRegistrationOnInitEnabled(on);
    return Outcome::Done();
  });
  console.AddCommand("push", [&service](const Line& l) {
    if (l.words.size() >= 2 && l.words[1] == "message") {
      Message message;
      std::string error;
      // Only the words after "push message" are parts. With none of them an empty message is
      // delivered, which is not an error.
      if (!ParseMessageParts({l.words.begin() + 2, l.words.end()}, message, error)) return Outcome::Error(error);
      service.DeliverMessage(std::move(message));
      return Outcome::Done();
    }
    if (l.words.size() == 3 && l.words[1] == "token") {
      service.DeliverToken(l.words[2]);
      return Outcome::Done();
    }
    return Outcome::Error("usage: push message [title=T] [body=B] [channel=C] [from=F] [link=L] [data.KEY=VALUE ...] | push token TOKEN");
  });
}

void AddSdkExpectations(console::Console& console, Service& service) {
  // In an expectation, words[1] is its kind and the arguments start at words[2], one place later
  // than in a command.
  console.AddExpectation("push.subscribed", [&service](const Line& l) {
    bool want;
    if (l.words.size() != 4 || !console::Console::ParseBool(l.words[3], want))
      return Usage("push.subscribed \"TOPIC\" on|off");
    bool got = service.Subscribed(l.words[2]);
    return Compare(got == want, OnOff(want), OnOff(got));
  });
  console.AddExpectation("push.autotoken", [](const Line& l) {
    bool want;
    if (l.words.size() != 3 || !console::Console::ParseBool(l.words[2], want)) return Usage("push.autotoken on|off");
    bool got = Messaging::TokenRegistrationOnInitEnabled();
    return Compare(got == want, OnOff(want), OnOff(got));
  });
  // Registers one numeric expectation per kind. The handler copies kind and read, since it runs
  // long after these parameters are gone.
  auto count = [&console](const std::string& kind, std::function<int()> read) {
    console.AddExpectation(kind, [&console, kind, read](const Line& l) {
      double want;
      if (l.words.size() != 3 || !WholeNumber(console, l.words[2], want)) return Usage(kind + " N");
      int got = read();
      return Compare(double(got) == want, l.words[2], std::to_string(got));
    });
  };
  // The two listener counts are the handlers registered right now and a mark does not reset them;
  // the two service counts below start again at each mark.
  count("push.listeners", [] { return int(Messaging::MessageReceived().Count()); });
  count("push.token-listeners", [] { return int(Messaging::TokenReceived().Count()); });
  count("push.permission-requests", [&service] { return service.PermissionRequests(); });
  count("sdk.deps-checks", [&service] { return service.DependencyChecks(); });
  console.AddMarkListener([&service] { service.Mark(); });
  console.AddInFlight("analytics SDK tasks", [&service] { return size_t(service.InFlight()); });
}

}  // namespace

void PrintEventsToStdout(bool on) {
  // An empty function is what switches the view off.
  if (!on) return Analytics::SetDebugView({});
  Analytics::SetDebugView([](const std::string& line) {
    // Line and newline go out in one write, and the flush makes each event show at once even when
    // standard output is a buffered pipe.
    std::fputs((line + "\n").c_str(), stdout);
    std::fflush(stdout);
  });
}

// Starts from an empty message and stops at the first bad part, so after a false return the
// message may be partly filled and should not be used.
bool ParseMessageParts(const std::vector<std::string>& parts, Message& message, std::string& error) {
  message = {};
  // Creates the notification on the first title, body or channel and reuses it afterwards. A
  // message with only from, link or data parts therefore has no notification at all.
  auto notification = [&]() -> Notification& {
    if (!message.notification) message.notification.emplace();
    return *message.notification;
  };
  for (const std::string& part : parts) {
    // Splits at the first '=', so a value may contain more of them: "link=a=b" gives the name link
    // and the value a=b.
    size_t eq = part.find('=');
    if (eq == std::string::npos) return error = "bad message part " + part + " (NAME=VALUE)", false;
    std::string name = part.substr(0, eq), value = part.substr(eq + 1);
    if (name == "title") notification().title = value;
    else if (name == "body") notification().body = value;
    else if (name == "channel") notification().android = AndroidNotificationParams{value};
    else if (name == "from") message.from = value;
    else if (name == "link") message.link = value;
    else if (name.rfind("data.", 0) == 0) {
      // Drops the five characters of "data.", leaving the key.
      std::string key = name.substr(5);
      bool replaced = false;
      // A repeated key keeps its first place and takes the last value: data.a=1 data.b=2 data.a=3
      // ends as a=3, b=2.
      for (auto& [k, v] : message.data)
        if (k == key) v = value, replaced = true;
      if (!replaced) message.data.emplace_back(key, value);
    } else {
      return error = "unknown message part " + name + " (title, body, channel, from, link, data.KEY)", false;
    }
  }
  return true;
}

void AddAnalyticsWords(console::Console& console, Service& service) {
  AddAnalyticsWords(console);
  AddSdkCommands(console, service);
  AddSdkExpectations(console, service);
}

void AddAnalyticsWords(console::Console& console) {
  // Shared by the mark listener and the three expectations, so it lives as long as any of them. It
  // starts at the current count, which leaves out events logged before the words were added.
  auto mark = std::make_shared<Mark>();
  console.AddMarkListener([mark] { mark->at = Analytics::Count(); });

  console.AddExpectation("analytics", [&console, mark](const Line& l) {
    double want = 0;
    // Three words check the name alone, five also check parameter and value; four would be a
    // parameter without its value.
    if ((l.words.size() != 3 && l.words.size() != 5) ||
        (l.words.size() == 5 && (!console.ParseNumber(l.words[4], want) || want != std::floor(want))))
      return Usage("analytics \"NAME\" [PARAM V]");
    std::string last = "no event";
    for (const Event& e : mark->Since()) {
      // Updated before the name is tested, so a failure reports the latest event of any name since
      // the mark.
      last = Describe(e);
      if (e.name != l.words[2]) continue;
      // In the five-word form an event without a parameter cannot match, even when V is 0, the
      // default value.
      if (l.words.size() == 3 || (e.parameter && *e.parameter == l.words[3] && double(e.value) == want))
        return Outcome::Pass();
    }
    std::string expected = Quoted(l.words[2]) + (l.words.size() == 5 ? " " + l.words[3] + " " + l.words[4] : "");
    return Outcome::Fail(expected, "last " + last);
  });

  console.AddExpectation("analytics.count", [&console, mark](const Line& l) {
    // A fraction such as 2.5 is accepted as a number and then simply fails, since a count cannot
    // equal it.
    double want;
    if (l.words.size() != 3 || !console.ParseNumber(l.words[2], want)) return Usage("analytics.count N");
    size_t got = mark->Since().size();
    return double(got) == want ? Outcome::Pass() : Outcome::Fail(l.words[2], std::to_string(got));
  });

  // Names in that order among the events since the mark; other events may come between.
  console.AddExpectation("analytics.order", [mark](const Line& l) {
    if (l.words.size() < 3) return Usage("analytics.order \"A\" \"B\" ...");
    std::vector<Event> events = mark->Since();
    // One forward pass over the events, never going back. For events A X B, the names "A" "B"
    // match at 0 and 2 and pass; "B" "A" fails, because after B no event is left.
    size_t at = 0;
    for (size_t k = 2; k < l.words.size(); ++k) {
      while (at < events.size() && events[at].name != l.words[k]) ++at;
      if (at == events.size()) {
        std::string got;
        for (const Event& e : events) {
          if (!got.empty()) got += ' ';
          got += Quoted(e.name);
        }
        return Outcome::Fail(Quoted(l.words[k]) + " after the events before it",
                             events.empty() ? "no event" : got);
      }
      // Steps past the matched event, so "A" "A" needs two separate events.
      ++at;
    }
    return Outcome::Pass();
  });

  console.AddCommand("analytics.debug", [](const Line& l) {
    bool on;
    if (l.words.size() != 2 || !console::Console::ParseBool(l.words[1], on)) return Outcome::Error("usage: analytics.debug on|off");
    PrintEventsToStdout(on);
    return Outcome::Done();
  });
}

}  // namespace analytics_sdk
