// UI layout: canvas scaling, RectTransform placement, the canvas trees, and text placement.
#include <gtest/gtest.h>

#include "platform/ui/layout.h"
#include "platform/ui/text_layout.h"
#include "scene_folder.h"

namespace {

using engine::Vec2;
using ui::Rect;

// Checks a rectangle by its lower-left corner and size. The four checks are independent and
// non-fatal, so one bad placement reports each wrong number, labelled with the case's name.
void ExpectRect(const Rect& r, Vec2 min, Vec2 size, const std::string& what) {
  EXPECT_NEAR(r.min.x, min.x, 1e-3) << what;
  EXPECT_NEAR(r.min.y, min.y, 1e-3) << what;
  EXPECT_NEAR(r.size.x, size.x, 1e-3) << what;
  EXPECT_NEAR(r.size.y, size.y, 1e-3) << what;
}

// The scale blends the width and height ratios by their geometric mean: 1280 x 1440 gives ratios 1
// and 2, so sqrt(1 x 2), about 1.414, not the average 1.5. A zero reference size has to give 1 and
// not divide by zero.
TEST(CanvasScale, KeepsTheReferenceLookAtAnyScreen) {
  struct Case {
    Vec2 screen, reference;
    float scale;
  } cases[] = {
      {{1280, 720}, {1280, 720}, 1},
      {{640, 360}, {1280, 720}, 0.5f},
      {{2560, 1440}, {1280, 720}, 2},
      {{1280, 1440}, {1280, 720}, std::sqrt(2.0f)},  // taller screen: half-way between width and height
      {{800, 600}, {0, 0}, 1},                       // no reference: unscaled
  };
  for (const Case& c : cases)
    EXPECT_NEAR(ui::CanvasScale(c.screen, c.reference), c.scale, 1e-5) << c.screen.x << "x" << c.screen.y;
}

// Y grows upward. The anchors pick a region of the parent, sizeDelta is added to that region's
// size, and the pivot lands at the anchor point plus the position. For the top-left case the
// anchor is (100, 450), the position moves it to (120, 430), and a pivot on the top edge puts the
// bottom at 430 - 60 = 370.
TEST(PlaceRect, AnchorsPivotPositionAndSize) {
  const Rect parent{{100, 50}, {800, 400}};
  struct Case {
    const char* what;
    Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    Vec2 min, size;
  } cases[] = {
      {"stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50}, {800, 400}},
      {"stretched with a margin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-8, -8}, {104, 54}, {792, 392}},
      {"centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {200, 100}, {400, 200}, {200, 100}},
      {"top-left corner, pivot there", {0, 1}, {0, 1}, {0, 1}, {20, -20}, {300, 60}, {120, 370}, {300, 60}},
      {"bottom-right corner, pivot there", {1, 0}, {1, 0}, {1, 0}, {-30, 30}, {300, 40}, {570, 80}, {300, 40}},
      {"moved from a centre pivot", {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {240, 70}, {380, 80}, {240, 70}},
      {"a band across the top", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {100, 370}, {800, 80}},
  };
  for (const Case& c : cases) {
    // A new transform for each case, so no value carries over from the case before.
    engine::RectTransform rt;
    rt.anchorMin = c.anchorMin;
    rt.anchorMax = c.anchorMax;
    rt.pivot = c.pivot;
    rt.anchoredPosition = c.position;
    rt.sizeDelta = c.sizeDelta;
    ExpectRect(ui::PlaceRect(rt, parent), c.min, c.size, c.what);
  }
}

// A canvas of 1280 x 720 units shown on a 640 x 360 screen (half scale).
const char* kCanvases = R"({"objects": [
  {"name": "Front", "components": [{"type": "Canvas", "sortingOrder": 5}],
   "children": [
     {"name": "Panel", "components": [
        {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [0, 1], "pivot": [0, 1],
         "anchoredPosition": [20, -20], "sizeDelta": [400, 80]}],
      "children": [
        {"name": "Inset", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-20, -20]}]}]},
     {"name": "Hidden", "active": false, "children": [{"name": "UnderHidden"}]},
     {"name": "Doubled", "scale": [2, 2, 1], "components": [
        {"type": "RectTransform", "sizeDelta": [100, 50]}],
      "children": [
        {"name": "Corner", "components": [
           {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0], "pivot": [0, 0], "sizeDelta": [10, 10]}]}]}]},
  {"name": "Back", "components": [{"type": "Canvas", "sortingOrder": -1}]},
  {"name": "World"}
]})";

TEST(LayoutUi, LaysOutEveryVisibleCanvasTreeBackToFront) {
  ui_test::SceneFolder folder(kCanvases);
  auto engine = folder.Load();
  // Fatal, because the engine is dereferenced next.
  ASSERT_TRUE(engine);
  std::vector<ui::UiNode> nodes = ui::LayoutUi(*engine, {640, 360});
  std::vector<std::string> order;
  for (const auto& n : nodes) order.push_back(n.object->name);
  EXPECT_EQ(order, (std::vector<std::string>{"Back", "Front", "Panel", "Inset", "Doubled", "Corner"}))
      << "lower sorting order first, parents before children, hidden subtrees and non-UI roots left out";

  // Finds a node by object name and returns a copy. The first match is enough because names in
  // this scene are unique; an unknown name gives a default node.
  auto node = [&](const std::string& name) {
    for (const auto& n : nodes)
      if (n.object->name == name) return n;
    return ui::UiNode{};
  };
  ExpectRect(node("Front").rect, {0, 0}, {640, 360}, "a canvas covers the screen");
  // The top edge is 360 - 20 x 0.5 = 350, and the height is 80 x 0.5 = 40, so the bottom is at
  // 310.
  ExpectRect(node("Panel").rect, {10, 310}, {200, 40}, "anchored at the top left, at half scale");
  // The -20 units take 10 pixels off each dimension, 5 from each side of Panel.
  ExpectRect(node("Inset").rect, {15, 315}, {190, 30}, "inside its parent");
  EXPECT_FLOAT_EQ(node("Panel").pixelsPerUnit, 0.5f);
  // Scale 2 about the centre pivot: 100 x 50 units become 200 x 50 units... at half scale, 100 x 50 pixels.
  ExpectRect(node("Doubled").rect, {270, 155}, {100, 50}, "scaled about its pivot");
  ExpectRect(node("Corner").rect, {270, 155}, {10, 10}, "children take the scale too");
  // The canvas's 0.5 times the parent's scale of 2.
  EXPECT_FLOAT_EQ(node("Corner").pixelsPerUnit, 1.0f);
  // A node's parent is an index into the same list, so reordering or filtering the nodes must keep
  // these indices matched.
  EXPECT_EQ(nodes[size_t(node("Inset").parent)].object->name, "Panel");
}

// Ten pixels a letter, no kerning.
float Fixed(char32_t, char32_t) { return 10; }

// At ten pixels a letter, "GO TO" is 50 wide and the whole text 140. The limit is inclusive, since
// "GO TO" fits in exactly 50. The space at a break is dropped, and empty text still gives one
// empty line.
TEST(BreakLines, BreaksAtNewlinesAndBetweenWords) {
  struct Case {
    std::u32string text;
    float width;
    std::vector<std::u32string> lines;
  } cases[] = {
      {U"GO TO LOCATION", 200, {U"GO TO LOCATION"}},
      {U"GO TO LOCATION", 100, {U"GO TO", U"LOCATION"}},
      {U"GO TO LOCATION", 50, {U"GO TO", U"LOCATION"}},  // a word wider than the line stays whole
      {U"ONE\nTWO THREE", 200, {U"ONE", U"TWO THREE"}},
      {U"A\n\nB", 200, {U"A", U"", U"B"}},
      {U"", 100, {U""}},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::BreakLines(c.text, c.width, Fixed), c.lines);
}

// Pens sit on the baseline, and each line is aligned by its own width. UpperLeft starts at the top
// less the ascent, 200 - 8 = 192, and the next line is 12 lower. LowerRight ends at the bottom
// plus the descent, 100 + 2 = 102.
TEST(LayoutText, AlignsTheBlockInItsRectangle) {
  const Rect rect{{100, 100}, {200, 100}};
  const ui::FontMetrics metrics{8, 2, 12};  // ascent, descent, line height
  struct Case {
    engine::TextAnchor alignment;
    Vec2 firstPen;  // origin of the first letter of "AB\nC"
    Vec2 lastPen;   // origin of "C"
  } cases[] = {
      {engine::TextAnchor::UpperLeft, {100, 192}, {100, 180}},
      {engine::TextAnchor::MiddleCenter, {190, 153}, {195, 141}},  // block of 22 px centred on y 150
      {engine::TextAnchor::LowerRight, {280, 114}, {290, 102}},
  };
  for (const Case& c : cases) {
    auto glyphs = ui::LayoutText(U"AB\nC", rect, c.alignment, metrics, Fixed);
    // The newline yields no glyph, so four characters give three. Fatal, as the glyphs are indexed
    // below.
    ASSERT_EQ(glyphs.size(), 3u);
    EXPECT_EQ(glyphs[0].pen, c.firstPen) << int(c.alignment);
    EXPECT_EQ(glyphs[1].pen, c.firstPen + Vec2(10, 0)) << int(c.alignment);
    EXPECT_EQ(glyphs[2].pen, c.lastPen) << int(c.alignment);
  }
}

// Only the bytes that fail are replaced: after the bad lead byte E2, 28 is still read as "(", and
// the stray A1 gets its own replacement. A hex escape in a literal runs on through any hex digits,
// so a new case with such a letter after the escape needs a split string.
TEST(DecodeUtf8, DecodesAndReplacesBrokenBytes) {
  struct Case {
    std::string bytes;
    std::u32string text;
  } cases[] = {
      {"Go", U"Go"},
      {"caf\xC3\xA9", U"caf\u00E9"},
      {"\xE2\x82\xAC 5", U"\u20AC 5"},
      {"\xF0\x9F\x9A\x9C", U"\U0001F69C"},
      {"a\xFFz", U"a\uFFFDz"},
      {"\xC3", U"\uFFFD"},          // cut short
      {"\xE2\x28\xA1", U"\uFFFD(\uFFFD"},  // a bad continuation byte
  };
  for (const Case& c : cases) EXPECT_EQ(ui::DecodeUtf8(c.bytes), c.text) << c.bytes;
}

}  // namespace
