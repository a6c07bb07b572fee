/*
 * Gives the console its words for driving and checking the simulated ad network. The single
 * command adnet looks up its second word in commands_, while each expectation is registered with
 * the console under its own name. Handlers check the word count and parse the arguments before
 * they change the simulator, so a malformed line leaves it as it was. Commands answer done or an
 * error; expectations answer pass, or fail with the wanted and the seen value.
 */
#include "platform/adnet/console_words.h"

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/adnet/words.h"

namespace adnet {
namespace {

using console::Line;
using console::Outcome;

Outcome Usage(const std::string& usage) { return Outcome::Error("usage: " + usage); }

// A refusal by the simulator becomes a command error that carries the simulator's own message.
Outcome FromResult(const Result& result) { return result ? Outcome::Done() : Outcome::Error(result.message); }

// The two texts are used only on failure; the verdict comes from the caller's test, which may be
// looser than comparing the texts.
Outcome Compare(bool holds, const std::string& expected, const std::string& got) {
  return holds ? Outcome::Pass() : Outcome::Fail(expected, got);
}

std::string Num(int n) { return std::to_string(n); }

// Holds the command table and references to the console and simulator, both of which must outlive
// the handlers registered here. It has to be owned by a shared_ptr before Add runs, because Add
// calls shared_from_this.
class Words : public std::enable_shared_from_this<Words> {
 public:
  Words(console::Console& console, Simulator& sim) : console_(console), sim_(sim) {}

  // Every handler given to the console keeps these words alive.
  void Add() {
    auto self = shared_from_this();
    AddCommands();
    console_.AddCommand("adnet", [this, self](const Line& l) {
      if (l.words.size() < 2) return Outcome::Error("adnet what?");
      // Word 0 is adnet itself and word 1 picks the handler, so a handler's own arguments start at
      // index 2.
      auto it = commands_.find(l.words[1]);
      if (it == commands_.end()) return Outcome::Error("unknown adnet command " + l.words[1]);
      return it->second(l);
    });
    AddExpectations(self);
    // Passes the console's mark on to the simulator, from which point requests.order counts its
    // loads.
    console_.AddMarkListener([this, self] { sim_.Mark(); });
    console_.AddInFlight("ad loads and callbacks", [this, self] { return sim_.InFlight(); });
  }

 private:
  using Handler = std::function<Outcome(const Line&)>;

  // Zero is accepted and a negative number is refused. The sign is tested only after a successful
  // parse, so out is not read unset.
  bool Seconds(const std::string& word, double& out) const { return console_.ParseNumber(word, out) && out >= 0; }
  // The word is parsed as a double first and must then pass WholeInt, so a count needs both steps
  // to succeed.
  bool Count(const std::string& word, int& out) const {
    double n;
    return console_.ParseNumber(word, n) && console::Console::WholeInt(n, out);
  }

  // These handlers capture only this. They are stored in commands_, so a shared pointer to the
  // object in them would form a cycle and it would never be freed; the adnet lambda in the console
  // holds that pointer for them.
  void AddCommands() {
    commands_["init-latency"] = [this](const Line& l) {
      double s;
      if (l.words.size() != 3 || !Seconds(l.words[2], s)) return Usage("adnet init-latency S");
      sim_.SetInitLatency(s);
      return Outcome::Done();
    };
    commands_["adapters"] = [this](const Line& l) {
      if (l.words.size() < 3) return Usage("adnet adapters A ... (NAME:ready|notready[:DESCRIPTION])");
      // The list is built in full before it is handed over, so one bad entry rejects the whole
      // line and the adapters set earlier stay.
      std::vector<AdapterStatus> adapters;
      for (size_t i = 2; i < l.words.size(); ++i) {
        auto adapter = ParseAdapter(l.words[i]);
        if (!adapter) return Outcome::Error("bad adapter " + l.words[i] + " (NAME:ready|notready[:DESCRIPTION])");
        adapters.push_back(*adapter);
      }
      sim_.SetAdapters(std::move(adapters));
      return Outcome::Done();
    };
    commands_["fill"] = [this](const Line& l) {
      bool on;
      // The null form is tested before the on|off parse because it has the same length as a plain
      // on or off line. It takes no error text: a fifth word sends the line to the checks below.
      if (l.words.size() == 4 && l.words[3] == "null") {
        sim_.SetFillNull(l.words[2]);
        return Outcome::Done();
      }
      if (l.words.size() < 4 || l.words.size() > 5 || !console::Console::ParseBool(l.words[3], on))
        return Usage("adnet fill UNIT|* on|off [\"ERROR\"] | adnet fill UNIT|* null");
      std::optional<std::string> error;
      // With four words the error stays unset, which differs from giving an empty text. In adnet
      // fill * off "No ad" the unit is word 2, the switch word 3 and the error word 4.
      if (l.words.size() == 5) error = l.words[4];
      sim_.SetFill(l.words[2], on, error);
      return Outcome::Done();
    };
    commands_["latency"] = [this](const Line& l) {
      double s;
      if (l.words.size() != 3 || !Seconds(l.words[2], s)) return Usage("adnet latency S");
      sim_.SetLatency(s);
      return Outcome::Done();
    };
    commands_["thread"] = [this](const Line& l) {
      // The length is tested before indexing, so a short line and an unknown word both end as
      // nullopt and share the usage answer.
      std::optional<Delivery> where = l.words.size() == 3 ? ParseDelivery(l.words[2]) : std::nullopt;
      if (!where) return Usage("adnet thread main|worker");
      sim_.SetThread(*where);
      return Outcome::Done();
    };
    // These events take no argument and act on the simulator as a whole, so one loop can register
    // them through member pointers. A new one of this shape needs only a row here.
    const std::pair<const char*, Result (Simulator::*)()> userEvents[] = {
        {"impression", &Simulator::Impression},
        {"click", &Simulator::Click},
        {"close", &Simulator::Close},
        {"reward", &Simulator::EarnReward},
    };
    for (const auto& [word, call] : userEvents) {
      // The word and the member pointer are copied into the lambda, because the table is gone once
      // this function returns. A std::string copy also lets the usage text be joined with +.
      commands_[word] = [this, word = std::string(word), call = call](const Line& l) {
        if (l.words.size() != 2) return Usage("adnet " + word);
        return FromResult((sim_.*call)());
      };
    }
    commands_["fail-show"] = [this](const Line& l) {
      if (l.words.size() != 3) return Usage("adnet fail-show \"ERROR\"");
      return FromResult(sim_.FailShow(l.words[2]));
    };
    commands_["paid"] = [this](const Line& l) {
      double v;
      // The value must be whole, since it is passed on as an int64_t: 2500 equals its floor and
      // goes through, while 1.5 has floor 1 and gets the usage answer.
      if (l.words.size() != 4 || !console_.ParseNumber(l.words[2], v) || v != std::floor(v))
        return Usage("adnet paid V CURRENCY");
      return FromResult(sim_.Paid(int64_t(v), l.words[3]));
    };
    // The same scheme as the user events, but each call also takes the banner's unit, so these
    // lines have three words.
    const std::pair<const char*, Result (Simulator::*)(std::string_view)> bannerEvents[] = {
        {"banner-load", &Simulator::BannerLoad},
        {"banner-click", &Simulator::BannerClick},
        {"banner-close", &Simulator::BannerClose},
    };
    for (const auto& [word, call] : bannerEvents) {
      commands_[word] = [this, word = std::string(word), call = call](const Line& l) {
        if (l.words.size() != 3) return Usage("adnet " + word + " UNIT");
        return FromResult((sim_.*call)(l.words[2]));
      };
    }
    commands_["banner-fail"] = [this](const Line& l) {
      if (l.words.size() != 4) return Usage("adnet banner-fail UNIT \"ERROR\"");
      return FromResult(sim_.BannerFail(l.words[2], l.words[3]));
    };
    commands_["consent"] = [this](const Line& l) {
      const char* usage = "adnet consent required|obtained|not-required|unknown [form on|off]";
      // Four words are refused because form needs its on or off after it.
      if (l.words.size() != 3 && l.words.size() != 5) return Usage(usage);
      auto status = ParseConsentStatus(l.words[2]);
      if (!status) return Usage(usage);
      // Stays empty when the line does not mention the form, which lets SetConsent tell that case
      // from an explicit off.
      std::optional<bool> form;
      if (l.words.size() == 5) {
        bool on;
        if (l.words[3] != "form" || !console::Console::ParseBool(l.words[4], on)) return Usage(usage);
        form = on;
      }
      sim_.SetConsent(*status, form);
      return Outcome::Done();
    };
    commands_["consent-error"] = [this](const Line& l) {
      if (l.words.size() != 3) return Usage("adnet consent-error \"ERROR\"");
      sim_.SetConsentError(l.words[2]);
      return Outcome::Done();
    };
    commands_["form-error"] = [this](const Line& l) {
      if (l.words.size() != 3) return Usage("adnet form-error \"ERROR\"");
      sim_.SetFormError(l.words[2]);
      return Outcome::Done();
    };
    commands_["dismiss"] = [this](const Line& l) {
      auto status = l.words.size() == 3 ? ParseConsentStatus(l.words[2]) : std::nullopt;
      if (!status) return Usage("adnet dismiss required|obtained|not-required|unknown");
      return FromResult(sim_.Dismiss(*status));
    };
  }

  // Expectations are stored in the console, not in this object, so they can hold self without a
  // cycle. Word 1 is the expectation's name: in expect adnet.shown U 2 the unit is word 2 and the
  // count word 3, four words in all.
  void AddExpectations(const std::shared_ptr<Words>& self) {
    // expect adnet.requests|shown|destroyed UNIT N
    const std::pair<const char*, int (Simulator::*)(std::string_view) const> counts[] = {
        {"adnet.requests", &Simulator::Requests},
        {"adnet.shown", &Simulator::Shown},
        {"adnet.destroyed", &Simulator::Destroyed},
    };
    for (const auto& [word, query] : counts) {
      console_.AddExpectation(word, [this, self, word = std::string(word), query = query](const Line& l) {
        int want;
        if (l.words.size() != 4 || !Count(l.words[3], want)) return Usage(word + " UNIT N");
        int got = (sim_.*query)(l.words[2]);
        return Compare(got == want, Num(want), Num(got));
      });
    }
    console_.AddExpectation("adnet.showing", [this, self](const Line& l) {
      // The word none is a value to ask for like the others, so a script can check that no
      // full-screen ad is up.
      auto want = l.words.size() == 3 ? ParseShowing(l.words[2]) : std::nullopt;
      if (!want) return Usage("adnet.showing none|interstitial|rewarded|rewarded-interstitial|app-open");
      FullScreenFormat got = sim_.Showing();
      return Compare(got == *want, std::string(Word(*want)), std::string(Word(got)));
    });
    console_.AddExpectation("adnet.forms", [this, self](const Line& l) {
      int want;
      if (l.words.size() != 3 || !Count(l.words[2], want)) return Usage("adnet.forms N");
      return Compare(sim_.Forms() == want, Num(want), Num(sim_.Forms()));
    });
    console_.AddExpectation("adnet.initialized", [this, self](const Line& l) {
      bool want;
      if (l.words.size() != 3 || !console::Console::ParseBool(l.words[2], want)) return Usage("adnet.initialized on|off");
      bool got = sim_.Initialized();
      return Compare(got == want, want ? "on" : "off", got ? "on" : "off");
    });
    // expect adnet.consent-updates|initializations|form-loads N
    const std::pair<const char*, int (Simulator::*)() const> marks[] = {
        {"adnet.consent-updates", &Simulator::ConsentUpdates},
        {"adnet.initializations", &Simulator::Initializations},
        {"adnet.form-loads", &Simulator::FormLoads},
    };
    for (const auto& [word, query] : marks) {
      console_.AddExpectation(word, [this, self, word = std::string(word), query = query](const Line& l) {
        int want;
        if (l.words.size() != 3 || !Count(l.words[2], want)) return Usage(word + " N");
        int got = (sim_.*query)();
        return Compare(got == want, Num(want), Num(got));
      });
    }
    console_.AddExpectation("adnet.consent-request", [this, self](const Line& l) {
      const char* usage = "adnet.consent-request eea|not-eea|disabled N on|off";
      int ids;
      bool underAge;
      auto geography = l.words.size() == 5 ? ParseGeography(l.words[2]) : std::nullopt;
      // A wrong word count leaves geography empty, and the test stops there before words 3 and 4
      // are read.
      if (!geography || !Count(l.words[3], ids) || !console::Console::ParseBool(l.words[4], underAge))
        return Usage(usage);
      auto got = sim_.LastConsentRequest();
      // Both sides are put into one text of the same layout, so a single comparison covers all
      // three values and a failure shows them together. With eea 2 off, the last request must have
      // asked for that geography with two test device ids and no under-age tag.
      std::string want = std::string(Word(*geography)) + " " + Num(ids) + (underAge ? " on" : " off");
      // A well-formed line with no request to compare against is a failed expectation, not a usage
      // error.
      if (!got) return Outcome::Fail(want, "no consent update");
      const auto& debug = got->consentDebugSettings;
      std::string seen = std::string(Word(debug.debugGeography)) + " " + Num(int(debug.testDeviceHashedIds.size())) +
                         (got->tagForUnderAgeOfConsent ? " on" : " off");
      return Compare(seen == want, want, seen);
    });
    console_.AddExpectation("adnet.orientation", [this, self](const Line& l) {
      auto want = l.words.size() == 4 ? ParseOrientation(l.words[3]) : std::nullopt;
      if (!want) return Usage("adnet.orientation UNIT landscape|portrait");
      auto got = sim_.AppOpenOrientation(l.words[2]);
      // A unit without an app-open load has no orientation, so either wanted value fails.
      if (!got) return Outcome::Fail(std::string(Word(*want)), "no app-open load of " + l.words[2]);
      return Compare(*got == *want, std::string(Word(*want)), std::string(Word(*got)));
    });
    // expect requests.order A B ...: those loads, in that order, among the others since the mark.
    console_.AddExpectation("requests.order", [this, self](const Line& l) {
      if (l.words.size() < 3) return Usage("requests.order A B ...");
      std::vector<std::string> order = sim_.RequestOrder();
      // Index of the next wanted id, moved on at each match. Wanting A B against loads A C B, it
      // goes from 2 to 3 at A, ignores C and reaches 4 at B, which equals the word count and
      // passes. Against B A it stops at 3 and fails. An id wanted twice must have been loaded
      // twice.
      size_t next = 2;
      for (const std::string& id : order)
        if (next < l.words.size() && id == l.words[next]) ++next;
      std::string want, seen;
      for (size_t i = 2; i < l.words.size(); ++i) want += (i > 2 ? " " : "") + l.words[i];
      for (const std::string& id : order) seen += (seen.empty() ? "" : " ") + id;
      return Compare(next == l.words.size(), want, seen.empty() ? "no requests" : seen);
    });
    console_.AddExpectation("banner.at", [this, self](const Line& l) {
      const char* usage =
          "banner.at UNIT standard|adaptive|medium-rectangle "
          "top|bottom|top-left|top-right|bottom-left|bottom-right|center visible|hidden|none";
      if (l.words.size() != 6) return Usage(usage);
      auto size = ParseBannerSize(l.words[3]);
      auto position = ParsePosition(l.words[4]);
      auto state = ParseBannerState(l.words[5]);
      if (!size || !position || !state) return Usage(usage);
      // The position is part of the lookup here, so only the state is left to compare. The banner
      // expectation below looks up by unit and size and checks the position itself.
      BannerStatus got = sim_.BannerAt(l.words[2], *size, *position);
      return Compare(got.state == *state, std::string(Word(*state)), std::string(Word(got.state)));
    });
    console_.AddExpectation("banner", [this, self](const Line& l) {
      const char* usage =
          "banner UNIT standard|adaptive|medium-rectangle visible|hidden|none "
          "[top|bottom|top-left|top-right|bottom-left|bottom-right|center]";
      if (l.words.size() != 5 && l.words.size() != 6) return Usage(usage);
      auto size = ParseBannerSize(l.words[3]);
      auto state = ParseBannerState(l.words[4]);
      std::optional<AdPosition> position;
      if (l.words.size() == 6) position = ParsePosition(l.words[5]);
      // An unset position is fine when the line has five words, but with six it means the word was
      // not recognised.
      if (!size || !state || (l.words.size() == 6 && !position)) return Usage(usage);
      BannerStatus got = sim_.Banner(l.words[2], *size);
      std::string want(Word(*state));
      if (position) want.append(" ").append(Word(*position));
      std::string seen(Word(got.state));
      // The position is shown for any banner found, even if the line did not ask for one; with
      // state none there is no position to report.
      if (got.state != BannerState::None) seen.append(" ").append(Word(got.position));
      // Without a position the state alone decides. With one, a banner must exist and stand there,
      // so none followed by a position cannot hold.
      bool holds = got.state == *state && (!position || (got.state != BannerState::None && got.position == *position));
      return Compare(holds, want, seen);
    });
  }

  console::Console& console_;
  Simulator& sim_;
  std::map<std::string, Handler> commands_;
};

}  // namespace

void AddAdnetWords(console::Console& console, Simulator& simulator) {
  // The shared pointer made here is dropped at the end of the statement; from then on the copies
  // in the console's handlers own the object.
  std::make_shared<Words>(console, simulator)->Add();
}

}  // namespace adnet
