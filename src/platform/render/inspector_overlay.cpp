/*
 * Shows a sheet of labelled rows as a panel and works its buttons. Update fetches the sheet and
 * lays it out; Draw and Release then use that stored pair. The layout refers to sections and rows
 * by index, so sheet_ and layout_ must change together.
 */
#include "platform/render/inspector_overlay.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

const Vec4 kPanel{0.04f, 0.05f, 0.07f, 0.92f};
const Vec4 kTitle{1, 0.8f, 0.3f, 1};
const Vec4 kHeading{0.55f, 0.8f, 1, 1};
const Vec4 kLabel{0.62f, 0.65f, 0.7f, 1};
const Vec4 kValue{0.9f, 0.92f, 0.95f, 1};
const Vec4 kWarning{1, 0.55f, 0.35f, 1};
const Vec4 kButton{0.22f, 0.3f, 0.42f, 1};
const Vec4 kButtonEdge{0.5f, 0.65f, 0.85f, 1};

// TEXT cut to WIDTH at PX, ending in "..." when cut.
std::string Fit(TextPainter& mono, const std::string& text, float width, float px) {
  // Searches by halves for the longest beginning that fits with its dots, relying on longer text
  // never being narrower.
  if (mono.Measure(text, px) <= width) return text;
  size_t lo = 0, hi = text.size();
  while (lo < hi) {
    // Rounds up so that the search ends: with lo 3 and hi 4, rounding down would try 3 for ever.
    size_t mid = (lo + hi + 1) / 2;
    if (mono.Measure(text.substr(0, mid) + "...", px) <= width) lo = mid;
    else hi = mid - 1;
  }
  while (lo > 0 && (static_cast<unsigned char>(text[lo]) & 0xC0) == 0x80) --lo;  // never inside a UTF-8 character
  // When not even the dots fit, they are returned alone.
  return text.substr(0, lo) + "...";
}

// TEXT cut to WIDTH at PX in its middle, so that both ends stay (an ad-unit id's number).
std::string FitMiddle(TextPainter& mono, const std::string& text, float width, float px) {
  if (mono.Measure(text, px) <= width) return text;
  size_t keep = text.size();
  auto cut = [&](size_t n) {
    // An odd count favours the end: 9 bytes split into 4 and 5.
    size_t head = n / 2, tail = n - head;
    while (head > 0 && (static_cast<unsigned char>(text[head]) & 0xC0) == 0x80) --head;
    // The head shrinks and the tail starts later where a cut would split a UTF-8 character.
    size_t from = text.size() - tail;
    while (from < text.size() && (static_cast<unsigned char>(text[from]) & 0xC0) == 0x80) ++from;
    return text.substr(0, head) + "..." + text.substr(from);
  };
  while (keep > 0 && mono.Measure(cut(keep), px) > width) --keep;
  return cut(keep);
}

}  // namespace

// A height of 1080 gives 21 and 720 gives 14; 480 is raised to 11 and 2160 held at 24.
float InspectorOverlay::LineHeight(Vec2 screen) { return std::clamp(std::round(screen.y / 52), 11.0f, 24.0f); }

void InspectorOverlay::Update(Vec2 screen) {
  if (!open_ || !source_) return;
  screen_ = screen;
  sheet_ = source_();
  layout_ = ui::LayOutSheet(sheet_, screen, LineHeight(screen));
}

void InspectorOverlay::Press(Vec2 p) { pressedAt_ = p; }

void InspectorOverlay::Release(Vec2 p) {
  if (!pressedAt_) return;
  // Both points are looked up in the current sheet, so equal addresses mean the same button.
  // Letting go elsewhere cancels the press.
  const ui::SheetButton* down = ui::ButtonAt(sheet_, layout_, *pressedAt_);
  pressedAt_.reset();
  if (!down || down != ui::ButtonAt(sheet_, layout_, p) || !down->press) return;
  down->press();
  // Replaces sheet_, which DOWN points into, so DOWN must not be used after this.
  Update(screen_);  // the buttons' rows change at once
}

void InspectorOverlay::Draw(QuadBatch& batch, TextPainter& mono) const {
  if (!open_) return;
  const float line = layout_.lineHeight;
  const float px = std::round(line * 0.8f);
  batch.RoundedRect(layout_.panel, kPanel, line * 0.5f);
  std::string title = sheet_.title + "   F9 closes";
  if (layout_.hidden > 0) title += "   (" + std::to_string(layout_.hidden) + " rows do not fit)";
  mono.Draw(batch, title, layout_.title, std::round(px * 1.25f), engine::TextAnchor::MiddleLeft, kTitle);
  for (const ui::SheetLine& l : layout_.lines) {
    const ui::SheetSection& section = sheet_.sections[size_t(l.section)];
    // A negative row marks a section's heading.
    if (l.row < 0) {
      batch.Quad({{l.rect.min.x, l.rect.min.y + 1}, {l.rect.size.x, 1}}, {kHeading.x, kHeading.y, kHeading.z, 0.35f});
      mono.Draw(batch, section.title, l.rect, px, engine::TextAnchor::MiddleLeft, kHeading);
      continue;
    }
    const ui::SheetRow& row = section.rows[size_t(l.row)];
    const float labelWidth = layout_.labelWidth;
    // The value stops short of the button, or runs to the line's end without one.
    const float valueRight = l.button ? l.button->min.x - line * 0.4f : l.rect.max().x;
    Rect label{l.rect.min + Vec2(line * 0.5f, 0), {labelWidth - line * 0.5f, line}};
    // A wide label or button could leave less than nothing for the value; the width then stays at
    // 0.
    Rect value{{l.rect.min.x + labelWidth, l.rect.min.y}, {std::max(0.0f, valueRight - l.rect.min.x - labelWidth), line}};
    mono.Draw(batch, Fit(mono, row.label, label.size.x, px), label, px, engine::TextAnchor::MiddleLeft, kLabel);
    // A row with a button leads with its unit id, whose end tells units apart.
    const std::string shown = row.button ? FitMiddle(mono, row.value, value.size.x, px) : Fit(mono, row.value, value.size.x, px);
    mono.Draw(batch, shown, value, px, engine::TextAnchor::MiddleLeft,
              row.warning ? kWarning : kValue);
    if (l.button && row.button) {
      batch.RoundedRect(*l.button, kButton, line * 0.2f);
      batch.Frame(*l.button, kButtonEdge, 1);
      mono.Draw(batch, row.button->label, *l.button, std::round(px * 0.9f), engine::TextAnchor::MiddleCenter, kValue);
    }
  }
}

}  // namespace render
