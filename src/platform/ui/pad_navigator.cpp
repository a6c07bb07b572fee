#include "platform/ui/pad_navigator.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/ui/ui_input.h"

namespace ui {
namespace {

using engine::Button;
using engine::PadButton;

std::vector<std::pair<const engine::Engine*, PadNavigator*>>& Installed() {
  static std::vector<std::pair<const engine::Engine*, PadNavigator*>> installed;
  return installed;
}

int NodeOf(const std::vector<UiNode>& nodes, const Button* button) {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (Live<Button>(nodes[i].object) == button) return int(i);
  return -1;
}

// The node right under a canvas that holds node I (I itself when it stands there).
int TopLevelOf(const std::vector<UiNode>& nodes, int i) {
  while (nodes[size_t(i)].parent >= 0 && nodes[size_t(nodes[size_t(i)].parent)].parent >= 0) i = nodes[size_t(i)].parent;
  return i;
}

}  // namespace

std::unique_ptr<PadNavigator> PadNavigator::Install(engine::Engine& engine) {
  std::unique_ptr<PadNavigator> pads(new PadNavigator(engine));
  engine.AddHook(pads.get());
  Installed().emplace_back(&engine, pads.get());
  return pads;
}

PadNavigator* PadNavigator::Of(const engine::Engine& engine) {
  for (const auto& [e, p] : Installed())
    if (e == &engine) return p;
  return nullptr;
}

PadNavigator::~PadNavigator() {
  engine_.RemoveHook(this);
  std::erase_if(Installed(), [&](const auto& p) { return p.second == this; });
}

std::vector<Button*> PadNavigator::PanelButtons(const std::vector<UiNode>& nodes) const {
  int panel = -1;  // the topmost container under a canvas that holds a button
  std::vector<int> loose, inPanel;
  for (size_t i = 0; i < nodes.size(); ++i) {
    Button* b = Live<Button>(nodes[i].object);
    if (!b || !b->interactable || nodes[i].parent < 0) continue;
    if (HandlerOf(nodes, HitTest(nodes, nodes[i].rect.center())) != b) continue;  // behind a modal panel
    int top = TopLevelOf(nodes, int(i));
    if (top == int(i)) loose.push_back(int(i));
    else panel = std::max(panel, top);
  }
  if (panel >= 0) {
    for (size_t i = size_t(panel); i < nodes.size(); ++i) {
      Button* b = Live<Button>(nodes[i].object);
      if (b && b->interactable && TopLevelOf(nodes, int(i)) == panel &&
          HandlerOf(nodes, HitTest(nodes, nodes[i].rect.center())) == b)
        inPanel.push_back(int(i));
    }
  }
  std::vector<int>& chosen = panel >= 0 ? inPanel : loose;
  // Reading order: rows from the top (y grows upwards), a row's buttons from the left.
  std::stable_sort(chosen.begin(), chosen.end(), [&](int a, int b) {
    const Rect &ra = nodes[size_t(a)].rect, &rb = nodes[size_t(b)].rect;
    float rowTolerance = std::min(ra.size.y, rb.size.y) * 0.5f;
    if (std::abs(ra.center().y - rb.center().y) > rowTolerance) return ra.center().y > rb.center().y;
    return ra.center().x < rb.center().x;
  });
  std::vector<Button*> out;
  for (int i : chosen) out.push_back(Live<Button>(nodes[size_t(i)].object));
  return out;
}

Button* PadNavigator::Step(const std::vector<UiNode>& nodes, const std::vector<Button*>& buttons, Button* from,
                           PadDirection direction) {
  int at = NodeOf(nodes, from);
  if (at < 0) return from;
  Vec2 dir = direction == PadDirection::Up     ? Vec2(0, 1)
             : direction == PadDirection::Down ? Vec2(0, -1)
             : direction == PadDirection::Left ? Vec2(-1, 0)
                                               : Vec2(1, 0);
  Vec2 origin = nodes[size_t(at)].rect.center();
  Button* best = from;
  float bestScore = 0;
  for (Button* b : buttons) {
    int i = NodeOf(nodes, b);
    if (b == from || i < 0) continue;
    Vec2 d = nodes[size_t(i)].rect.center() - origin;
    float along = d.x * dir.x + d.y * dir.y;
    if (along <= 1) continue;
    float across = std::abs(d.x * dir.y - d.y * dir.x);
    float score = along + 2 * across;  // the one straight that way before a nearer one off to the side
    if (best == from || score < bestScore - 0.5f) {  // a tie keeps the earlier in reading order
      best = b;
      bestScore = score;
    }
  }
  return best;
}

void PadNavigator::BeforeFrame() {
  const engine::Gamepad& pad = engine_.input.gamepad;
  if (!pad.connected) {
    focus_ = nullptr;
    panel_.clear();
    return;
  }
  std::vector<UiNode> nodes = LayoutUi(engine_, screen);
  std::vector<Button*> panel = PanelButtons(nodes);
  // A panel shown anew starts at its first button, even where the old focus was kept in it.
  if (panel != panel_ || std::find(panel.begin(), panel.end(), focus_) == panel.end()) focus_ = nullptr;
  panel_ = panel;
  // In the background (a full-screen ad is up) nothing under it takes a press.
  if (!pad.inUse || engine_.app.paused()) return;
  if (!focus_ && !panel.empty()) focus_ = panel.front();

  const uint64_t frame = engine_.time.frameCount();
  const std::pair<PadButton, PadDirection> moves[] = {{PadButton::DpadUp, PadDirection::Up},
                                                      {PadButton::DpadDown, PadDirection::Down},
                                                      {PadButton::DpadLeft, PadDirection::Left},
                                                      {PadButton::DpadRight, PadDirection::Right}};
  for (const auto& [button, direction] : moves)
    if (pad.PressedIn(button, frame) && focus_) focus_ = Step(nodes, panel, focus_, direction);

  for (const auto& [button, key] : keyButtons)
    if (pad.PressedIn(button, frame))
      if (Button* b = ButtonForKey(nodes, key)) {
        b->Click();
        return;  // the panel it opens or closes is laid out next frame
      }
  if (pad.PressedIn(PadButton::A, frame) && focus_) focus_->Click();
}

}  // namespace ui
