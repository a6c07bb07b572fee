/*
 * Renders a debugging sheet in two independent ways: as indented text, or as rectangles for a
 * panel of three columns. The layout stores section and row indexes rather than pointers, and
 * ButtonAt uses them to get from a point on the screen back to the button in the sheet. It
 * therefore needs the sheet that the layout was made from.
 */
#include "platform/ui/inspector_sheet.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr int kColumns = 3;

}  // namespace

std::string SheetText(const Sheet& sheet) {
  std::string text = sheet.title + "\n";
  for (const SheetSection& section : sheet.sections) {
    text += section.title + "\n";
    for (const SheetRow& row : section.rows) {
      // For an empty or all-blank label the search gives npos, which min turns into the label's
      // length. A label with two leading spaces is indented by four in all.
      const size_t indent = std::min(row.label.find_first_not_of(' '), row.label.size());
      text += std::string(2 + indent, ' ') + RowText(row) + "\n";
    }
  }
  return text;
}

std::string RowText(const SheetRow& row) {
  // The npos case needs its own branch below, because substr throws when it starts past the end.
  const size_t start = row.label.find_first_not_of(' ');
  std::string text = (start == std::string::npos ? std::string() : row.label.substr(start)) + ": " + row.value;
  if (row.warning) text += "  (!)";
  if (row.button) text += "  [" + row.button->label + "]";
  return text;
}

SheetLayout LayOutSheet(const Sheet& sheet, Vec2 screen, float lineHeight) {
  SheetLayout layout;
  const float margin = std::round(lineHeight * 0.75f);
  layout.lineHeight = lineHeight;
  layout.panel = {{margin, margin}, {screen.x - 2 * margin, screen.y - 2 * margin}};
  layout.title = {{layout.panel.min.x + margin, layout.panel.max().y - margin - lineHeight * 1.4f},
                  {layout.panel.size.x - 2 * margin, lineHeight * 1.4f}};
  const float columnGap = margin;
  // On a screen too narrow for the margins and gaps the width would go negative, hence the floor
  // of zero.
  const float columnWidth =
      std::max(0.0f, (layout.panel.size.x - 2 * margin - columnGap * (kColumns - 1)) / float(kColumns));
  layout.labelWidth = std::round(columnWidth * 0.42f);
  const float top = layout.title.min.y - lineHeight * 0.5f;
  const float bottom = layout.panel.min.y + margin;
  const float buttonWidth = std::round(lineHeight * 4.2f);

  int column = 0;
  float y = top;
  // Y is the lower edge of the last line placed and falls as lines are added. With a line height
  // of 20 on a screen 720 high, TOP is 652 and BOTTOM 30: at y = 52 a title with a row would need
  // to reach 12, so it moves to the next column although the title alone would fit.
  auto place = [&](int linesNeeded) {
    // Starts a new column when LINESNEEDED lines do not fit under Y.
    if (y - lineHeight * float(linesNeeded) < bottom && y < top) {
      ++column;
      y = top;
    }
    // False once the columns are used up, or when not even one line fits in an empty column. Half
    // a pixel of slack absorbs rounding.
    return column < kColumns && y - lineHeight >= bottom - 0.5f;
  };
  for (size_t s = 0; s < sheet.sections.size(); ++s) {
    const SheetSection& section = sheet.sections[s];
    // A title asks for room for its first row too; a section without rows needs just its own line.
    if (!place(std::min<int>(2, 1 + int(section.rows.size())))) {
      // After the last column, Y stays at TOP and COLUMN no longer changes, so each later section
      // also ends here and is counted.
      layout.hidden += 1 + int(section.rows.size());
      continue;
    }
    const float x = layout.panel.min.x + margin + float(column) * (columnWidth + columnGap);
    y -= lineHeight;
    layout.lines.push_back({{{x, y}, {columnWidth, lineHeight}}, int(s), -1, std::nullopt});
    for (size_t r = 0; r < section.rows.size(); ++r) {
      const int columnBefore = column;
      if (!place(1)) {
        // The title has been placed already, so only the rows from R on count: stopping at r = 3
        // of 5 adds 2.
        layout.hidden += int(section.rows.size() - r);
        break;
      }
      if (column != columnBefore) {  // the section goes on in the next column: its title again
        y -= lineHeight;
        layout.lines.push_back({{{layout.panel.min.x + margin + float(column) * (columnWidth + columnGap), y},
                                 {columnWidth, lineHeight}},
                                int(s), -1, std::nullopt});
      }
      const float rowX = layout.panel.min.x + margin + float(column) * (columnWidth + columnGap);
      y -= lineHeight;
      SheetLine line{{{rowX, y}, {columnWidth, lineHeight}}, int(s), int(r), std::nullopt};
      if (section.rows[r].button)
        line.button = Rect{{rowX + columnWidth - buttonWidth, y + lineHeight * 0.08f}, {buttonWidth, lineHeight * 0.84f}};
      layout.lines.push_back(line);
    }
  }
  return layout;
}

const SheetButton* ButtonAt(const Sheet& sheet, const SheetLayout& layout, Vec2 p) {
  for (const SheetLine& line : layout.lines) {
    if (!line.button || !line.button->Contains(p)) continue;
    // The sheet may have been rebuilt with fewer rows or other buttons since the layout, so stale
    // indexes give nullptr. The pointer returned below points into SHEET and lasts only as long as
    // its rows stay unchanged.
    if (line.section < 0 || size_t(line.section) >= sheet.sections.size()) return nullptr;
    const auto& rows = sheet.sections[size_t(line.section)].rows;
    if (line.row < 0 || size_t(line.row) >= rows.size() || !rows[size_t(line.row)].button) return nullptr;
    return &*rows[size_t(line.row)].button;
  }
  return nullptr;
}

}  // namespace ui
