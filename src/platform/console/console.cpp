/*
 * Turns script text into engine actions and checks. Execute takes one line through Tokenize,
 * Substitute and Dispatch, which looks the first word up in a table of handlers (`expect` goes on
 * to a second table), then prints and counts the outcome; RunScript feeds it a stream line by
 * line. Handlers reach game state through ResolveRef, which finds objects, and ReadPath, which
 * reads reflected fields. The log, opened and played marks are shared state: Mark moves them
 * together, and expectations look at what came after them. Words are substituted just before the
 * handler runs, so a line sees what the lines before it left.
 */
#include "platform/console/console.h"

#include <cmath>
#include <limits>
#include <cstdlib>
#include <sstream>

#include "platform/engine/builtin.h"
#include "platform/engine/log.h"
#include "platform/engine/ui.h"

namespace console {

using engine::GameObject;
using engine::Value;

// The log may already hold lines when the console is made, so its mark starts at the present end.
// The opened and played marks start at 0 and take in whatever those lists already hold.
Console::Console(engine::Engine& engine, std::ostream& out) : engine_(engine), out_(out) {
  logMark_ = engine::Log::Count();
  AddBuiltins();
  AddExpectations();
  AddFileWords();
  // Both lambdas are called at use, not here, so they report the state of that moment. They hold
  // `this`, so the console must stay where it is for as long as they can be called.
  AddVariable("data.path", [this] { return engine_.app.dataPath().string(); });
  AddInFlight("main-thread work", [this] { return engine_.dispatcher.PendingCount(); });
}

// Adding a word twice replaces the earlier handler, for commands, expectations and variables
// alike. In-flight counters are appended instead, so two with the same name are both reported.
void Console::AddCommand(const std::string& word, Handler handler) { commands_[word] = std::move(handler); }
void Console::AddExpectation(const std::string& word, Handler handler) { expectations_[word] = std::move(handler); }
void Console::AddInFlight(const std::string& what, std::function<size_t()> count) {
  inFlight_.emplace_back(what, std::move(count));
}
void Console::AddVariable(const std::string& name, std::function<std::string()> value) {
  variables_[name] = std::move(value);
}

// Counters at 0 are left out: with "ad loads" at 2 and "main-thread work" at 0 the result is "ad
// loads: 2". The empty string therefore means that nothing is pending.
std::string Console::InFlightNow() const {
  std::string out;
  for (const auto& [what, count] : inFlight_)
    if (size_t n = count(); n > 0) out += (out.empty() ? "" : ", ") + what + ": " + std::to_string(n);
  return out;
}

bool Console::DataFile(const std::string& name, std::filesystem::path& file, std::string& error) const {
  std::filesystem::path relative(name);
  // The comma form sets the error text first and then yields the result; the lookups below use it
  // throughout, with false or nullptr as the result.
  if (name.empty()) return error = "a file needs a name", false;
  // Joining a rooted path onto the data folder would replace the folder, wholly or in part. On
  // Windows "C:x" and "\x" are rooted without being absolute, hence the three tests.
  if (relative.is_absolute() || relative.has_root_name() || relative.has_root_directory())
    return error = name + " is outside the data folder (an absolute path)", false;
  // Any ".." is refused, even in "a/../b", which would stay inside.
  for (const auto& part : relative)
    if (part == "..") return error = name + " is outside the data folder (it climbs out with ..)", false;
  std::filesystem::path root = engine_.app.dataPath();
  file = root / relative;
  // A link inside the folder may still point out of it.
  std::error_code fileError, rootError;
  // weakly_canonical follows links in the part of the path that exists and only normalises the
  // rest, so a file still to be created can be checked too.
  std::filesystem::path real = std::filesystem::weakly_canonical(file, fileError);
  std::filesystem::path realRoot = std::filesystem::weakly_canonical(root, rootError);
  if (fileError || rootError)
    return error = "cannot resolve " + name + ": " + (fileError ? fileError : rootError).message(), false;
  // The paths are compared part by part, not as text: "/data/game2" begins with the characters of
  // "/data/game" but differs from it in the second name. The file lies inside when every part of
  // the root was matched.
  auto [rootEnd, fileAt] = std::mismatch(realRoot.begin(), realRoot.end(), real.begin(), real.end());
  if (rootEnd != realRoot.end()) return error = name + " leads outside the data folder", false;
  return true;
}

// --- parsing ---------------------------------------------------------------------------

bool Console::Tokenize(const std::string& text, std::vector<std::string>& words, std::string& error) {
  // WORDS is cleared first, so after a failure it holds just the words before the open quote.
  words.clear();
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
    if (i >= text.size()) break;
    std::string word;
    // A quote opens a quoted word only at the start of a word; inside a bare word it is an
    // ordinary character. The closing quote ends the word at once, so `"a"b` gives two words, and
    // `""` gives one empty word.
    if (text[i] == '"') {
      ++i;
      bool closed = false;
      while (i < text.size()) {
        char c = text[i++];
        if (c == '"') {
          closed = true;
          break;
        }
        // Only `\n` is translated; any other escaped character is taken as it is, so `\t` gives
        // the letter t.
        if (c == '\\' && i < text.size()) {
          char e = text[i++];
          word += e == 'n' ? '\n' : e;  // \" and \\ stand for themselves
        } else {
          word += c;
        }
      }
      if (!closed) {
        error = "unterminated quote";
        return false;
      }
    } else {
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i]))) word += text[i++];
    }
    words.push_back(std::move(word));
  }
  return true;
}

// The whole word must be used up, so "12a" fails. strtod also reads "inf" and "nan", and turns
// 1e999 into infinity; the finite test refuses these. OUT may be overwritten even when the result
// is false.
bool Console::ParseNumber(const std::string& word, double& out) const {
  if (word.empty()) return false;
  char* end = nullptr;
  out = std::strtod(word.c_str(), &end);
  return end == word.c_str() + word.size() && std::isfinite(out);
}

bool Console::WholeInt(double v, int& out) {
  // The range is tested before the value is used as an int, since casting a double that does not
  // fit is undefined. Written as a negated "inside", the test also refuses NaN, for which both
  // comparisons are false.
  if (!(v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) || v != std::floor(v)) return false;
  out = int(v);
  return true;
}

bool Console::ParseBool(const std::string& word, bool& out) {
  if (word == "on" || word == "true") return out = true, true;
  if (word == "off" || word == "false") return out = false, true;
  return false;
}

bool Console::TakeTolerance(std::vector<std::string>& words, double& tolerance) const {
  tolerance = 1e-4;
  // A lone "~" is left as an ordinary word. Otherwise the closing word is removed once its number
  // is accepted, so callers can test the word count afterwards: "0.5 ~0.01" leaves one word and a
  // tolerance of 0.01.
  if (!words.empty() && words.back().size() > 1 && words.back()[0] == '~') {
    if (!ParseNumber(words.back().substr(1), tolerance) || tolerance < 0) return false;
    words.pop_back();
  }
  return true;
}

engine::Component* Console::ComponentOn(GameObject& object, const std::string& type, std::string& error) const {
  const engine::TypeInfo* info = engine::Registry::Get().Find(type);
  if (!info) return error = "unknown component " + type, nullptr;
  for (const auto& c : object.components())
    if (info->isInstance(c.get())) return c.get();
  return error = object.Path() + " has no " + type, nullptr;
}

engine::Component* Console::OnPath(const std::string& ref, const std::string& componentPath, engine::FieldPath& path,
                                   std::string& error) {
  // The component is looked up on the object REF names, whereas ResolvePath takes the first of
  // that type in the loaded scenes. The full text, component name included, still goes to
  // ParseFieldPath.
  GameObject* o = ResolveRef(ref, error);
  if (!o) return nullptr;
  size_t dot = componentPath.find('.');
  if (dot == std::string::npos) return error = "expected Component.Field, got " + componentPath, nullptr;
  engine::Component* component = ComponentOn(*o, componentPath.substr(0, dot), error);
  if (!component) return nullptr;
  if (!engine::ParseFieldPath(componentPath, path, error)) return nullptr;
  return component;
}

engine::Component* Console::FirstOf(const engine::TypeInfo& type) const {
  // With several components of the type, the order of AllComponents decides which one is meant.
  for (engine::Component* c : engine_.AllComponents())
    if (type.isInstance(c)) return c;
  return nullptr;
}

bool Console::ResolvePath(const std::string& text, engine::FieldPath& path, engine::Component*& root,
                          std::string& error) {
  if (!engine::ParseFieldPath(text, path, error)) return false;
  root = nullptr;
  // A class-wide field needs no component, so success with a null ROOT is a valid result.
  if (path.isStatic()) return true;
  root = FirstOf(*path.type);
  if (!root) return error = "no " + path.type->name + " in the loaded scenes", false;
  return true;
}

bool Console::ReadPath(const std::string& text, Value& value, engine::TypeDesc& desc, std::string& error) {
  engine::FieldPath path;
  engine::Component* root = nullptr;
  // The path must resolve before the engine's function of the same name can read through it;
  // whichever step fails has set ERROR.
  return ResolvePath(text, path, root, error) && engine::ReadPath(path, root, value, desc, error);
}

bool Console::Substitute(std::string& word, std::string& error) {
  size_t open;
  size_t from = 0;
  while ((open = word.find('{', from)) != std::string::npos) {
    size_t close = word.find('}', open);
    if (close == std::string::npos) return true;  // a lone brace is just text
    std::string ref = word.substr(open + 1, close - open - 1);
    std::string text;
    // Variables are tried first, so a variable hides a field path spelled the same way.
    if (auto variable = variables_.find(ref); variable != variables_.end()) {
      text = variable->second();
    } else {
      bool count = !ref.empty() && ref[0] == '#';
      std::string path = count ? ref.substr(1) : ref;
      size_t dot = path.find('.');
      if (dot == std::string::npos || !engine::Registry::Get().Find(path.substr(0, dot))) {
        // The search goes on just inside this brace, not after the closing one. In
        // `{"a":{Type.Field}}` the outer brace names no known type, and the inner one is still
        // found and replaced.
        from = open + 1;  // not one of ours: JSON and the like stay as they are
        continue;
      }
      if (!FormatPath(path, count, text, error)) return false;
    }
    word.replace(open, close - open + 1, text);
    // Continuing after the inserted text keeps braces inside a value from being substituted again.
    from = open + text.size();
  }
  return true;
}

bool Console::FormatPath(const std::string& text, bool count, std::string& out, std::string& error) {
  Value v;
  engine::TypeDesc desc;
  if (!ReadPath(text, v, desc, error)) return false;
  if (!count) {
    // A named asset held as a record (a material with a name) reads as its name.
    if (v.is<Value::Record>())
      for (const auto& [name, field] : v.as<Value::Record>())
        if (name == "name" && field.is<std::string>()) return out = field.as<std::string>(), true;
    out = engine::FormatValue(v, desc);
    return true;
  }
  // A list counts its entries. A text goes through Utf8Length, not size(), which would count
  // bytes.
  if (v.is<Value::List>()) out = std::to_string(v.as<Value::List>().size());
  else if (v.is<std::string>()) out = std::to_string(engine::Utf8Length(v.as<std::string>()));
  else return error = text + " is not a list or a text (" + desc.Describe() + ")", false;
  return true;
}

bool Console::TagVolumeLive(const GameObject* volume) const {
  std::vector<GameObject*> roots = engine_.Roots();
  // The order matters: a load may have freed the volume, so the pointer is first looked for among
  // the live roots and followed only when it is found there.
  return std::find(roots.begin(), roots.end(), volume) != roots.end() && !volume->removed();
}

GameObject* Console::EnterTagVolume(GameObject& who, const std::string& tag) {
  for (const TagVolumeEntry& e : tagVolumes_)
    if (e.who == &who && e.tag == tag && TagVolumeLive(e.volume)) return e.volume;
  // An entry whose volume is gone is dropped before a new one is added, so one object has at most
  // one entry for a tag and ExitTagVolume finds the current volume.
  std::erase_if(tagVolumes_, [&](const TagVolumeEntry& e) { return e.who == &who && e.tag == tag; });
  GameObject* volume = engine_.CreateObject("console tag:" + tag);
  volume->tag = tag;
  // This makes and records the volume but raises no contact; that is left to the caller.
  tagVolumes_.push_back({&who, tag, volume});
  return volume;
}

bool Console::ExitTagVolume(GameObject& who, const std::string& tag) {
  auto it = std::find_if(tagVolumes_.begin(), tagVolumes_.end(),
                         [&](const TagVolumeEntry& e) { return e.who == &who && e.tag == tag; });
  if (it == tagVolumes_.end()) return false;
  // The game may have removed the volume already, or a load taken it: the contact is over then.
  if (TagVolumeLive(it->volume)) {
    // The contact ends while the volume still exists, since Exit takes it by reference. The result
    // is true even for a volume that had already gone: it says that an entry was there.
    engine_.contacts.Exit(who, *it->volume);
    engine_.Destroy(it->volume);
  }
  tagVolumes_.erase(it);
  return true;
}

GameObject* Console::ResolveRef(const std::string& ref, std::string& error, bool allowTag) {
  // This form makes a new object on each call, so only callers that pass allowTag get it.
  if (allowTag && ref.rfind("tag:", 0) == 0) {
    GameObject* o = engine_.CreateObject("console " + ref);
    o->tag = ref.substr(4);
    engine_.Destroy(o);  // lives for this command's frame only
    return o;
  }
  // REF is a head and any number of child steps. `/A/B#2#0` finds /A/B, takes its third child and
  // then that child's first. The head is a scene path, a bare type name, or a Type.Field that
  // holds an object.
  size_t hash = ref.find('#');
  std::string head = ref.substr(0, hash);
  GameObject* object = nullptr;
  if (!head.empty() && head[0] == '/') {
    object = engine_.FindPath(head);
    if (!object) return error = "no object at " + head, nullptr;
  } else if (head.find('.') == std::string::npos) {
    const engine::TypeInfo* type = engine::Registry::Get().Find(head);
    if (!type) return error = "unknown type " + head, nullptr;
    engine::Component* c = FirstOf(*type);
    if (!c) return error = "no " + head + " in the loaded scenes", nullptr;
    object = c->gameObject();
  } else {
    Value v;
    engine::TypeDesc desc;
    if (!ReadPath(head, v, desc, error)) return nullptr;
    if (!v.is<GameObject*>()) return error = head + " does not hold an object", nullptr;
    object = v.as<GameObject*>();
    // The field has the right type but is null just now, which is reported apart from a field of
    // the wrong type.
    if (!object) return error = head + " holds no object", nullptr;
  }
  while (hash != std::string::npos) {
    size_t next = ref.find('#', hash + 1);
    std::string k = ref.substr(hash + 1, next == std::string::npos ? std::string::npos : next - hash - 1);
    double index = 0;
    // The bounds make the cast to size_t well defined. A trailing "#" gives an empty step, which
    // ParseNumber refuses.
    if (!ParseNumber(k, index) || index < 0 || index > 1e9 || index != std::floor(index))
      return error = "bad child index in " + ref, nullptr;
    GameObject* child = object->child(size_t(index));
    if (!child) return error = object->Path() + " has no child " + k, nullptr;
    object = child;
    hash = next;
  }
  return object;
}

// --- running -----------------------------------------------------------------------------

void Console::RunFrames(int count) {
  // The frame length is 1 / fps_, so 0.02 seconds at the initial 50.
  for (int i = 0; i < count; ++i) engine_.RunFrame(frameSeconds());
}

void Console::Mark() {
  // The lists are not cleared; remembering their lengths is enough to tell new entries from old.
  logMark_ = engine::Log::Count();
  openedMark_ = engine_.app.openedUrls().size();
  playedMark_ = engine_.audio.played().size();
  for (auto& listener : markListeners_) listener();
}

void Console::Execute(const std::string& text, int number) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos || text[first] == '#') return;
  Line line;
  line.number = number;
  // Script lines may end in CR LF, so a trailing CR is cut along with spaces.
  line.text = text.substr(first);
  while (!line.text.empty() && (line.text.back() == '\r' || line.text.back() == ' ')) line.text.pop_back();
  std::string error;
  Outcome outcome;
  if (!Tokenize(line.text, line.words, error)) {
    outcome = Outcome::Error(error);
  } else {
    // Substitution comes after splitting, so a value with spaces or quotes stays within one word.
    // The command word is substituted as well.
    for (std::string& w : line.words)
      if (!Substitute(w, error)) {
        outcome = Outcome::Error(error);
        break;
      }
    // Only other white space (a vertical tab, a form feed) leaves no word: a blank line.
    if (outcome.kind == Outcome::Kind::Done && !line.words.empty()) outcome = Dispatch(line);
  }
  switch (outcome.kind) {
    case Outcome::Kind::Done: break;
    case Outcome::Kind::Passed:
      ++passed_;
      out_ << "ok " << number << ": " << line.text << "\n";
      break;
    case Outcome::Kind::Failed:
      ++failed_;
      out_ << "FAIL " << number << ": " << line.text << ": expected " << outcome.expected << ", got " << outcome.got
           << "\n";
      break;
    case Outcome::Kind::Error:
      // An error counts as a failure, also for a plain command, so a mistyped line makes the
      // script fail.
      ++failed_;
      out_ << "FAIL " << number << ": " << line.text << ": " << outcome.message << "\n";
      break;
  }
  // Flushing after every line keeps the report complete up to here if a later line brings the
  // process down.
  out_.flush();
}

int Console::RunScript(std::istream& in) {
  // A file of no line ends (/dev/zero) would otherwise be read into memory for ever.
  constexpr size_t kMaxLine = 64 * 1024;
  int number = 0;
  std::string text;
  for (int c = in.get(); c != std::char_traits<char>::eof(); c = in.get()) {
    if (c != '\n') {
      text += char(c);
      if (text.size() <= kMaxLine) continue;
      ++failed_;
      out_ << "FAIL " << number + 1 << ": a line longer than " << kMaxLine << " characters; the script stops here\n";
      // Emptied so that the last-line step below does not run the piece that was read.
      text.clear();
      break;
    }
    Execute(text, ++number);
    text.clear();
  }
  // The last line may lack a line end.
  if (!text.empty()) Execute(text, ++number);
  out_ << passed_ << " passed, " << failed_ << " failed\n";
  out_.flush();
  // The counters belong to the console, so this includes failures from before this script.
  return failed_;
}

Outcome Console::Dispatch(const Line& line) {
  const std::string& word = line.words[0];
  // `expect` is tested before the table, so a command registered under that word would not be
  // reached.
  if (word == "expect") return Expect(line);
  auto it = commands_.find(word);
  if (it == commands_.end()) return Outcome::Error("unknown command " + word);
  return it->second(line);
}

Outcome Console::Expect(const Line& line) {
  if (line.words.size() < 2) return Outcome::Error("expect what?");
  auto it = expectations_.find(line.words[1]);
  if (it == expectations_.end()) return Outcome::Error("unknown expectation " + line.words[1]);
  return it->second(line);
}

void Console::Print(GameObject& o) {
  auto v3 = [](engine::Vec3 v) {
    std::ostringstream s;
    s << v.x << " " << v.y << " " << v.z;
    return s.str();
  };
  out_ << o.Path() << "  tag " << o.tag << "  active " << (o.activeSelf() ? "on" : "off") << "  visible "
       << (o.activeInHierarchy() ? "on" : "off") << (o.removed() ? "  (removed)" : "") << "\n";
  out_ << "  position " << v3(o.transform.position()) << "  euler " << v3(o.transform.eulerAngles()) << "\n";
  // Children are printed as "#i", the same step ResolveRef accepts after a REF.
  for (size_t i = 0; i < o.childCount(); ++i) out_ << "  #" << i << " " << o.child(i)->name << "\n";
  for (const auto& c : o.components()) {
    // A component may have no registered type; it is listed as "?" and its fields are skipped.
    const engine::TypeInfo* type = c->type();
    out_ << "  " << (type ? type->name : "?") << (c->enabled() ? "" : " (disabled)") << "\n";
    if (!type) continue;
    for (const engine::FieldInfo* f : type->AllFields())
      out_ << "    " << f->name << (f->isStatic ? " (class-wide)" : "") << " = "
           << engine::FormatValue(f->get(c.get()), f->desc) << "\n";
  }
}

}  // namespace console
