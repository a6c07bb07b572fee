// Pointers on the UI widget model: hit tests, button clicks, slider drags, the pressed look.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/ui.h"
#include "platform/ui/layout.h"

namespace ui {

// Index of the topmost node under P that takes pointer events (an enabled Image, Text, Button
// or Slider), or -1. A modal panel takes P wherever it is, for itself or what lies on it.
int HitTest(const std::vector<UiNode>& nodes, Vec2 p);

// The widget that handles events on node INDEX: the nearest Button or Slider at or above it.
engine::Component* HandlerOf(const std::vector<UiNode>& nodes, int index);

// The topmost button on screen bound to the key NAME (case aside) that a pointer could reach:
// visible, interactable, and not behind anything that takes pointers (a panel's backdrop).
engine::Button* ButtonForKey(const std::vector<UiNode>& nodes, const std::string& name);

// Where a slider's pieces are on the screen; the handle slides between the ends of the track.
struct SliderParts {
  Rect track, fill, handle;
};
SliderParts LayOutSlider(const Rect& rect, float fraction);
// The slider's value as a fraction of its range, 0..1.
float SliderFraction(const engine::Slider& slider);
// The value a pointer at P on a slider laid out in RECT asks for (before rounding).
float SliderValueAt(const engine::Slider& slider, const Rect& rect, Vec2 p);

// Routes each contact: a press on a button clicks it when released over it; a press on a
// slider drags it (pointer down, slides, pointer up). Holds no pointer across frames that the
// next layout does not show.
// Colour multipliers of a button's image, as the usual widget kits tint them.
Vec4 ButtonTint(const engine::Button& button, bool pressed);

class UiPointer {
 public:
  void Press(int64_t source, Vec2 p, const std::vector<UiNode>& nodes);
  void Drag(int64_t source, Vec2 p, const std::vector<UiNode>& nodes);
  void Release(int64_t source, Vec2 p, const std::vector<UiNode>& nodes);
  // Drops every hold whose widget the new layout no longer shows (call once per frame).
  void Revalidate(const std::vector<UiNode>& nodes);
  void Forget() { holds_.clear(); }
  // Lets go of SOURCE without a click (its release landed on something that took it).
  void Cancel(int64_t source);

  // The button is held down by a pointer that is over it.
  bool Pressed(const engine::Button* button) const;
  // The contact began on a widget (its touch is the UI's, not the game's).
  bool Holding(int64_t source) const;

 private:
  struct Hold {
    int64_t source;
    engine::Button* button = nullptr;
    engine::Slider* slider = nullptr;
    bool over = true;
    float lastValue = 0;
  };
  Hold* Find(int64_t source);
  std::vector<Hold> holds_;
};

}  // namespace ui
