/*
 * Flattens the scene's canvas trees into one list of screen rectangles. LayoutUi gathers the
 * outermost enabled canvases, sorts them and lets a Builder walk each tree, placing every
 * rectangle in canvas units and converting it to pixels through the scale and offset accumulated
 * on the way down. Parent indexes refer to positions in that same list, so reordering or filtering
 * it would break them.
 */
#include "platform/ui/layout.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/component_cast.h"

namespace ui {

// The geometric mean of the two ratios: a 2560x720 screen with a 1280x720 reference gives sqrt(2 *
// 1), about 1.41. Sizes that are zero or negative give 1, so LayoutUi can divide by the result.
float CanvasScale(Vec2 screen, Vec2 reference) {
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1;
  return std::sqrt((screen.x / reference.x) * (screen.y / reference.y));
}

// Anchors are fractions of the parent, and sizeDelta is added to the span between them. In a
// parent 100 wide, anchors 0 and 1 with a sizeDelta of -20 and a pivot of 0.5 give a width of 80
// starting at 10.
Rect PlaceRect(const engine::RectTransform& rt, const Rect& parent) {
  Vec2 anchorLow = parent.min + rt.anchorMin * parent.size;
  Vec2 anchorHigh = parent.min + rt.anchorMax * parent.size;
  Vec2 size = (anchorHigh - anchorLow) + rt.sizeDelta;
  Vec2 pivotPoint = anchorLow + (anchorHigh - anchorLow) * rt.pivot + rt.anchoredPosition;
  return {pivotPoint - size * rt.pivot, size};
}

namespace {

// Canvas units of a tree to screen pixels: screen = scale * local + offset.
struct Affine {
  Vec2 scale{1, 1};
  Vec2 offset{0, 0};
  Vec2 Apply(Vec2 p) const { return scale * p + offset; }
};

Rect ToScreen(const Affine& a, const Rect& local) {
  Vec2 p0 = a.Apply(local.min), p1 = a.Apply(local.max());
  // A negative scale swaps the corners; sorting them keeps the size from going negative, which
  // Contains relies on.
  Vec2 lo = glm::min(p0, p1), hi = glm::max(p0, p1);
  return {lo, hi - lo};
}

struct Builder {
  std::vector<UiNode>& out;
  int canvas;

  void Visit(engine::GameObject* object, const Rect& parentLocal, const Affine& parentAffine, int parentIndex) {
    // Returning before the push leaves out the whole subtree.
    if (!object->activeSelf() || object->removed()) return;
    Rect local = parentLocal;
    Affine affine = parentAffine;
    // The canvas itself comes with index -1 and keeps the full-screen rectangle, whatever its own
    // RectTransform says. An object without one passes on its parent's rectangle and scale.
    if (auto* rt = object->GetComponent<engine::RectTransform>(); rt && parentIndex >= 0) {
      local = PlaceRect(*rt, parentLocal);
      // The object's scale applies about its pivot, to it and to everything under it.
      Vec2 s{object->transform.localScale.x, object->transform.localScale.y};
      Vec2 pivot = local.min + local.size * rt->pivot;
      // Chosen so that the pivot stays where the parent puts it: with an unscaled parent, pivot 10
      // and scale 2, the offset is -10 and 2 * 10 - 10 is 10 again.
      affine.offset = parentAffine.Apply(pivot - s * pivot);
      affine.scale = parentAffine.scale * s;
    }
    UiNode node;
    node.object = object;
    node.rect = ToScreen(affine, local);
    node.pixelsPerUnit = std::abs(affine.scale.y);
    node.parent = parentIndex;
    node.canvas = canvas;
    int index = int(out.size());
    out.push_back(node);
    for (size_t i = 0; i < object->childCount(); ++i) Visit(object->child(i), local, affine, index);
  }
};

void FindCanvases(engine::GameObject* object, std::vector<engine::Canvas*>& out) {
  if (!object->activeSelf() || object->removed()) return;
  for (const auto& c : object->components()) {
    // The first Canvas, as GetComponent finds it, without a dynamic_cast per component each frame.
    auto* canvas = engine::ComponentCast<engine::Canvas>(c.get());
    if (!canvas) continue;
    // A disabled canvas ends only the component search; its children are still visited, so a
    // canvas inside it can become a root.
    if (!canvas->enabled()) break;
    out.push_back(canvas);  // a canvas inside it belongs to its tree
    return;
  }
  for (size_t i = 0; i < object->childCount(); ++i) FindCanvases(object->child(i), out);
}

}  // namespace

std::vector<UiNode> LayoutUi(const engine::Engine& engine, Vec2 screen) {
  std::vector<engine::Canvas*> canvases;
  for (engine::GameObject* root : engine.Roots()) FindCanvases(root, canvases);
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](const engine::Canvas* a, const engine::Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  std::vector<UiNode> nodes;
  for (size_t i = 0; i < canvases.size(); ++i) {
    float scale = CanvasScale(screen, canvases[i]->referenceResolution);
    // Dividing by the scale makes the root cover the screen exactly once scaled back: 1920 pixels
    // at scale 1.5 are 1280 units.
    Rect local{{0, 0}, screen / scale};
    Builder builder{nodes, int(i)};
    builder.Visit(canvases[i]->gameObject(), local, Affine{{scale, scale}, {0, 0}}, -1);
  }
  return nodes;
}

}  // namespace ui
