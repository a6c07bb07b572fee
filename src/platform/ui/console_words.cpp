/*
 * Lets console lines play the part of a game controller and check what the UI made of it. The pad
 * command writes connection, buttons and axes straight into the engine's gamepad state, while the
 * two expectations read the navigator's focus and the connected flag. A press changes the focus
 * only once a frame has run, because the navigator handles presses in BeforeFrame. The registered
 * lambdas hold references to the console and the navigator, so both must outlive the words.
 */
#include "platform/ui/console_words.h"

#include <cfloat>
#include <cmath>

namespace ui {
namespace {

using console::Line;
using console::Outcome;

const char* kUsage = "usage: pad connect [\"NAME\"] | pad disconnect | pad button NAME on|off | pad press NAME | "
                     "pad axis NAME V";

}  // namespace

void AddPadWords(console::Console& console, PadNavigator& pads) {
  console.AddCommand("pad", [&console](const Line& l) {
    engine::Engine& engine = console.engine();
    engine::Gamepad& pad = engine.input.gamepad;
    const std::string what = l.words.size() >= 2 ? l.words[1] : "";
    // Between frames: the next frame is the one that sees a press.
    const uint64_t next = engine.time.frameCount() + 1;
    if (what == "connect" && l.words.size() <= 3) {
      pad.Connect(l.words.size() == 3 ? l.words[2] : "Console pad");
      return Outcome::Done();
    }
    if (what == "disconnect" && l.words.size() == 2) {
      pad.Disconnect();
      return Outcome::Done();
    }
    // Tested ahead of the word counts, so without a pad even a malformed button, press or axis
    // line gets this message instead of the usage.
    if (!pad.connected && (what == "button" || what == "press" || what == "axis"))
      return Outcome::Error("no pad is connected (pad connect)");
    if ((what == "button" && l.words.size() == 4) || (what == "press" && l.words.size() == 3)) {
      int button = engine::Gamepad::ButtonByName(l.words[2]);
      // A press has no on/off word and keeps this value; for a button line ParseBool overwrites
      // it.
      bool down = true;
      if (button < 0) return Outcome::Error("pad buttons: " + engine::Gamepad::ButtonNames());
      if (what == "button" && !console::Console::ParseBool(l.words[3], down)) return Outcome::Error(kUsage);
      pad.SetButton(engine::PadButton(button), down, next);
      if (what == "press") pad.SetButton(engine::PadButton(button), false, next);  // a tap: down and up within the frame
      // The navigator moves, clicks and reports a focus only while the pad is in use, so console
      // input has to count as use.
      pad.inUse = true;
      return Outcome::Done();
    }
    if (what == "axis" && l.words.size() == 4) {
      int axis = engine::Gamepad::AxisByName(l.words[2]);
      double v;
      if (axis < 0) return Outcome::Error("pad axes: " + engine::Gamepad::AxisNames());
      // The negated comparison also rejects NaN, for which a plain "greater than" test would be
      // false. The bound keeps the conversion to float below within range.
      if (!console.ParseNumber(l.words[3], v) || !(std::fabs(v) <= FLT_MAX)) return Outcome::Error(kUsage);
      pad.SetAxis(engine::PadAxis(axis), float(v));
      pad.inUse = true;
      return Outcome::Done();
    }
    return Outcome::Error(kUsage);
  });

  console.AddExpectation("pad.focus", [&console, &pads](const Line& l) {
    if (l.words.size() != 3) return Outcome::Error("usage: expect pad.focus REF|none");
    engine::Button* focus = pads.focused();
    std::string got = focus ? focus->gameObject()->Path() : "none";
    // Handled before ResolveRef, so this word always means no focus and is never looked up as an
    // object.
    if (l.words[2] == "none") return focus ? Outcome::Fail("none", got) : Outcome::Pass();
    std::string error;
    engine::GameObject* want = console.ResolveRef(l.words[2], error);
    if (!want) return Outcome::Error(error);
    return focus && focus->gameObject() == want ? Outcome::Pass() : Outcome::Fail(want->Path(), got);
  });
  console.AddExpectation("pad.connected", [&console](const Line& l) {
    bool want;
    if (l.words.size() != 3 || !console::Console::ParseBool(l.words[2], want))
      return Outcome::Error("usage: expect pad.connected on|off");
    bool got = console.engine().input.gamepad.connected;
    return got == want ? Outcome::Pass() : Outcome::Fail(want ? "on" : "off", got ? "on" : "off");
  });
}

}  // namespace ui
