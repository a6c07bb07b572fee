// The automation console: the commands and expectations QA scripts are written in.
//
//   load 0
//   wait 2.05
//   expect scene 1
//
// Runs against an engine; frames are run by the console's own `frame` and `wait` commands.
#pragma once
#include <filesystem>
#include <algorithm>
#include <functional>
#include <istream>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/field_path.h"

namespace console {

// One parsed command line: words after quoting and {…} substitution.
struct Line {
  int number = 0;
  std::string text;
  std::vector<std::string> words;
};

// What a command or an expectation came to. A command that ran fine prints nothing;
// an expectation prints "ok" or "FAIL … expected …, got …".
struct Outcome {
  enum class Kind { Done, Passed, Failed, Error } kind = Kind::Done;
  std::string expected, got, message;

  static Outcome Done() { return {}; }
  static Outcome Pass() { return {Kind::Passed}; }
  static Outcome Fail(std::string expected, std::string got) { return {Kind::Failed, std::move(expected), std::move(got), {}}; }
  static Outcome Error(std::string message) { return {Kind::Error, {}, {}, std::move(message)}; }
};

class Console {
 public:
  using Handler = std::function<Outcome(const Line&)>;

  Console(engine::Engine& engine, std::ostream& out);

  // Adds a command word ("adnet", "bot"); its handler sees every word of the line.
  void AddCommand(const std::string& word, Handler handler);
  // Adds an expectation word: `expect WORD …`; words[0] of the line is "expect".
  void AddExpectation(const std::string& word, Handler handler);
  // Called by log.mark, so "since the last mark" counts of extensions start again.
  void AddMarkListener(std::function<void()> listener) { markListeners_.push_back(std::move(listener)); }
  // Something that can be in flight (`settle` runs frames until every COUNT is 0): "ad loads".
  void AddInFlight(const std::string& what, std::function<size_t()> count);
  // A `{NAME}` a word may hold, replaced by VALUE's result when the command runs: "http.url".
  void AddVariable(const std::string& name, std::function<std::string()> value);
  // `move REF …` calls every listener after it placed the object (a rigid body comes to rest).
  void AddMoveListener(std::function<void(engine::GameObject&)> listener) { moveListeners_.push_back(std::move(listener)); }

  // Runs one line of a script (blank and comment lines do nothing).
  void Execute(const std::string& text, int number);
  // Runs every line, then prints "N passed, M failed"; returns M.
  int RunScript(std::istream& in);

  int passed() const { return passed_; }
  int failed() const { return failed_; }
  double frameSeconds() const { return 1.0 / fps_; }
  engine::Engine& engine() { return engine_; }
  // Where the console prints (a word's report, as `inspector` prints its sheet).
  std::ostream& out() { return out_; }

  // Helpers for extensions.
  void RunFrames(int count);
  // Compares a reflected value with the words WANT (one, or a vector's components).
  Outcome CompareValue(const engine::Value& got, const engine::TypeDesc& desc, const std::vector<std::string>& want,
                       double tolerance) const;
  // Takes a closing "~T" off WORDS into TOLERANCE (1e-4 without one); false when T is no number.
  bool TakeTolerance(std::vector<std::string>& words, double& tolerance) const;
  // The first component of TYPE (a registered name) on OBJECT, or nullptr and why.
  engine::Component* ComponentOn(engine::GameObject& object, const std::string& type, std::string& error) const;
  bool ParseNumber(const std::string& word, double& out) const;
  static bool ParseBool(const std::string& word, bool& out);
  // True when V is a whole number an int holds; a huge or fractional number is never cast.
  static bool WholeInt(double v, int& out);
  // Parses a field path and finds the component it starts at (the first of its type; none
  // for a class-wide field).
  bool ResolvePath(const std::string& text, engine::FieldPath& path, engine::Component*& root, std::string& error);
  // The component named first in COMPONENTPATH ("Component.Field…") on the object REF, and the path.
  engine::Component* OnPath(const std::string& ref, const std::string& componentPath, engine::FieldPath& path,
                            std::string& error);
  // The value a field path leads to now.
  bool ReadPath(const std::string& text, engine::Value& value, engine::TypeDesc& desc, std::string& error);
  // Resolves a REF as the console documents it; ERROR says why when there is none.
  engine::GameObject* ResolveRef(const std::string& ref, std::string& error, bool allowTag = false);
  // The file NAME in the persistent data folder; false (and why) when NAME would leave it.
  bool DataFile(const std::string& name, std::filesystem::path& file, std::string& error) const;
  // What is in flight now, as "ad loads and callbacks: 2"; empty when nothing is.
  std::string InFlightNow() const;

  // Splits a line into words (quotes and escapes); false on an unterminated quote.
  static bool Tokenize(const std::string& text, std::vector<std::string>& words, std::string& error);

 private:
  Outcome Dispatch(const Line& line);
  Outcome Expect(const Line& line);
  bool Substitute(std::string& word, std::string& error);
  // The value at the field path TEXT as a word; with COUNT, its number of entries or characters.
  bool FormatPath(const std::string& text, bool count, std::string& out, std::string& error);
  engine::Component* FirstOf(const engine::TypeInfo& type) const;
  void Mark();
  // `enter REF tag:NAME` makes a fresh volume that stays until the matching `exit`.
  engine::GameObject* EnterTagVolume(engine::GameObject& who, const std::string& tag);
  // Ends WHO's stay in its TAG volume and removes the volume; false when WHO entered none.
  bool ExitTagVolume(engine::GameObject& who, const std::string& tag);
  bool TagVolumeLive(const engine::GameObject* volume) const;
  void Print(engine::GameObject& object);

  // Commands and expectations built in.
  void AddBuiltins();
  void AddExpectations();
  void AddFileWords();

  engine::Engine& engine_;
  std::ostream& out_;
  std::map<std::string, Handler> commands_;
  std::map<std::string, Handler> expectations_;
  std::vector<std::function<void()>> markListeners_;
  std::vector<std::function<void(engine::GameObject&)>> moveListeners_;
  std::vector<std::pair<std::string, std::function<size_t()>>> inFlight_;
  std::map<std::string, std::function<std::string()>> variables_;
  struct TagVolumeEntry {
    engine::GameObject* who;
    std::string tag;
    engine::GameObject* volume;
  };
  std::vector<TagVolumeEntry> tagVolumes_;  // entered through `enter REF tag:NAME`, until `exit`
  double fps_ = 50;
  int passed_ = 0;
  int failed_ = 0;
  size_t logMark_ = 0;
  size_t openedMark_ = 0;
  size_t playedMark_ = 0;
};

}  // namespace console
