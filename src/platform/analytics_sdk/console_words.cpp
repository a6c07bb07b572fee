#include "platform/analytics_sdk/console_words.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics_sdk/analytics.h"

namespace analytics_sdk {
namespace {

using console::Line;
using console::Outcome;

Outcome Usage(const std::string& usage) { return Outcome::Error("usage: expect " + usage); }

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

std::string Describe(const Event& e) {
  return Quoted(e.name) + (e.parameter ? " " + *e.parameter + " " + std::to_string(e.value) : "");
}

// Where "since the last mark" starts; shared by the handlers the console keeps.
struct Mark {
  size_t at = Analytics::Count();
  std::vector<Event> Since() const {
    std::vector<Event> all = Analytics::Logged();
    if (at >= all.size()) return {};
    return {all.begin() + std::ptrdiff_t(at), all.end()};
  }
};

}  // namespace

void AddAnalyticsWords(console::Console& console) {
  auto mark = std::make_shared<Mark>();
  console.AddMarkListener([mark] { mark->at = Analytics::Count(); });

  console.AddExpectation("analytics", [&console, mark](const Line& l) {
    double want = 0;
    if ((l.words.size() != 3 && l.words.size() != 5) ||
        (l.words.size() == 5 && (!console.ParseNumber(l.words[4], want) || want != std::floor(want))))
      return Usage("analytics \"NAME\" [PARAM V]");
    std::string last = "no event";
    for (const Event& e : mark->Since()) {
      last = Describe(e);
      if (e.name != l.words[2]) continue;
      if (l.words.size() == 3 || (e.parameter && *e.parameter == l.words[3] && double(e.value) == want))
        return Outcome::Pass();
    }
    std::string expected = Quoted(l.words[2]) + (l.words.size() == 5 ? " " + l.words[3] + " " + l.words[4] : "");
    return Outcome::Fail(expected, "last " + last);
  });

  console.AddExpectation("analytics.count", [&console, mark](const Line& l) {
    double want;
    if (l.words.size() != 3 || !console.ParseNumber(l.words[2], want)) return Usage("analytics.count N");
    size_t got = mark->Since().size();
    return double(got) == want ? Outcome::Pass() : Outcome::Fail(l.words[2], std::to_string(got));
  });

  // Names in that order among the events since the mark; other events may come between.
  console.AddExpectation("analytics.order", [mark](const Line& l) {
    if (l.words.size() < 3) return Usage("analytics.order \"A\" \"B\" ...");
    std::vector<Event> events = mark->Since();
    size_t at = 0;
    for (size_t k = 2; k < l.words.size(); ++k) {
      while (at < events.size() && events[at].name != l.words[k]) ++at;
      if (at == events.size()) {
        std::string got;
        for (const Event& e : events) got += (got.empty() ? "" : " ") + Quoted(e.name);
        return Outcome::Fail(Quoted(l.words[k]) + " after the events before it",
                             events.empty() ? "no event" : got);
      }
      ++at;
    }
    return Outcome::Pass();
  });
}

}  // namespace analytics_sdk
