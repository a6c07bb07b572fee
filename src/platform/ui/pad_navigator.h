// The game controller on the UI widget model: the d-pad moves a focus through the buttons of the
// shown panel, A presses the focused button, Start does what Escape does on the desktop (it
// presses the button bound to that key: pause, resume, close) and Y what C does (the camera).
//
//   auto pads = ui::PadNavigator::Install(engine);   // keep it; destroy it before the engine
//
// The shown panel is the topmost container of buttons a pointer can reach directly under a
// canvas (the last one laid out); with none shown, the reachable buttons standing loose on the
// canvases (a level's HUD). The
// focus goes to the panel's first button in reading order when the panel changes while the pad
// is in use. Runs before each frame's updates, on the presses of that frame.
#pragma once
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"
#include "platform/ui/layout.h"

namespace ui {

enum class PadDirection { Up, Down, Left, Right };

class PadNavigator : public engine::FrameHook {
 public:
  static std::unique_ptr<PadNavigator> Install(engine::Engine& engine);
  static PadNavigator* Of(const engine::Engine& engine);
  ~PadNavigator() override;
  PadNavigator(const PadNavigator&) = delete;
  PadNavigator& operator=(const PadNavigator&) = delete;

  Vec2 screen{1280, 720};          // what the UI is laid out for; the window keeps it current
  // Pad buttons that press the button bound to a desktop key (Button::keys).
  std::vector<std::pair<engine::PadButton, std::string>> keyButtons = {{engine::PadButton::Start, "Escape"},
                                                                       {engine::PadButton::Y, "C"}};

  // The focused button, while the pad is in use and the button is in the shown panel.
  engine::Button* focused() const { return engine_.input.gamepad.inUse ? focus_ : nullptr; }
  // The shown panel's buttons, in reading order (top to bottom, then left to right).
  std::vector<engine::Button*> PanelButtons(const std::vector<UiNode>& nodes) const;
  // From FROM's place (its index in NODES) the nearest of BUTTONS that way, or FROM itself.
  static engine::Button* Step(const std::vector<UiNode>& nodes, const std::vector<engine::Button*>& buttons,
                              engine::Button* from, PadDirection direction);

  void BeforeFrame() override;
  void SceneUnloading() override { focus_ = nullptr; }

 private:
  explicit PadNavigator(engine::Engine& engine) : engine_(engine) {}

  engine::Engine& engine_;
  engine::Button* focus_ = nullptr;  // compared by address first: it may have gone with its object
  std::vector<engine::Button*> panel_;  // the panel's buttons last frame
};

}  // namespace ui
