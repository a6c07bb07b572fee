#include "platform/console/reload_words.h"

namespace console {
namespace {

std::string Shown(const std::string& error) { return error.empty() ? "none" : "\"" + error + "\""; }

}  // namespace

void AddReloadWords(Console& console, engine::SceneReload& reload) {
  // A file that does not load is the game's case to handle, not a broken line: the open scene
  // runs on and the error is there to expect.
  console.AddCommand("reload", [&console, &reload](const Line& l) {
    if (l.words.size() != 1) return Outcome::Error("usage: reload");
    reload.Reload();
    console.RunFrames(1);
    return Outcome::Done();
  });
  console.AddExpectation("reload.error", [&reload](const Line& l) {
    if (l.words.size() != 3) return Outcome::Error("usage: expect reload.error none|\"TEXT\"");
    const std::string& want = l.words[2];
    bool holds = want == "none" ? reload.error().empty() : reload.error() == want;
    return holds ? Outcome::Pass() : Outcome::Fail(want == "none" ? "none" : Shown(want), Shown(reload.error()));
  });
  console.AddExpectation("reload.error.contains", [&reload](const Line& l) {
    if (l.words.size() != 3) return Outcome::Error("usage: expect reload.error.contains \"TEXT\"");
    if (reload.error().find(l.words[2]) != std::string::npos) return Outcome::Pass();
    return Outcome::Fail("an error containing \"" + l.words[2] + "\"", Shown(reload.error()));
  });
}

}  // namespace console
