/*
 * Draws a red card with a title line and the wrapped error text at the top of the screen, and
 * nothing when the error is empty; y grows upwards, so top edges have the larger y.
 */
#include "platform/render/reload_overlay.h"

#include <algorithm>
#include <cmath>

namespace render {

void DrawReloadError(const std::string& error, Vec2 screen, QuadBatch& batch, TextPainter& text) {
  if (error.empty()) return;
  // The text size is 1/42 of the screen's height within limits: 720 gives 17, 1080 gives 26.
  float px = std::clamp(std::round(screen.y / 42), 12.0f, 26.0f);
  float margin = px * 0.8f;
  float width = std::min(screen.x - 2 * margin, px * 60);
  // Enough lines for a long path: the card grows with the wrapped text.
  float textWidth = width - 2 * margin;
  float lines = std::ceil(text.Measure(error, px) / std::max(textWidth, 1.0f)) + 1.5f;
  float height = std::min(px * 1.3f * (lines + 1) + 2 * margin, screen.y * 0.6f);
  Rect card{{(screen.x - width) * 0.5f, screen.y - margin - height}, {width, height}};
  batch.RoundedRect(card, {0.35f, 0.05f, 0.05f, 0.92f}, px * 0.5f);
  batch.Frame(card, {1, 0.45f, 0.4f, 1}, std::max(2.0f, px * 0.12f));
  Rect inner{card.min + Vec2(margin), card.size - Vec2(2 * margin)};
  Rect title{{inner.min.x, inner.max().y - px * 1.3f}, {inner.size.x, px * 1.3f}};
  text.Draw(batch, "Scene reload failed: the open scene keeps running. F5 tries again.", title, px,
            engine::TextAnchor::MiddleLeft, {1, 0.85f, 0.5f, 1});
  // Leaves 1.6 text sizes free at the top, 1.3 for the title and 0.3 as a gap.
  Rect body{inner.min, {inner.size.x, inner.size.y - px * 1.6f}};
  text.Draw(batch, error, body, px, engine::TextAnchor::UpperLeft, {1, 1, 1, 1});
}

}  // namespace render
