// The UI layer's bookkeeping: which tiles a frame changed against the last one, and which its
// quads cover, as rectangles of whole pixels.
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/ui_layer.h"

namespace {

using render::PixelRect;
using render::UiTiles;
using engine::Vec2;

// The expected rectangles below are mostly written in tiles, but the quads are in plain pixels
// chosen for tiles of 32: another tile size means new quad coordinates too.
constexpr int kTile = UiTiles::kTile;

struct Quad {
  Vec2 min, max;
  // Stands for everything that shows in the quad, its place included. In the case of the panel
  // moved down, the tile row covered both before and after counts as unchanged although min and
  // max differ, because the hash stays 2.
  uint64_t hash;
};

// Runs one whole frame in the order Begin, Add for each quad in drawing order, Changed. A second
// call on the same tiles is compared with the first, so tests call it once to set the state and
// again to check. The default screen is 10 x 6 whole tiles.
std::vector<PixelRect> Frame(UiTiles& tiles, const std::vector<Quad>& quads, int width = 320, int height = 192) {
  tiles.Begin(width, height);
  for (const Quad& q : quads) tiles.Add(q.min, q.max, q.hash);
  return tiles.Changed();
}

const Quad kClock{{10, 10}, {50, 20}, 1};      // tiles (0,0) and (1,0)
// The right edge, 160, is exactly 5 * 32 and does not count as touching column 5.
const Quad kPanel{{100, 100}, {160, 150}, 2};  // tiles (3..4, 3..4)

TEST(UiTiles, RedrawsOnlyWhatChangedSinceTheLastFrame) {
  struct Case {
    const char* what;
    std::vector<Quad> next;
    std::vector<PixelRect> changed;
  } cases[] = {
      {"the same quads", {kClock, kPanel}, {}},
      {"the clock's text changed", {{kClock.min, kClock.max, 7}, kPanel}, {{0, 0, 2 * kTile, kTile}}},
      {"the panel is gone: its tiles are cleared", {kClock}, {{3 * kTile, 3 * kTile, 2 * kTile, 2 * kTile}}},
      // Alike in the tile row it covers before and after (the hash sums up the places too).
      {"the panel moved down a tile row", {kClock, {kPanel.min - Vec2(0, 32), kPanel.max - Vec2(0, 32), 2}},
       {{3 * kTile, 2 * kTile, 2 * kTile, kTile}, {3 * kTile, 4 * kTile, 2 * kTile, kTile}}},
      {"a quad more on the clock", {kClock, kPanel, {{40, 12}, {44, 16}, 9}}, {{kTile, 0, kTile, kTile}}},
      {"the same quads, drawn in another order where they do not overlap", {kPanel, kClock}, {}},
  };
  for (const Case& c : cases) {
    UiTiles tiles;
    // Also sets the state that the next frame is compared with, so each case needs fresh tiles.
    EXPECT_EQ(Frame(tiles, {kClock, kPanel}), std::vector<PixelRect>({{0, 0, 320, 192}})) << "a first frame: all of it";
    EXPECT_EQ(Frame(tiles, c.next), c.changed) << c.what;
  }
}

// Both quads lie in tile (0,0) and only their order differs, so a tile's state must depend on the
// order of its hashes, not just on which ones it holds.
TEST(UiTiles, TheOrderOfOverlappingQuadsCounts) {
  const Quad back{{0, 0}, {30, 30}, 5}, front{{0, 0}, {30, 30}, 6};
  UiTiles tiles;
  Frame(tiles, {back, front});
  EXPECT_EQ(Frame(tiles, {front, back}), std::vector<PixelRect>({{0, 0, kTile, kTile}}));
}

TEST(UiTiles, EverythingChangesWithTheSizeOrALostLayer) {
  UiTiles tiles;
  Frame(tiles, {kClock});
  // 200 x 100 is no whole number of tiles: the rectangle ends at the screen's edge, not at 224 x
  // 128.
  EXPECT_EQ(Frame(tiles, {kClock}, 200, 100), std::vector<PixelRect>({{0, 0, 200, 100}})) << "another size";
  tiles.Invalidate();
  // Size and quads are those of the frame before, so only Invalidate can cause this. The next
  // frame shows that it lasts for one frame.
  EXPECT_EQ(Frame(tiles, {kClock}, 200, 100), std::vector<PixelRect>({{0, 0, 200, 100}})) << "the layer lost";
  EXPECT_TRUE(Frame(tiles, {kClock}, 200, 100).empty());
}

TEST(UiTiles, ManyScatteredChangesBecomeOneRectangleAroundThem) {
  std::vector<Quad> before, after;
  for (int i = 0; i < int(UiTiles::kMaxRects) + 1; ++i) {  // every other tile along a diagonal
    // Each 8-pixel quad stays inside its own tile, and changed tiles two apart on the diagonal
    // cannot be joined, which gives one rectangle more than kMaxRects.
    Vec2 at(float(i * 2 * kTile + 4), float(i * 2 * kTile + 4));
    before.push_back({at, at + Vec2(8), uint64_t(i)});
    after.push_back({at, at + Vec2(8), uint64_t(100 + i)});
  }
  // The last quad is in tile 2 * kMaxRects, so the far edge is one tile further. The 1280-pixel
  // screen has 40 tiles a side, enough while kMaxRects is at most 19.
  int side = (int(UiTiles::kMaxRects) * 2 + 1) * kTile;
  UiTiles tiles;
  Frame(tiles, before, 1280, 1280);
  EXPECT_EQ(Frame(tiles, after, 1280, 1280), std::vector<PixelRect>({{0, 0, side, side}}));
}

TEST(UiTiles, CoversTheTilesItsQuadsTouch) {
  struct Case {
    const char* what;
    Quad quad;
    std::vector<PixelRect> covered;
  } cases[] = {
      {"within one tile", {{2, 2}, {30, 30}, 1}, {{0, 0, kTile, kTile}}},
      {"ending on a tile's edge leaves the next one", {{0, 0}, {64, 32}, 1}, {{0, 0, 2 * kTile, kTile}}},
      {"a pixel over the edge takes it", {{0, 0}, {64.5f, 32}, 1}, {{0, 0, 3 * kTile, kTile}}},
      {"clipped at the screen's corner", {{300, 180}, {400, 300}, 1}, {{9 * kTile, 5 * kTile, 32, 192 - 5 * kTile}}},
      {"hanging off the bottom left", {{-50, -50}, {10, 10}, 1}, {{0, 0, kTile, kTile}}},
      {"wholly off the screen", {{-50, -50}, {-10, -10}, 1}, {}},
      {"the whole screen", {{0, 0}, {320, 192}, 1}, {{0, 0, 320, 192}}},
  };
  for (const Case& c : cases) {
    UiTiles tiles;
    Frame(tiles, {c.quad});
    EXPECT_EQ(tiles.Covered(), c.covered) << c.what;
  }
}

TEST(UiTiles, JoinsRowsOfTheSameRunIntoOneRectangle) {
  // An L: a column of three tiles and a foot two tiles wide, on a screen of 3 x 3 tiles.
  UiTiles tiles;
  // Row 0 has a run of two tiles, rows 1 and 2 a run of one. Only equal runs are joined, hence two
  // rectangles.
  Frame(tiles, {{{0, 0}, {60, 30}, 1}, {{0, 0}, {30, 90}, 2}}, 96, 96);
  EXPECT_EQ(tiles.Covered(), std::vector<PixelRect>({{0, 0, 2 * kTile, kTile}, {0, kTile, kTile, 2 * kTile}}));
  // What is left gets the scene alone: the rest of the bottom row, then the two columns above.
  EXPECT_EQ(tiles.Uncovered(), std::vector<PixelRect>({{2 * kTile, 0, kTile, kTile}, {kTile, kTile, 2 * kTile, 2 * kTile}}));
}

TEST(UiTiles, OnlyTilesAnOpaqueQuadFillsWhollyHideTheScene) {
  struct Case {
    const char* what;
    Vec2 min, max;
    std::vector<PixelRect> opaque;
  } cases[] = {
      {"on tile edges", {32, 0}, {96, 32}, {{kTile, 0, 2 * kTile, kTile}}},
      {"half a pixel short of a tile's edge", {32.5f, 0}, {96, 32}, {{2 * kTile, 0, kTile, kTile}}},
      {"smaller than a tile", {4, 4}, {28, 28}, {}},
      {"to the screen's corner", {256, 160}, {320, 192}, {{8 * kTile, 5 * kTile, 64, 32}}},
      {"past the screen's edges", {-10, -10}, {400, 400}, {{0, 0, 320, 192}}},
  };
  for (const Case& c : cases) {
    UiTiles tiles;
    tiles.Begin(320, 192);
    tiles.Add(c.min, c.max, 1);
    // Given on top of Add, with the same corners: Add marks the tiles touched, this the ones
    // filled.
    tiles.AddOpaque(c.min, c.max);
    tiles.Changed();
    EXPECT_EQ(tiles.Opaque(), c.opaque) << c.what;
    // Covered tiles are either opaque or see-through, never both.
    int covered = 0, split = 0;
    for (const PixelRect& r : tiles.Covered()) covered += r.width * r.height;
    for (const PixelRect& r : tiles.Opaque()) split += r.width * r.height;
    for (const PixelRect& r : tiles.SeeThrough()) split += r.width * r.height;
    // From 32.5 to 96 the quad touches two tiles, 2048 pixels: 1024 opaque and 1024 see-through.
    EXPECT_EQ(split, covered) << c.what;
  }
}

}  // namespace
