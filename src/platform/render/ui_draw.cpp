/*
 * Turns a laid-out list of UI nodes into quads, rounded rectangles, circles and text on a batch,
 * in list order. One node may carry several widgets: the button's tint is worked out first because
 * the image of the same object is drawn with it, then slider and text follow. No state is kept
 * between calls; the pressed look comes from the pointer passed in.
 */
#include "platform/render/ui_draw.h"

#include <algorithm>

namespace render {

using ui::Live;
using ui::UiNode;

namespace {

void DrawImage(const engine::Image& image, const UiNode& node, Vec4 tint, QuadBatch& batch) {
  Vec4 color = image.color * tint;
  const engine::Sprite& sprite = image.sprite;
  const Texture* tex = sprite.texture ? batch.textures().Get(sprite.texture) : batch.textures().Get(sprite.name);
  Rect r = node.rect;
  Vec2 uv0{0, 0}, uv1{1, 1};
  if (sprite.texture && tex && sprite.rect.z > 0 && sprite.rect.w > 0) {  // the sprite's rectangle of its texture
    // Pixels become fractions of the texture: x 64 and width 64 in a texture 256 wide give u from
    // 0.25 to 0.5.
    uv0 = {sprite.rect.x / float(tex->width), sprite.rect.y / float(tex->height)};
    uv1 = {(sprite.rect.x + sprite.rect.z) / float(tex->width), (sprite.rect.y + sprite.rect.w) / float(tex->height)};
  }
  // Quad and uv span shrink together, so the picture is cut off, not squeezed: a fill of 0.25 on a
  // 200 wide rectangle draws its left 50 pixels.
  if (image.imageType == engine::ImageType::Filled) {
    float fill = std::clamp(image.fillAmount, 0.0f, 1.0f);
    r.size.x *= fill;
    uv1.x = uv0.x + (uv1.x - uv0.x) * fill;
  }
  batch.Quad(r, color, tex, uv0, uv1);
}

void DrawSlider(const engine::Slider& slider, const UiNode& node, QuadBatch& batch) {
  Vec4 tint = slider.interactable ? Vec4(1, 1, 1, 1) : Vec4(0.78f, 0.78f, 0.78f, 0.5f);
  ui::SliderParts parts = ui::LayOutSlider(node.rect, ui::SliderFraction(slider));
  float round = parts.track.size.y * 0.5f;
  batch.RoundedRect(parts.track, Vec4(0.12f, 0.12f, 0.12f, 0.75f) * tint, round);
  batch.RoundedRect(parts.fill, Vec4(1.0f, 0.75f, 0.2f, 1) * tint, round);
  float radius = std::min(parts.handle.size.x, parts.handle.size.y) * 0.5f;
  batch.Circle(parts.handle.center(), radius, Vec4(0.2f, 0.2f, 0.2f, 0.5f) * tint);
  batch.Circle(parts.handle.center(), radius * 0.85f, Vec4(1, 1, 1, 1) * tint);
}

}  // namespace

void DrawUi(const std::vector<UiNode>& nodes, const ui::UiPointer& pointer, QuadBatch& batch, TextPainter& text) {
  for (const UiNode& node : nodes) {
    const engine::GameObject* o = node.object;
    auto* button = Live<engine::Button>(o);
    Vec4 tint = button ? ui::ButtonTint(*button, pointer.Pressed(button)) : Vec4(1, 1, 1, 1);
    auto* image = Live<engine::Image>(o);
    if (image && image->modal) {
      // The index comes from the node's address, so the loop must go by reference. The backdrop
      // fills the topmost parent's rectangle and is queued before the panel's own image.
      int root = int(&node - nodes.data());
      while (nodes[size_t(root)].parent >= 0) root = nodes[size_t(root)].parent;
      batch.Quad(nodes[size_t(root)].rect, image->backdrop);
    }
    if (image) DrawImage(*image, node, tint, batch);
    else if (button) batch.RoundedRect(node.rect, Vec4(0.93f, 0.93f, 0.9f, 1) * tint, node.rect.size.y * 0.2f);
    if (auto* slider = Live<engine::Slider>(o)) DrawSlider(*slider, node, batch);
    if (auto* t = Live<engine::Text>(o))
      text.Draw(batch, t->text, node.rect, float(t->fontSize) * node.pixelsPerUnit, t->alignment, t->color);
  }
}

}  // namespace render
