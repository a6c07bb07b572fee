// The debugging sheet: its text dump, its columns, and which button a point hits.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/ui/inspector_sheet.h"

namespace {

ui::Sheet MakeSheet(int sections, int rowsEach, int* presses = nullptr) {
  ui::Sheet sheet{"Sheet", {}};
  for (int s = 0; s < sections; ++s) {
    ui::SheetSection section{"S" + std::to_string(s), {}};
    for (int r = 0; r < rowsEach; ++r) {
      ui::SheetRow row{"row" + std::to_string(r), "v", false, {}};
      if (r == 1 && presses) row.button = ui::SheetButton{"b", [presses, s] { presses[s]++; }};
      section.rows.push_back(row);
    }
    sheet.sections.push_back(section);
  }
  return sheet;
}

TEST(InspectorSheet, TextKeepsIndentsAndMarksWarningsAndButtons) {
  ui::Sheet sheet{"Ad inspector",
                  {{"Interstitial",
                    {{"tier", "Medium", false, {}},
                     {"High", "unit-1", false, ui::SheetButton{"clear", nullptr}},
                     {"  High last", "no fill", true, {}}}}}};
  EXPECT_EQ(ui::SheetText(sheet),
            "Ad inspector\nInterstitial\n  tier: Medium\n  High: unit-1  [clear]\n    High last: no fill  (!)\n");
  EXPECT_EQ(ui::RowText(sheet.sections[0].rows[2]), "High last: no fill  (!)");
}

TEST(InspectorSheet, SectionsFlowDownColumnsAndATitleComesBackInTheNextColumn) {
  const ui::Sheet sheet = MakeSheet(4, 12);
  const float line = 20;
  // 30 lines per column: the third section starts in the first column and goes on in the second.
  const ui::SheetLayout layout = ui::LayOutSheet(sheet, {1200, 30 * line + 80}, line);
  EXPECT_EQ(layout.hidden, 0);
  int titles = 0;
  float lastY = 1e9f, lastX = -1;
  for (const ui::SheetLine& l : layout.lines) {
    EXPECT_GE(l.rect.min.y, layout.panel.min.y);
    EXPECT_LE(l.rect.max().y, layout.title.min.y + 0.01f);
    if (l.rect.min.x != lastX) {  // a new column starts at the top
      EXPECT_GT(l.rect.min.x, lastX);
      lastX = l.rect.min.x;
    } else {
      EXPECT_LT(l.rect.min.y, lastY);
    }
    lastY = l.rect.min.y;
    titles += l.row < 0;
  }
  EXPECT_EQ(titles, 5);  // four sections, one of them twice
  EXPECT_EQ(layout.lines.size(), size_t(4 * 13 + 1));
}

TEST(InspectorSheet, WhatDoesNotFitIsCountedNotDrawnOutsideThePanel) {
  const ui::Sheet sheet = MakeSheet(6, 30);
  const ui::SheetLayout layout = ui::LayOutSheet(sheet, {600, 300}, 20);
  EXPECT_GT(layout.hidden, 0);
  for (const ui::SheetLine& l : layout.lines) {
    EXPECT_GE(l.rect.min.y, layout.panel.min.y);
    EXPECT_LE(l.rect.max().x, layout.panel.max().x + 0.01f);
  }
  // Every row and first title is either placed or counted as hidden.
  int placed = 0;
  std::set<int> titled;
  for (const ui::SheetLine& l : layout.lines) {
    if (l.row >= 0) ++placed;
    else titled.insert(l.section);
  }
  EXPECT_EQ(placed + int(titled.size()) + layout.hidden, 6 * 31);
  // Nothing at all fits on a screen smaller than a line: no lines, every row counted.
  const ui::SheetLayout none = ui::LayOutSheet(sheet, {600, 30}, 20);
  EXPECT_TRUE(none.lines.empty());
  EXPECT_EQ(none.hidden, 6 * 31);
}

TEST(InspectorSheet, APointHitsOnlyTheButtonOfItsRow) {
  int presses[3] = {0, 0, 0};
  const ui::Sheet sheet = MakeSheet(3, 4, presses);
  const ui::SheetLayout layout = ui::LayOutSheet(sheet, {1200, 700}, 20);
  int buttons = 0;
  for (const ui::SheetLine& l : layout.lines) {
    if (!l.button) {
      EXPECT_EQ(ui::ButtonAt(sheet, layout, l.rect.center()), nullptr) << "section " << l.section << " row " << l.row;
      continue;
    }
    ++buttons;
    const ui::SheetButton* hit = ui::ButtonAt(sheet, layout, l.button->center());
    ASSERT_NE(hit, nullptr);
    hit->press();
    EXPECT_EQ(presses[l.section], 1);
    // The row's label side is no button.
    EXPECT_EQ(ui::ButtonAt(sheet, layout, {l.rect.min.x + 2, l.rect.center().y}), nullptr);
  }
  EXPECT_EQ(buttons, 3);
}

}  // namespace
