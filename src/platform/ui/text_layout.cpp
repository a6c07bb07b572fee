/*
 * Takes text from bytes to placed glyphs. LayoutText has BreakLines split the string into lines,
 * measures each with LineWidth for the horizontal alignment, then walks it again to set the pens.
 * Widths come from the caller's AdvanceFn, so wrapping and placement agree only while it gives the
 * same answer for the same pair. DecodeUtf8 stands apart: it makes the code points that the other
 * functions work on.
 */
#include "platform/ui/text_layout.h"

namespace ui {

std::u32string DecodeUtf8(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    unsigned char b = static_cast<unsigned char>(text[i]);
    int length = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    // A stray continuation byte or a sequence cut off by the end of the text costs one byte; the
    // bounds test also keeps the inner loop inside the text.
    if (length == 0 || i + size_t(length) > text.size()) {
      out.push_back(0xFFFD);
      ++i;
      continue;
    }
    // Masks off the length bits of the lead byte: E2 82 AC has length 3 and mask 0x0F, giving 0x2,
    // then 0x82, then 0x20AC.
    char32_t c = length == 1 ? b : b & (0xFF >> (length + 1));
    bool ok = true;
    for (int k = 1; k < length; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + size_t(k)]);
      ok = ok && (next >> 6) == 0x2;
      c = (c << 6) | (next & 0x3F);
    }
    out.push_back(ok ? c : 0xFFFD);
    // After a bad continuation byte only the lead is skipped, so a valid character that starts
    // inside the broken sequence is still decoded.
    i += ok ? size_t(length) : 1;
  }
  return out;
}

float LineWidth(const std::u32string& line, const AdvanceFn& advance) {
  float w = 0;
  char32_t prev = 0;
  for (char32_t c : line) {
    w += advance(prev, c);
    prev = c;
  }
  return w;
}

std::vector<std::u32string> BreakLines(const std::u32string& text, float maxWidth, const AdvanceFn& advance) {
  std::vector<std::u32string> lines;
  size_t start = 0;
  while (true) {
    size_t end = text.find(U'\n', start);
    std::u32string paragraph = text.substr(start, end == std::u32string::npos ? std::u32string::npos : end - start);
    // Greedy fill: a line grows word by word while it fits.
    std::u32string line;
    size_t i = 0;
    while (i <= paragraph.size()) {
      size_t wordEnd = paragraph.find(U' ', i);
      if (wordEnd == std::u32string::npos) wordEnd = paragraph.size();
      std::u32string word = paragraph.substr(i, wordEnd - i);
      std::u32string candidate = line.empty() ? word : line + U' ' + word;
      if (line.empty() || LineWidth(candidate, advance) <= maxWidth) {
        line = candidate;
      } else {
        lines.push_back(line);
        line = word;
      }
      i = wordEnd + 1;
    }
    // Pushed even when empty: blank paragraphs keep their row, and there is at least one line,
    // which LayoutText's size() - 1 relies on.
    lines.push_back(line);
    if (end == std::u32string::npos) break;
    start = end + 1;
  }
  return lines;
}

std::vector<PlacedGlyph> LayoutText(const std::u32string& text, const Rect& rect, engine::TextAnchor alignment,
                                    const FontMetrics& metrics, const AdvanceFn& advance) {
  std::vector<std::u32string> lines = BreakLines(text, rect.size.x, advance);
  int a = int(alignment);
  int column = a % 3;  // 0 left, 1 centre, 2 right
  int row = a / 3;     // 0 upper, 1 middle, 2 lower
  float blockHeight = metrics.lineHeight * float(lines.size() - 1) + metrics.ascent + metrics.descent;
  float top = row == 0   ? rect.max().y
              : row == 1 ? rect.center().y + blockHeight * 0.5f
                         : rect.min.y + blockHeight;
  std::vector<PlacedGlyph> out;
  float baseline = top - metrics.ascent;
  for (const std::u32string& line : lines) {
    float width = LineWidth(line, advance);
    float x = column == 0 ? rect.min.x : column == 1 ? rect.center().x - width * 0.5f : rect.max().x - width;
    char32_t prev = 0;
    for (char32_t c : line) {
      x += advance(prev, c) - advance(0, c);  // kerning against the previous glyph
      out.push_back({c, {x, baseline}});
      x += advance(0, c);
      prev = c;
    }
    baseline -= metrics.lineHeight;
  }
  return out;
}

}  // namespace ui
