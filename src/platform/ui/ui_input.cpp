/*
 * Maps pointers and keys onto the laid-out node list. HitTest finds the node under a point and
 * HandlerOf climbs from it to the button or slider in charge; Press, Drag and Release combine the
 * two and remember each contact as a Hold between events. Held widgets are raw pointers that the
 * later calls use directly, so Revalidate has to run on a new layout before more events are
 * handled.
 */
#include "platform/ui/ui_input.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace ui {
namespace {

bool TakesPointer(const engine::GameObject* o) {
  return Live<engine::Image>(o) || Live<engine::Text>(o) || Live<engine::Button>(o) || Live<engine::Slider>(o);
}

// Compares addresses only: a held widget may be gone, so it is never dereferenced here.
template <class T>
int IndexOf(const std::vector<UiNode>& nodes, const T* widget) {
  for (size_t i = 0; i < nodes.size(); ++i)
    if (widget && Live<T>(nodes[i].object) == widget) return int(i);
  return -1;
}

}  // namespace

int HitTest(const std::vector<UiNode>& nodes, Vec2 p) {
  // Runs backwards because later nodes lie on top of earlier ones.
  for (size_t i = nodes.size(); i-- > 0;) {
    if (nodes[i].rect.Contains(p) && TakesPointer(nodes[i].object)) return int(i);
    // Nodes after a modal panel lie on it or over it; what lies under it is out of reach.
    if (auto* image = Live<engine::Image>(nodes[i].object); image && image->modal) return int(i);
  }
  return -1;
}

engine::Component* HandlerOf(const std::vector<UiNode>& nodes, int index) {
  // Index -1, HitTest's miss, skips the loop and gives null, so the two calls can be nested
  // without a check.
  for (int i = index; i >= 0; i = nodes[size_t(i)].parent) {
    const engine::GameObject* o = nodes[size_t(i)].object;
    if (auto* b = Live<engine::Button>(o)) return b;
    if (auto* s = Live<engine::Slider>(o)) return s;
  }
  return nullptr;
}

engine::Button* ButtonForKey(const std::vector<UiNode>& nodes, const std::string& name) {
  auto lower = [](std::string t) {
    for (char& c : t) c = char(std::tolower(static_cast<unsigned char>(c)));
    return t;
  };
  const std::string want = lower(name);
  for (size_t i = nodes.size(); i-- > 0;) {
    auto* button = Live<engine::Button>(nodes[i].object);
    if (!button || !button->interactable || button->keys.empty()) continue;
    std::istringstream words(button->keys);
    bool bound = false;
    for (std::string w; words >> w;) bound = bound || lower(w) == want;
    // The button must be what a press at its centre would reach. A label lying on it does no harm,
    // since HandlerOf climbs from the label to the button.
    if (bound && HandlerOf(nodes, HitTest(nodes, nodes[i].rect.center())) == button) return button;
  }
  return nullptr;
}

SliderParts LayOutSlider(const Rect& rect, float fraction) {
  fraction = std::clamp(fraction, 0.0f, 1.0f);
  // The cap of a quarter of the width leaves room to travel on a short, tall slider. For a size of
  // 200 x 40 and fraction 0.5 the handle is 40 wide and travels 160, so it starts at 80 and the
  // fill ends under its middle, at 100.
  float handleWidth = std::min(rect.size.y, rect.size.x * 0.25f);
  float trackHeight = rect.size.y * 0.35f;
  SliderParts parts;
  parts.track = {{rect.min.x, rect.center().y - trackHeight * 0.5f}, {rect.size.x, trackHeight}};
  float travel = rect.size.x - handleWidth;
  float handleX = rect.min.x + travel * fraction;
  parts.fill = {parts.track.min, {handleX + handleWidth * 0.5f - rect.min.x, trackHeight}};
  parts.handle = {{handleX, rect.min.y}, {handleWidth, rect.size.y}};
  return parts;
}

float SliderFraction(const engine::Slider& s) {
  float range = s.maxValue - s.minValue;
  return range == 0 ? 0 : std::clamp((s.value() - s.minValue) / range, 0.0f, 1.0f);
}

float SliderValueAt(const engine::Slider& s, const Rect& rect, Vec2 p) {
  // Has to match the handle width in LayOutSlider, or the handle would drift from the pointer.
  // This is its inverse: on the 200 x 40 slider a pointer 100 from the left gives (100 - 20) / 160
  // = 0.5.
  float handleWidth = std::min(rect.size.y, rect.size.x * 0.25f);
  float travel = rect.size.x - handleWidth;
  float t = travel <= 0 ? 0 : std::clamp((p.x - rect.min.x - handleWidth * 0.5f) / travel, 0.0f, 1.0f);
  return s.minValue + t * (s.maxValue - s.minValue);
}

UiPointer::Hold* UiPointer::Find(int64_t source) {
  for (Hold& h : holds_)
    if (h.source == source) return &h;
  return nullptr;
}

void UiPointer::Press(int64_t source, Vec2 p, const std::vector<UiNode>& nodes) {
  if (Find(source)) return;
  int hit = HitTest(nodes, p);
  if (hit < 0) return;
  Hold hold{source};
  // A widget that is not interactable leaves both pointers null, but its hold is still stored.
  engine::Component* handler = HandlerOf(nodes, hit);
  if (auto* b = dynamic_cast<engine::Button*>(handler); b && b->interactable) hold.button = b;
  if (auto* s = dynamic_cast<engine::Slider*>(handler); s && s->interactable) {
    hold.slider = s;
    s->PointerDown();
    int at = IndexOf(nodes, s);
    if (at >= 0) {
      s->Slide(SliderValueAt(*s, nodes[size_t(at)].rect, p));
      // Read back from the slider rather than taken from the pointer, so the next Drag compares
      // with what the slider really holds.
      hold.lastValue = s->value();
    }
  }
  holds_.push_back(hold);  // a press on plain UI is held too: its touch is not the game's
}

void UiPointer::Drag(int64_t source, Vec2 p, const std::vector<UiNode>& nodes) {
  Hold* h = Find(source);
  if (!h) return;
  // Serves only the pressed look; Release makes its own hit test to decide on the click.
  if (h->button) h->over = HandlerOf(nodes, HitTest(nodes, p)) == h->button;
  if (h->slider) {
    int at = IndexOf(nodes, h->slider);
    if (at < 0) return;
    float v = h->slider->Constrain(SliderValueAt(*h->slider, nodes[size_t(at)].rect, p));
    // Pointer movement that leaves the constrained value unchanged does not call Slide again.
    if (v != h->lastValue) {
      h->slider->Slide(v);
      h->lastValue = h->slider->value();
    }
  }
}

void UiPointer::Release(int64_t source, Vec2 p, const std::vector<UiNode>& nodes) {
  Hold* h = Find(source);
  if (!h) return;
  // Copied because the erase invalidates h, and erased first so that code run by PointerUp or
  // Click finds the hold already gone from holds_.
  Hold hold = *h;
  holds_.erase(holds_.begin() + (h - holds_.data()));
  if (hold.slider) hold.slider->PointerUp();
  if (hold.button && HandlerOf(nodes, HitTest(nodes, p)) == hold.button) hold.button->Click();
}

void UiPointer::Cancel(int64_t source) {
  Hold* h = Find(source);
  if (!h) return;
  Hold hold = *h;
  holds_.erase(holds_.begin() + (h - holds_.data()));
  if (hold.slider) hold.slider->PointerUp();
}

void UiPointer::Revalidate(const std::vector<UiNode>& nodes) {
  for (Hold& h : holds_) {
    // Clears just the widget pointers. The hold stays, so the contact still counts as the UI's
    // until it is released, cancelled or forgotten.
    if (IndexOf(nodes, h.button) < 0) h.button = nullptr;
    if (IndexOf(nodes, h.slider) < 0) h.slider = nullptr;
  }
}

bool UiPointer::Pressed(const engine::Button* button) const {
  return std::any_of(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.button == button && h.over; });
}

bool UiPointer::Holding(int64_t source) const {
  return std::any_of(holds_.begin(), holds_.end(), [&](const Hold& h) { return h.source == source; });
}

Vec4 ButtonTint(const engine::Button& button, bool pressed) {
  if (!button.interactable) return {0.78f, 0.78f, 0.78f, 0.5f};
  return pressed ? Vec4(0.78f, 0.78f, 0.78f, 1) : Vec4(1, 1, 1, 1);
}

}  // namespace ui
