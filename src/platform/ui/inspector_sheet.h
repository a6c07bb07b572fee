// A debugging sheet: labelled values in titled sections, some rows with a button, as a text
// dump for the console and laid out in columns for a panel over the game.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/layout.h"

namespace ui {

struct SheetButton {
  std::string label;
  std::function<void()> press;
};

struct SheetRow {
  std::string label;
  std::string value;
  bool warning = false;  // the value explains why something does not work
  std::optional<SheetButton> button;
};

struct SheetSection {
  std::string title;
  std::vector<SheetRow> rows;
};

struct Sheet {
  std::string title;
  std::vector<SheetSection> sections;
};

// One line a section title per section, then one line per row (RowText, indented).
std::string SheetText(const Sheet& sheet);
// "label: value", then "  (!)" for a warning and "  [button]" for a button; the label without
// the indent it may start with.
std::string RowText(const SheetRow& row);

struct SheetLine {
  Rect rect;  // the whole line
  int section = 0;
  int row = -1;  // -1: the section's title
  std::optional<Rect> button;
};

struct SheetLayout {
  Rect panel;
  Rect title;
  float lineHeight = 0;
  float labelWidth = 0;  // of a column, before its values start
  std::vector<SheetLine> lines;  // the lines that fit; the rest are left out
  int hidden = 0;                // rows and titles that did not fit
};

// Lays SHEET out over SCREEN (pixels, origin bottom left): the title on top, then sections
// down one column after another, never splitting a section's title from its first row.
SheetLayout LayOutSheet(const Sheet& sheet, Vec2 screen, float lineHeight);
// The button under P, if any.
const SheetButton* ButtonAt(const Sheet& sheet, const SheetLayout& layout, Vec2 p);

}  // namespace ui
