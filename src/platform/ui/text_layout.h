// Text placement: UTF-8 decoding, line breaking at spaces and '\n', and alignment in a rectangle.
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/ui.h"
#include "platform/ui/layout.h"

namespace ui {

// Invalid bytes become U+FFFD.
std::u32string DecodeUtf8(std::string_view text);

// Horizontal advance of C after PREV (0 at a line start), kerning included, in pixels.
using AdvanceFn = std::function<float(char32_t prev, char32_t c)>;

struct FontMetrics {
  float ascent = 0;      // above the baseline, pixels
  float descent = 0;     // below the baseline, pixels, positive
  float lineHeight = 0;  // baseline to baseline
};

// Lines of TEXT: breaks at '\n' always and at spaces where the next word would make a line wider
// than MAXWIDTH; a word wider than a whole line stays whole on a line of its own (and overflows).
std::vector<std::u32string> BreakLines(const std::u32string& text, float maxWidth, const AdvanceFn& advance);

struct PlacedGlyph {
  char32_t code;
  Vec2 pen;  // the glyph's origin on its baseline, screen pixels (y up)
};

// Glyphs of TEXT wrapped to RECT and aligned in it; lines past the rectangle still show.
std::vector<PlacedGlyph> LayoutText(const std::u32string& text, const Rect& rect, engine::TextAnchor alignment,
                                    const FontMetrics& metrics, const AdvanceFn& advance);

float LineWidth(const std::u32string& line, const AdvanceFn& advance);

}  // namespace ui
