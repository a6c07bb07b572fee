// Screen-space layout of the UI widget model: canvases, RectTransform anchors, pivots and scaling.
//
// Screen coordinates are pixels with the origin at the bottom left, y up, as touches report them.
#pragma once
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/ui.h"

namespace ui {

using engine::Vec2;
using engine::Vec4;

struct Rect {
  Vec2 min{0, 0};
  Vec2 size{0, 0};
  Vec2 max() const { return min + size; }
  Vec2 center() const { return min + size * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x <= min.x + size.x && p.y <= min.y + size.y; }
};

// Pixels per canvas unit: a canvas made for REFERENCE keeps its look at any SCREEN size, matching
// width and height half and half (in log space), as a landscape phone game wants.
float CanvasScale(Vec2 screen, Vec2 reference);

// The rectangle of RT inside PARENT (both in the parent's units).
Rect PlaceRect(const engine::RectTransform& rt, const Rect& parent);

// One visible element of a canvas tree, laid out on the screen.
struct UiNode {
  engine::GameObject* object = nullptr;
  Rect rect;              // on the screen, in pixels
  float pixelsPerUnit = 1;  // canvas units to pixels here (font sizes are in canvas units)
  int parent = -1;        // index of the parent node, -1 for a canvas
  int canvas = 0;         // index of its root canvas in drawing order
};

// Every visible object under the root canvases of the scene, back to front: canvases by sorting
// order (scene order among equals), each tree parents first, children in order.
std::vector<UiNode> LayoutUi(const engine::Engine& engine, Vec2 screen);

// Enabled component T of a visible object, or nullptr.
template <class T>
T* Live(const engine::GameObject* object) {
  T* c = object ? object->GetComponent<T>() : nullptr;
  return c && c->isActiveAndEnabled() ? c : nullptr;
}

}  // namespace ui
