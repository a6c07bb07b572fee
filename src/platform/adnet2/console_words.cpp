/*
 * Turns console lines into Simulator calls and compares the simulator's state with what a script
 * expects. One Words object registers a single "adnet2" command, which looks up the second word in
 * its own table, and one console expectation for each query. Handlers check the word count before
 * they index or parse, so a malformed line yields a usage error and leaves the simulator
 * untouched. The closures given to the console share ownership of Words, which has no other
 * lasting owner.
 */
#include "platform/adnet2/console_words.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace adnet2 {
namespace {

using console::Line;
using console::Outcome;

Outcome Usage(const std::string& usage) { return Outcome::Error("usage: " + usage); }

// Passes the simulator's own reason through, so a refused click or completion reads differently
// from a usage error.
Outcome FromResult(const Result& result) { return result ? Outcome::Done() : Outcome::Error(result.message); }

Outcome Compare(bool holds, const std::string& expected, const std::string& got) {
  return holds ? Outcome::Pass() : Outcome::Fail(expected, got);
}

std::optional<ShowCompletionState> ParseCompletion(const std::string& word) {
  if (word == "completed") return ShowCompletionState::Completed;
  if (word == "skipped") return ShowCompletionState::Skipped;
  if (word == "unknown") return ShowCompletionState::Unknown;
  return std::nullopt;
}

// None leaves the switch by break and shares the final return, which also gives a value outside
// the enum a word.
const char* Word(BannerState state) {
  switch (state) {
    case BannerState::Visible: return "visible";
    case BannerState::Hidden: return "hidden";
    case BannerState::None: break;
  }
  return "none";
}

// Holds references to the console and the simulator, so both must outlive any call of the
// registered closures.
class Words : public std::enable_shared_from_this<Words> {
 public:
  Words(console::Console& console, Simulator& sim) : console_(console), sim_(sim) {}

  void Add() {
    // Needs an existing shared_ptr owner, so Add cannot be called from the constructor or on a
    // Words object on the stack.
    auto self = shared_from_this();
    AddCommands();
    // For "adnet2 fill a off", words[1] is "fill" and picks the handler; the handler gets the
    // whole line, so its arguments start at words[2].
    console_.AddCommand("adnet2", [this, self](const Line& l) {
      if (l.words.size() < 2) return Outcome::Error("adnet2 what?");
      auto it = commands_.find(l.words[1]);
      if (it == commands_.end()) return Outcome::Error("unknown adnet2 command " + l.words[1]);
      return it->second(l);
    });
    AddExpectations(self);
    console_.AddMarkListener([this, self] { sim_.Mark(); });
    // Lets the console see how many answers are still pending, so a script can wait for them
    // before it checks results.
    console_.AddInFlight("secondary ad loads and callbacks", [this, self] { return sim_.InFlight(); });
  }

 private:
  using Handler = std::function<Outcome(const Line&)>;

  // The order matters: n is read only once ParseNumber has succeeded. "2" is accepted, while "-1"
  // is refused before WholeInt is asked.
  bool Count(const std::string& word, int& out) const {
    double n;
    return console_.ParseNumber(word, n) && n >= 0 && console::Console::WholeInt(n, out);
  }

  // These handlers capture a bare this: they are stored inside Words, so a shared pointer here
  // would form a cycle and the object would never be freed.
  void AddCommands() {
    commands_["init"] = [this](const Line& l) {
      const char* usage = "adnet2 init ok|fail [\"MESSAGE\"]";
      if (l.words.size() < 3 || l.words.size() > 4) return Usage(usage);
      // A message after "ok" does not match here and falls through to the usage error below.
      if (l.words[2] == "ok" && l.words.size() == 3) {
        sim_.SetInit(true);
        return Outcome::Done();
      }
      if (l.words[2] != "fail") return Usage(usage);
      sim_.SetInit(false, l.words.size() == 4 ? l.words[3] : "Initialization failed.");
      return Outcome::Done();
    };
    commands_["fill"] = [this](const Line& l) {
      bool on;
      if (l.words.size() != 4 || !console::Console::ParseBool(l.words[3], on))
        return Usage("adnet2 fill PLACEMENT|* on|off");
      sim_.SetFill(l.words[2], on);
      return Outcome::Done();
    };
    commands_["latency"] = [this](const Line& l) {
      double s;
      if (l.words.size() != 3 || !console_.ParseNumber(l.words[2], s) || s < 0) return Usage("adnet2 latency S");
      sim_.SetLatency(s);
      return Outcome::Done();
    };
    commands_["thread"] = [this](const Line& l) {
      if (l.words.size() != 3 || (l.words[2] != "main" && l.words[2] != "worker"))
        return Usage("adnet2 thread main|worker");
      sim_.SetThread(l.words[2] == "main" ? Delivery::Main : Delivery::Worker);
      return Outcome::Done();
    };
    commands_["complete"] = [this](const Line& l) {
      // A wrong word count and an unknown state both end as an empty optional, so one test covers
      // them.
      auto state = l.words.size() == 3 ? ParseCompletion(l.words[2]) : std::nullopt;
      if (!state) return Usage("adnet2 complete completed|skipped|unknown");
      return FromResult(sim_.Complete(*state));
    };
    commands_["click"] = [this](const Line& l) {
      if (l.words.size() != 2) return Usage("adnet2 click");
      return FromResult(sim_.Click());
    };
  }

  void AddExpectations(const std::shared_ptr<Words>& self) {
    console_.AddExpectation("adnet2.init", [this, self](const Line& l) {
      const char* usage = "adnet2.init \"GAMEID\" on|off | adnet2.init none";
      std::optional<InitRecord> got = sim_.Init();
      // Built in the same form as the wanted text below, such as "42" on with the id in quotes, so
      // a failure shows both sides alike.
      std::string seen = got ? "\"" + got->gameId + "\" " + (got->testMode ? "on" : "off") : "none";
      // The word count keeps this apart from a game id spelled none, which needs a fourth word:
      // expect adnet2.init "none" on.
      if (l.words.size() == 3 && l.words[2] == "none") return Compare(!got, "none", seen);
      bool test;
      if (l.words.size() != 4 || !console::Console::ParseBool(l.words[3], test)) return Usage(usage);
      std::string want = "\"" + l.words[2] + "\" " + (test ? "on" : "off");
      return Compare(got && got->gameId == l.words[2] && got->testMode == test, want, seen);
    });
    const std::pair<const char*, int (Simulator::*)(std::string_view) const> counts[] = {
        {"adnet2.loads", &Simulator::Loads},
        {"adnet2.shows", &Simulator::Shows},
    };
    for (const auto& [word, query] : counts) {
      // The word and the member pointer are copied into the closure because the table is a local
      // array, gone when this function returns. In "expect adnet2.loads a 2", words[2] is the
      // placement and words[3] the count; "*" as placement asks for the total.
      console_.AddExpectation(word, [this, self, word = std::string(word), query = query](const Line& l) {
        int want;
        if (l.words.size() != 4 || !Count(l.words[3], want)) return Usage(word + " PLACEMENT N");
        int got = (sim_.*query)(l.words[2]);
        return Compare(got == want, std::to_string(want), std::to_string(got));
      });
    }
    console_.AddExpectation("adnet2.showing", [this, self](const Line& l) {
      if (l.words.size() != 3) return Usage("adnet2.showing PLACEMENT|none");
      std::string got = sim_.Showing().value_or("none");
      return Compare(got == l.words[2], l.words[2], got);
    });
    console_.AddExpectation("adnet2.banner", [this, self](const Line& l) {
      if (l.words.size() != 3 || (l.words[2] != "visible" && l.words[2] != "hidden" && l.words[2] != "none"))
        return Usage("adnet2.banner visible|hidden|none");
      // Held as a std::string so that the comparison below is of text, not of pointers.
      std::string got = Word(sim_.Banner());
      return Compare(got == l.words[2], l.words[2], got);
    });
  }

  console::Console& console_;
  Simulator& sim_;
  std::map<std::string, Handler> commands_;
};

}  // namespace

void AddAdnet2Words(console::Console& console, Simulator& simulator) {
  // The temporary pointer ends with this statement; the copies captured during Add keep the object
  // alive from then on.
  std::make_shared<Words>(console, simulator)->Add();
}

}  // namespace adnet2
