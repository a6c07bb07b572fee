// The console's built-in commands.
#include <cfloat>
#include <cmath>
#include <cstdint>

#include "platform/console/console.h"
#include "platform/engine/log.h"
#include "platform/engine/ui.h"

namespace console {

using engine::GameObject;
using engine::Value;

namespace {

Outcome Usage(const std::string& usage) { return Outcome::Error("usage: " + usage); }

// Frames one command may run: an hour of game at 250 frames a second.
constexpr double kMaxFrames = 900'000;
constexpr double kMaxTouches = 64;  // more fingers than any screen reports

// With a start position of 0, rfind can match only at the beginning, so this is a prefix test:
// "tag:Coin" passes and "mytag:Coin" does not. Callers strip the prefix with substr(4).
bool IsTag(const std::string& ref) { return ref.rfind("tag:", 0) == 0; }

// The value words from FIRST on: one word, or a vector's components, one a word.
std::string ValueText(const Line& l, size_t first) {
  // For "set Type.Field 1 2 3" with first = 2 this gives "1 2 3". Words are rejoined with single
  // spaces, and the result is empty when first is past the last word.
  std::string text;
  for (size_t i = first; i < l.words.size(); ++i) text += (i > first ? " " : "") + l.words[i];
  return text;
}

}  // namespace

// Registers one handler per command word. words[0] is the command itself, so a size of 2 means one
// argument. Handlers that read arguments test the word count before indexing, often at the head of
// an || chain whose short-circuiting keeps the later reads in range; keep that order when adding
// conditions. The lambdas capture this, so they must not run after the Console is gone.
void Console::AddBuiltins() {
  // help: the words; help objects: what a script can name in the scenes now loaded.
  AddCommand("help", [this](const Line& l) {
    if (l.words.size() == 1) {
      out_ << "commands:";
      // The maps are read when help runs, so words registered after the built-ins are listed too.
      for (const auto& [word, handler] : commands_) out_ << " " << word;
      out_ << "\nexpectations (expect WORD ...):";
      for (const auto& [word, handler] : expectations_) out_ << " " << word;
      out_ << "\n(docs/console.md says what each does; help objects lists the loaded scenes' buttons and components)\n";
      return Outcome::Done();
    }
    if (l.words.size() != 2 || l.words[1] != "objects") return Usage("help [objects]");
    std::map<std::string, std::string> firstOfType;  // a component type and the object carrying its first one
    std::vector<std::string> buttons;
    for (engine::Component* c : engine_.AllComponents()) {
      const engine::TypeInfo* type = c->type();
      if (!type) continue;
      // emplace leaves an existing entry alone, so each type keeps the object of the first
      // component met, and the map prints the types sorted by name.
      firstOfType.emplace(type->name, c->gameObject()->Path());
      if (type->name == "Button" || type->name == "Slider")
        buttons.push_back(c->gameObject()->Path() + (c->gameObject()->activeInHierarchy() ? "" : "  (hidden)"));
    }
    out_ << "components, each with an object that carries one:\n";
    for (const auto& [type, path] : firstOfType) out_ << "  " << type << "  " << path << "\n";
    out_ << "buttons and sliders (click REF, slide REF V):\n";
    for (const std::string& b : buttons) out_ << "  " << b << "\n";
    return Outcome::Done();
  });

  AddCommand("seed", [this](const Line& l) {
    double n;
    // Written as a negated less-than so that a NaN is refused as well. The bound stays below the
    // int64_t limit of about 9.22e18, because converting a larger double would be undefined.
    if (l.words.size() != 2 || !ParseNumber(l.words[1], n) || !(std::fabs(n) < 9e18)) return Usage("seed N");
    // Going through int64_t drops the fraction and then wraps modulo 2^32: 2.7 seeds with 2, -1
    // with 4294967295, and 4294967296 with 0.
    engine_.random.Seed(uint32_t(int64_t(n)));
    return Outcome::Done();
  });

  AddCommand("online", [this](const Line& l) {
    if (l.words.size() != 2) return Usage("online on|off|carrier");
    const std::string& w = l.words[1];
    if (w == "on") engine_.app.reachability = engine::Reachability::ViaLocalAreaNetwork;
    else if (w == "off") engine_.app.reachability = engine::Reachability::NotReachable;
    else if (w == "carrier") engine_.app.reachability = engine::Reachability::ViaCarrierDataNetwork;
    else return Usage("online on|off|carrier");
    return Outcome::Done();
  });

  AddCommand("prefs.int", [this](const Line& l) {
    double v;
    // The floor comparison turns down fractions such as 2.5 rather than truncating them, and the
    // range is checked before the casts because both limits are exact in a double.
    if (l.words.size() != 3 || !ParseNumber(l.words[2], v) || v != std::floor(v) || v < INT32_MIN || v > INT32_MAX)
      return Usage("prefs.int KEY V (a 32-bit whole number)");
    engine_.prefs().SetInt(l.words[1], int32_t(int64_t(v)));
    return Outcome::Done();
  });
  AddCommand("prefs.float", [this](const Line& l) {
    double v;
    if (l.words.size() != 3 || !ParseNumber(l.words[2], v) || std::fabs(v) > FLT_MAX) return Usage("prefs.float KEY V");
    engine_.prefs().SetFloat(l.words[1], float(v));
    return Outcome::Done();
  });

  AddCommand("load", [this](const Line& l) {
    if (l.words.size() != 2) return Usage("load SCENE");
    double index;
    int number = -1;
    // A word that parses as a number is taken as an index only. If WholeInt turns it down, the
    // load fails here and the word is not tried as a scene name.
    bool ok = ParseNumber(l.words[1], index) ? WholeInt(index, number) && engine_.LoadSceneNow(number)
                                             : engine_.LoadSceneNow(l.words[1]);
    if (!ok) return Outcome::Error("scene " + l.words[1] + " could not be loaded (see the log)");
    // One frame is run before the command returns, so the next command does not act on a scene
    // that has had no frame yet.
    RunFrames(1);
    return Outcome::Done();
  });

  AddCommand("fps", [this](const Line& l) {
    double f;
    if (l.words.size() != 2 || !ParseNumber(l.words[1], f) || f <= 0) return Usage("fps F (F > 0)");
    // Changes how many frames later wait and settle commands need for the same number of seconds;
    // frame counts given to the frame command are unaffected.
    fps_ = f;
    return Outcome::Done();
  });
  AddCommand("frame", [this](const Line& l) {
    double n = 1;
    // Without an argument n stays 1. A fraction is accepted and truncated below, so "frame 2.9"
    // runs 2 frames, and "frame 0" asks for none.
    if (l.words.size() > 2 || (l.words.size() == 2 && (!ParseNumber(l.words[1], n) || n < 0 || n > kMaxFrames)))
      return Usage("frame [N] (N up to " + std::to_string(int(kMaxFrames)) + ")");
    RunFrames(int(n));
    return Outcome::Done();
  });
  AddCommand("wait", [this](const Line& l) {
    double s;
    // The limit applies to the frame count, not to the seconds: at 60 frames a second the longest
    // wait is 900000 / 60 = 15000 s. It also keeps the conversion to int in range.
    if (l.words.size() != 2 || !ParseNumber(l.words[1], s) || s < 0 || s * fps_ > kMaxFrames)
      return Usage("wait S (up to " + std::to_string(int(kMaxFrames)) + " frames)");
    // Rounds up so that at least the requested time passes, less a tiny tolerance for
    // floating-point error. At 100 frames a second, 0.07 * 100 comes out just above 7 and would
    // round to 8; the subtraction keeps it at 7. A wait of 0 runs no frames.
    RunFrames(int(std::ceil(s * fps_ - 1e-9)));
    return Outcome::Done();
  });

  AddCommand("call", [this](const Line& l) {
    if (l.words.size() < 2 || l.words.size() > 3) return Usage("call Type.Operation [ARG]");
    // Splits at the first dot: the type name is before it and everything after it is the operation
    // name. Type, operation and instance are then looked up in turn, so the error names the part
    // that was not found.
    size_t dot = l.words[1].find('.');
    if (dot == std::string::npos) return Usage("call Type.Operation [ARG]");
    const engine::TypeInfo* type = engine::Registry::Get().Find(l.words[1].substr(0, dot));
    if (!type) return Outcome::Error("unknown type " + l.words[1].substr(0, dot));
    const engine::OpInfo* op = type->FindOp(l.words[1].substr(dot + 1));
    if (!op) return Outcome::Error(type->name + " has no operation " + l.words[1].substr(dot + 1));
    engine::Component* self = nullptr;
    // A static operation is called with a null self. Any other runs on the single component
    // FirstOf picks, even when several of that type are loaded.
    if (!op->isStatic) {
      self = FirstOf(*type);
      if (!self) return Outcome::Error("no " + type->name + " in the loaded scenes");
    }
    Value arg;
    bool hasArg = l.words.size() == 3;
    std::string err;
    // The operation's declared argument kind decides how the text is read, so "5" becomes an int,
    // a float or a string as the operation requires. A surplus or absent argument is an error, and
    // the operation is not called.
    switch (op->arg) {
      case engine::ArgKind::None:
        if (hasArg) return Outcome::Error(l.words[1] + " takes no argument");
        break;
      case engine::ArgKind::Int:
      case engine::ArgKind::Float:
      case engine::ArgKind::Bool:
      case engine::ArgKind::String: {
        if (!hasArg) return Outcome::Error(l.words[1] + " needs an argument");
        engine::Kind k = op->arg == engine::ArgKind::Int     ? engine::Kind::Int
                         : op->arg == engine::ArgKind::Float ? engine::Kind::Float
                         : op->arg == engine::ArgKind::Bool  ? engine::Kind::Bool
                                                             : engine::Kind::String;
        if (!engine::ParseValueText(engine::TypeDesc{k}, l.words[2], arg, err)) return Outcome::Error(err);
        break;
      }
    }
    op->call(self, arg);
    return Outcome::Done();
  });

  AddCommand("click", [this](const Line& l) {
    if (l.words.size() != 2) return Usage("click REF");
    std::string err;
    GameObject* o = ResolveRef(l.words[1], err);
    if (!o) return Outcome::Error(err);
    auto* button = o->GetComponent<engine::Button>();
    if (!button) return Outcome::Error(o->Path() + " has no button");
    button->Click();  // a click on a hidden or disabled button does nothing, as on screen
    return Outcome::Done();
  });

  AddCommand("slide", [this](const Line& l) {
    double v;
    if (l.words.size() != 3 || !ParseNumber(l.words[2], v)) return Usage("slide REF V");
    std::string err;
    GameObject* o = ResolveRef(l.words[1], err);
    if (!o) return Outcome::Error(err);
    auto* slider = o->GetComponent<engine::Slider>();
    if (!slider) return Outcome::Error(o->Path() + " has no slider");
    slider->Slide(float(v));
    return Outcome::Done();
  });
  for (const char* word : {"press", "release"}) {
    bool down = std::string(word) == "press";
    // The flag and the word are captured by value because both loop variables are gone when the
    // handler runs. The word's pointer stays valid since it refers to a string literal.
    AddCommand(word, [this, down, word](const Line& l) {
      if (l.words.size() != 2) return Usage(std::string(word) + " REF");
      std::string err;
      GameObject* o = ResolveRef(l.words[1], err);
      if (!o) return Outcome::Error(err);
      auto* slider = o->GetComponent<engine::Slider>();
      if (!slider) return Outcome::Error(o->Path() + " has no slider");
      down ? slider->PointerDown() : slider->PointerUp();
      return Outcome::Done();
    });
  }

  AddCommand("enter", [this](const Line& l) {
    if (l.words.size() != 3) return Usage("enter REF VOLUME");
    std::string err;
    GameObject* who = ResolveRef(l.words[1], err);
    if (!who) return Outcome::Error(err);
    // The second reference has two forms: "tag:Coin" passes "Coin" to EnterTagVolume, while other
    // text is resolved as an object. The exit command must accept the same forms, so that what was
    // entered can also be left.
    GameObject* volume = IsTag(l.words[2]) ? EnterTagVolume(*who, l.words[2].substr(4))
                                           : ResolveRef(l.words[2], err);
    if (!volume) return Outcome::Error(err);
    engine_.contacts.Enter(*who, *volume);
    return Outcome::Done();
  });
  AddCommand("exit", [this](const Line& l) {
    if (l.words.size() != 3) return Usage("exit REF VOLUME");
    std::string err;
    GameObject* who = ResolveRef(l.words[1], err);
    if (!who) return Outcome::Error(err);
    if (IsTag(l.words[2])) {
      // Leaving by tag depends on an earlier entry, so a false result is reported as an error
      // instead of passing silently.
      if (!ExitTagVolume(*who, l.words[2].substr(4)))
        return Outcome::Error(l.words[1] + " never entered a " + l.words[2] + " volume");
      return Outcome::Done();
    }
    GameObject* volume = ResolveRef(l.words[2], err);
    if (!volume) return Outcome::Error(err);
    engine_.contacts.Exit(*who, *volume);
    return Outcome::Done();
  });
  AddCommand("collide", [this](const Line& l) {
    if (l.words.size() != 3) return Usage("collide REF OTHER");
    std::string err;
    GameObject* who = ResolveRef(l.words[1], err);
    if (!who) return Outcome::Error(err);
    GameObject* other = ResolveRef(l.words[2], err, true);
    if (!other) return Outcome::Error(err);
    engine_.contacts.Collide(*who, *other);
    return Outcome::Done();
  });

  AddCommand("touch", [this](const Line& l) {
    double x, y, dx, dy, n = 1;
    // N is optional and defaults to 1. The FLT_MAX tests come last, once all four numbers are
    // parsed, and keep the narrowing to float within range.
    if (l.words.size() < 5 || l.words.size() > 6 || !ParseNumber(l.words[1], x) || !ParseNumber(l.words[2], y) ||
        !ParseNumber(l.words[3], dx) || !ParseNumber(l.words[4], dy) ||
        (l.words.size() == 6 && (!ParseNumber(l.words[5], n) || n < 0 || n > kMaxTouches)) ||
        std::fabs(x) > FLT_MAX || std::fabs(y) > FLT_MAX || std::fabs(dx) > FLT_MAX || std::fabs(dy) > FLT_MAX)
      return Usage("touch X Y DX DY [N] (N up to " + std::to_string(int(kMaxTouches)) + ")");
    // Each command replaces the whole set of touches, so "touch 0 0 0 0 0" lifts every finger.
    // Otherwise the N touches get ids 0 to N-1 and share one position and delta.
    engine_.input.touches.clear();
    engine_.input.gamepad.inUse = false;  // the player's hands are on the screen now
    for (int i = 0; i < int(n); ++i)
      engine_.input.touches.push_back(
          {i, {float(x), float(y)}, {float(dx), float(dy)}, engine::TouchPhase::Moved});
    return Outcome::Done();
  });
  AddCommand("key", [this](const Line& l) {
    bool down;
    // A wrong word count is turned into -1, so the next test stops before words[2] is read, and
    // both mistakes give the same usage text.
    int code = l.words.size() == 3 ? engine::keys::ByName(l.words[1]) : -1;
    if (code < 0 || !ParseBool(l.words[2], down)) return Usage("key " + engine::keys::Names() + " on|off");
    engine_.input.SetKey(code, down);
    engine_.input.gamepad.inUse = false;  // and on the keyboard
    return Outcome::Done();
  });
  AddCommand("overui", [this](const Line& l) {
    bool on;
    if (l.words.size() != 2 || !ParseBool(l.words[1], on)) return Usage("overui on|off");
    engine_.input.pointerOverUI = on;
    return Outcome::Done();
  });
  AddCommand("tilt", [this](const Line& l) {
    double x, y, z;
    if (l.words.size() != 4 || !ParseNumber(l.words[1], x) || !ParseNumber(l.words[2], y) ||
        !ParseNumber(l.words[3], z))
      return Usage("tilt X Y Z");
    engine_.input.acceleration = {float(x), float(y), float(z)};
    return Outcome::Done();
  });
  AddCommand("pause", [this](const Line&) {
    engine_.SetApplicationPaused(true);
    return Outcome::Done();
  });
  AddCommand("resume", [this](const Line&) {
    engine_.SetApplicationPaused(false);
    return Outcome::Done();
  });
  AddCommand("clock.advance", [this](const Line& l) {
    double s;
    // A century either way: the wall clock stays within what the system clock can hold.
    if (l.words.size() != 2 || !ParseNumber(l.words[1], s) || std::fabs(s) > 3.2e9) return Usage("clock.advance S");
    engine_.app.AdvanceClock(s);
    return Outcome::Done();
  });

  AddCommand("set", [this](const Line& l) {
    if (l.words.size() < 3) return Usage("set Type.Field V");
    engine::FieldPath path;
    engine::Component* root = nullptr;
    std::string err;
    if (!ResolvePath(l.words[1], path, root, err)) return Outcome::Error(err);
    // Extra words are allowed only for a vector's components. The field's kind is known only once
    // the path is resolved, so this test cannot move up to the first one.
    if (l.words.size() != 3 && engine::PathDesc(path).kind != engine::Kind::Vector) return Usage("set Type.Field V");
    // An empty string from WritePathText means success; other text is the error to show.
    err = engine::WritePathText(path, root, ValueText(l, 2));
    return err.empty() ? Outcome::Done() : Outcome::Error(err);
  });
  AddCommand("override", [this](const Line& l) {
    if (l.words.size() < 3) return Usage("override Type.Field V");
    engine::FieldPath path;
    std::string err;
    // Only the path's text is parsed here, with no component looked up, so an override can be
    // given while no loaded scene holds that type.
    if (!engine::ParseFieldPath(l.words[1], path, err)) return Outcome::Error(err);
    if (l.words.size() != 3 && engine::PathDesc(path).kind != engine::Kind::Vector)
      return Usage("override Type.Field V");
    const engine::FieldInfo& field = engine::PathField(path);
    if (!field.configured || field.isStatic)
      return Outcome::Error(path.type->name + " has no configured field " + field.name);
    // The parsed value is discarded; parsing only proves that the text suits the field, so a bad
    // value fails now and not when the override is used. The text itself is what gets stored.
    Value v;
    std::string text = ValueText(l, 2);
    if (!engine::ParseValueText(engine::PathDesc(path), text, v, err)) return Outcome::Error(err);
    // The path is stored without its type: "Type.a.b" is kept as the type's name and "a.b".
    // Entries are appended, so repeating a command adds a second entry and leaves the first in
    // place.
    engine_.overrides().push_back({path.type->name, l.words[1].substr(l.words[1].find('.') + 1), text});
    return Outcome::Done();
  });

  AddCommand("timescale", [this](const Line& l) {
    double v;
    if (l.words.size() != 2 || !ParseNumber(l.words[1], v) || v < 0 || v > 1000) return Usage("timescale V (0 to 1000)");
    engine_.time.SetTimeScale(float(v));
    return Outcome::Done();
  });

  AddCommand("move", [this](const Line& l) {
    double x, y, z, yaw = 0;
    if ((l.words.size() != 5 && l.words.size() != 6) || !ParseNumber(l.words[2], x) || !ParseNumber(l.words[3], y) ||
        !ParseNumber(l.words[4], z) || (l.words.size() == 6 && !ParseNumber(l.words[5], yaw)))
      return Usage("move REF X Y Z [YAW]");
    std::string err;
    GameObject* o = ResolveRef(l.words[1], err);
    if (!o) return Outcome::Error(err);
    o->transform.SetPosition({float(x), float(y), float(z)});
    // Sets the whole rotation, not just the yaw: pitch and roll become 0, and leaving YAW out
    // turns the object to 0.
    o->transform.SetEulerAngles({0, float(yaw), 0});
    // Listeners run after both position and rotation are set, so none sees a half-moved object.
    for (auto& listener : moveListeners_) listener(*o);
    return Outcome::Done();
  });

  AddCommand("set.on", [this](const Line& l) {
    if (l.words.size() < 4) return Usage("set.on REF Component.Field V");
    std::string err;
    engine::FieldPath path;
    // Unlike set, which finds its root from the path alone, this picks the component on the object
    // named by REF. The value therefore starts at word 3 and the smallest word count is 4.
    engine::Component* component = OnPath(l.words[1], l.words[2], path, err);
    if (!component) return Outcome::Error(err);
    if (l.words.size() != 4 && engine::PathDesc(path).kind != engine::Kind::Vector)
      return Usage("set.on REF Component.Field V");
    err = engine::WritePathText(path, component, ValueText(l, 3));
    return err.empty() ? Outcome::Done() : Outcome::Error(err);
  });

  AddCommand("enable", [this](const Line& l) {
    bool on;
    if (l.words.size() != 4 || !ParseBool(l.words[3], on)) return Usage("enable REF Component on|off");
    std::string err;
    GameObject* o = ResolveRef(l.words[1], err);
    if (!o) return Outcome::Error(err);
    // The component is looked up on the referenced object by name, and only it is switched; show
    // and hide act on the object as a whole.
    engine::Component* component = ComponentOn(*o, l.words[2], err);
    if (!component) return Outcome::Error(err);
    component->SetEnabled(on);
    return Outcome::Done();
  });

  for (const char* word : {"show", "hide"}) {
    bool on = std::string(word) == "show";
    AddCommand(word, [this, on, word](const Line& l) {
      if (l.words.size() != 2) return Usage(std::string(word) + " REF");
      std::string err;
      GameObject* o = ResolveRef(l.words[1], err);
      if (!o) return Outcome::Error(err);
      o->SetActive(on);
      return Outcome::Done();
    });
  }

  AddCommand("settle", [this](const Line& l) {
    double limit = 10;
    if (l.words.size() > 2 || (l.words.size() == 2 && (!ParseNumber(l.words[1], limit) || limit < 0)))
      return Usage("settle [S]");
    int frames = int(std::ceil(limit * fps_ - 1e-9));
    // Work is checked before each frame, so nothing runs when all is already settled, and the loop
    // ends on the first idle check. With the default limit at 60 frames a second, at most 600
    // frames run.
    for (int i = 0; i < frames && !InFlightNow().empty(); ++i) RunFrames(1);
    // Asked again because the last permitted frame may have finished the work. With "settle 0" no
    // frame runs, and this only reports whether something is pending.
    std::string busy = InFlightNow();
    if (!busy.empty())
      return Outcome::Error("still in flight after " + (l.words.size() == 2 ? l.words[1] : std::string("10")) + " s: " + busy);
    return Outcome::Done();
  });

  AddCommand("log.mark", [this](const Line&) {
    Mark();
    return Outcome::Done();
  });
  AddCommand("print", [this](const Line& l) {
    if (l.words.size() != 2) return Usage("print REF");
    std::string err;
    GameObject* o = ResolveRef(l.words[1], err);
    if (!o) return Outcome::Error(err);
    Print(*o);
    return Outcome::Done();
  });
}

}  // namespace console
