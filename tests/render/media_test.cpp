// Meshes, images, fonts, sound clips, the console's line editor and the placement of test ads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/engine/log.h"
#include "platform/render/ad_overlay.h"
#include "platform/render/audio.h"
#include "platform/render/console_overlay.h"
#include "platform/render/font.h"
#include "platform/render/mesh.h"
#include "platform/render/mesh_lod.h"
#include "platform/render/textures.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec3;

// Winding is checked in two ways: against the sum of the corner normals for triangles that have
// area, and, where the shape is convex, against the direction from the middle of the bounds. The
// second catches a mesh whose normals and winding are both turned inward, which the first would
// accept.
TEST(BuiltinMeshes, EveryNamedMeshIsClosedOutwardAndOfItsSize) {
  struct Case {
    const char* name;
    Vec3 size;
    size_t submeshes;
    bool convex;  // its outer shell: every face looks away from the middle
  } cases[] = {
      {"cube", {1, 1, 1}, 1, true},          {"sphere", {1, 1, 1}, 1, true},   {"cylinder", {1, 2, 1}, 1, true},
      {"capsule", {1, 2, 1}, 1, true},       {"plane", {10, 0, 10}, 1, false}, {"cone", {1, 1, 1}, 1, true},
      {"wheel", {0.35f, 1, 1}, 2, true},     {"arrow", {0.7f, 0.15f, 1}, 1, false},
  };
  for (const Case& c : cases) {
    render::MeshData m;
    ASSERT_TRUE(render::BuildMesh(c.name, m)) << c.name;
    Vec3 size = m.boundsMax - m.boundsMin;
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(size[k], c.size[k], 1e-3) << c.name << " axis " << k;
    EXPECT_EQ(m.submeshes.size(), c.submeshes) << c.name;
    // The submeshes' index counts must add up to the whole index buffer, so a triangle that
    // belongs to no part shows up as a shortfall.
    size_t covered = 0;
    for (const auto& s : m.submeshes) covered += s.indexCount;
    EXPECT_EQ(covered, m.indices.size()) << c.name;
    // Faces turn counter-clockwise to the side their normals light; on a convex shell (the first
    // submesh: a wheel's hub sits in a recess) that side is away from the middle.
    Vec3 middle = (m.boundsMin + m.boundsMax) * 0.5f;
    for (size_t i = 0; i < m.indices.size(); i += 3) {
      const auto &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]], &d = m.vertices[m.indices[i + 2]];
      // The direction of the cross product follows the corner order, and its length is twice the
      // triangle's area.
      Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
      // A triangle with coinciding corners has a zero cross product and so no side to face; it
      // would fail the strict comparison below.
      if (glm::length(face) < 1e-9f) continue;
      ASSERT_GT(glm::dot(face, a.normal + b.normal + d.normal), 0) << c.name << " triangle " << i / 3;
      Vec3 centroid = (a.position + b.position + d.position) / 3.0f;
      // The index is compared with the first submesh's count alone, which relies on that submesh
      // starting at index 0.
      if (c.convex && i < m.submeshes[0].indexCount) {
        ASSERT_GE(glm::dot(face, centroid - middle), -1e-6f) << c.name << " triangle " << i / 3;
      }
    }
  }
  render::MeshData none;
  EXPECT_FALSE(render::BuildMesh("teapot", none));
}

// The coarse copies drawn far away: far fewer triangles, the same extent and submeshes, and the
// shell still facing out.
TEST(BuiltinMeshes, CoarseCopiesKeepTheShapeWithFewerTriangles) {
  for (const char* name : {"sphere", "capsule", "wheel"}) {  // the meshes of more than 300 triangles
    render::MeshData full;
    ASSERT_TRUE(render::BuildMesh(name, full)) << name;
    render::MeshData coarse = render::SimplifiedMesh(full, 5);
    // Both meshes use three indices per triangle, so comparing index counts compares triangle
    // counts.
    EXPECT_LT(coarse.indices.size() * 3, full.indices.size()) << name << ": under a third of the triangles";
    ASSERT_EQ(coarse.submeshes.size(), full.submeshes.size()) << name;
    for (const auto& s : coarse.submeshes) EXPECT_GT(s.indexCount, 0u) << name << ": every part still drawn";
    // The extent is measured from the vertices rather than read from the copy's own bounds. The
    // start values lie far beyond any of these meshes, so the first vertex replaces both.
    Vec3 lo(1e9f), hi(-1e9f);
    for (const auto& v : coarse.vertices) {
      lo = glm::min(lo, v.position);
      hi = glm::max(hi, v.position);
    }
    Vec3 size = full.boundsMax - full.boundsMin;
    // A copy may shrink but not outgrow the full mesh: a capsule 2 high must stay more than 1.2
    // high and inside the original box.
    for (int k = 0; k < 3; ++k) {
      EXPECT_GE(lo[k], full.boundsMin[k] - 1e-4f) << name;
      EXPECT_LE(hi[k], full.boundsMax[k] + 1e-4f) << name;
      EXPECT_GT(hi[k] - lo[k], size[k] * 0.6f) << name << ": about as big, axis " << k;
    }
    // The outer shell faces out: most of its area looks away from the middle.
    Vec3 middle = (full.boundsMin + full.boundsMax) * 0.5f;
    // These sum face lengths, which are twice the areas, so large triangles weigh more than
    // slivers. The factor of two cancels in the comparison.
    float outward = 0, inward = 0;
    for (size_t i = 0; i < coarse.submeshes[0].indexCount; i += 3) {
      const auto &a = coarse.vertices[coarse.indices[i]], &b = coarse.vertices[coarse.indices[i + 1]],
                 &d = coarse.vertices[coarse.indices[i + 2]];
      Vec3 face = glm::cross(b.position - a.position, d.position - a.position);
      float along = glm::dot(face, (a.position + b.position + d.position) / 3.0f - middle);
      (along >= 0 ? outward : inward) += glm::length(face);
    }
    // A ratio of nine leaves less than a tenth of the shell's area facing inward, which tolerates
    // a few small triangles turned by the merging of vertices.
    EXPECT_GT(outward, inward * 9) << name;
  }
}

TEST(BuiltinMeshes, TerrainFollowsItsHeightsAndFacesUp) {
  // Heights are stored row by row, so column 1 of row 1 is element 1 * 3 + 1 = 4, the value 3.
  std::vector<float> heights = {0, 1, 0, 2, 3, 2};  // 2 rows of 3
  // The size spans the whole grid: 20 across three columns puts them 10 apart, 10 across two rows
  // puts those 10 apart, and heights are multiplied by 2.
  render::MeshData m = render::BuildTerrain(heights, 2, 3, {20, 2, 10});
  ASSERT_EQ(m.vertices.size(), 6u);
  EXPECT_EQ(m.vertices[4].position, Vec3(10, 6, 10)) << "column 1 of row 1: x 10, height 3 x 2, z 10";
  // Two rows of three points enclose 2 x 1 cells, with two triangles of three indices in each: 12
  // in all.
  EXPECT_EQ(m.indices.size(), 2u * 2 * 3);
  for (size_t i = 0; i < m.indices.size(); i += 3) {
    Vec3 a = m.vertices[m.indices[i]].position, b = m.vertices[m.indices[i + 1]].position,
         c = m.vertices[m.indices[i + 2]].position;
    EXPECT_GT(glm::cross(b - a, c - a).y, 0);
  }
  EXPECT_EQ(render::BuildTerrain({1, 2}, 2, 3, {1, 1, 1}).vertices.size(), 4u) << "too few heights: a plane";
}

// Gives each test a fresh scratch directory. The process id in its name keeps test processes
// running at the same time out of each other's files, and TearDown removes it with all its
// contents.
class Files : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("hb-render-media-" + std::to_string(getpid()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

TEST_F(Files, ImagesRoundTripAndBadOnesSayWhy) {
  // One opaque red pixel and one half-transparent blue one: the channels differ, so a swapped
  // order or a lost alpha changes the bytes. PNG is lossless, which allows the exact comparison
  // below.
  render::Pixels pixels{2, 1, {255, 0, 0, 255, 0, 0, 255, 128}};
  std::string error;
  ASSERT_TRUE(render::WritePng(dir_ / "two.png", pixels, error)) << error;
  render::Pixels back;
  ASSERT_TRUE(render::DecodeImage(dir_ / "two.png", back, error)) << error;
  EXPECT_EQ(back.rgba, pixels.rgba);

  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // decoder opens the file.
  std::ofstream(dir_ / "broken.png") << "not an image";
  // The last case passes the directory itself: it exists, yet must be reported as a missing file
  // because it is not a regular one.
  struct Case {
    fs::path file;
    const char* why;
  } cases[] = {{dir_ / "missing.png", "no such file"}, {dir_ / "broken.png", "not a readable image"}, {dir_, "no such file"}};
  for (const Case& c : cases) {
    EXPECT_FALSE(render::DecodeImage(c.file, back, error)) << c.file;
    EXPECT_NE(error.find(c.why), std::string::npos) << error;
  }
  EXPECT_FALSE(render::WritePng(dir_ / "none.png", render::Pixels{}, error));
}

TEST_F(Files, FontsRasteriseAndBadFilesAreLogged) {
  // The directory given does not exist, so a font can only come from the places FindFont knows
  // itself. An empty path means none was found, and the test is skipped rather than failed.
  fs::path file = render::FindFont("/nonexistent", false);
  if (file.empty()) GTEST_SKIP() << "no DejaVu font installed";
  render::Font font;
  ASSERT_TRUE(font.Load(file));
  const render::GlyphAtlas& atlas = font.Atlas(32);
  const render::Glyph* a = atlas.Find(U'A');
  ASSERT_NE(a, nullptr);
  EXPECT_GT(a->advance, 10);
  EXPECT_GT(a->y1, 15) << "capital A stands well above the baseline";
  // Comparing pointers shows that the fallback is the very glyph of '?', not a copy or null.
  EXPECT_EQ(atlas.Find(U'\u4E2D'), atlas.Find(U'?')) << "a letter the atlas lacks shows as '?'";
  // Descent counts as a positive distance here, so the two add up to about the 32 pixels asked
  // for.
  EXPECT_NEAR(atlas.metrics.ascent + atlas.metrics.descent, 32, 2);
  EXPECT_EQ(&font.Atlas(32), &atlas) << "made once per size";
  auto advance = font.Advances(atlas);
  // The first argument is the letter before; 0 means there is none, which gives the plain advance
  // of V to compare with.
  EXPECT_LT(advance(U'A', U'V'), advance(0, U'V')) << "kerning pulls AV together";

  std::ofstream(dir_ / "fake.ttf") << "hello";
  // The mark limits the later check to lines logged from here on. Two failed loads must give
  // exactly two lines, so asking the unloaded font for an atlas must not add a third.
  size_t mark = engine::Log::Count();
  render::Font bad;
  EXPECT_FALSE(bad.Load(dir_ / "fake.ttf"));
  EXPECT_FALSE(bad.Load(dir_ / "missing.ttf"));
  EXPECT_FALSE(bad.loaded());
  EXPECT_EQ(bad.Atlas(20).glyphs.size(), 0u) << "an unloaded font draws nothing";
  auto lines = engine::Log::Since(mark);
  // This has to be an ASSERT: the checks below index both entries.
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
  EXPECT_NE(lines[0].text.find("not a TrueType font"), std::string::npos) << lines[0].text;
  EXPECT_NE(lines[1].text.find("cannot read font"), std::string::npos) << lines[1].text;
}

TEST_F(Files, SoundsLoadFromWavAndMissingOnesAreLoggedOnce) {
  fs::path sounds = fs::path(HB_ASSETS_DIR) / "sounds";
  render::ClipBank bank(sounds);
  for (const char* name : {"checkpoint", "click", "engine_loop"}) {
    auto clip = bank.Get(name);
    ASSERT_TRUE(clip) << name;
    // A hundredth of the mixer's rate is 10 ms of sound, enough to tell a real clip from an empty
    // one.
    EXPECT_GT(clip->frames(), size_t(ui::Mixer::kRate / 100)) << name;
  }
  EXPECT_NEAR(double(bank.Get("engine_loop")->frames()) / ui::Mixer::kRate, 0.5, 0.01);
  size_t mark = engine::Log::Count();
  EXPECT_FALSE(bank.Get("horn"));
  // The second request must fail without a new log line, so the bank has to remember names it
  // could not load.
  EXPECT_FALSE(bank.Get("horn"));
  EXPECT_EQ(engine::Log::Since(mark).size(), 1u);
}

TEST(ConsoleTranscript, KeepsWhatTheConsolePrintsLineByLine) {
  std::ostringstream echo;
  render::ConsoleTranscript transcript(&echo);
  // The last piece has no newline, so it must be held back until the next write completes it as
  // "partial" instead of becoming a line of its own.
  transcript.stream() << "ok\nFAIL expect scene 1, got 0\npart";
  transcript.stream() << "ial\n" << std::flush;
  EXPECT_EQ(std::vector<std::string>(transcript.lines().begin(), transcript.lines().end()),
            (std::vector<std::string>{"ok", "FAIL expect scene 1, got 0", "partial"}));
  EXPECT_EQ(echo.str(), "ok\nFAIL expect scene 1, got 0\npartial\n");
  // Three lines are already kept, so this goes well past the limit; the transcript must hold at
  // its cap rather than grow with a long session.
  for (size_t i = 0; i < render::ConsoleTranscript::kKeptLines + 5; ++i) transcript.AddLine("x");
  EXPECT_EQ(transcript.lines().size(), render::ConsoleTranscript::kKeptLines);
}

TEST(LineEditor, EditsByCharacterAndRemembersLines) {
  render::LineEditor e;
  e.Insert("load 0");
  e.Home();
  e.Insert("re");
  EXPECT_EQ(e.text(), "reload 0");
  e.End();
  e.Insert("\xC3\xA9");  // é, two bytes
  // Must remove both bytes of the letter; taking only one would leave a broken UTF-8 sequence in
  // the text.
  e.Backspace();
  EXPECT_EQ(e.text(), "reload 0");
  // From the end, two steps left put the caret between "d" and the space, so Delete, which removes
  // what follows the caret, takes the space.
  e.Left();
  e.Left();
  e.Delete();
  EXPECT_EQ(e.text(), "reload0");
  EXPECT_EQ(e.Submit(), "reload0");
  e.Insert("wait 2");
  e.Submit();
  EXPECT_EQ(e.text(), "");
  e.HistoryUp();
  EXPECT_EQ(e.text(), "wait 2");
  e.HistoryUp();
  // One step more than there are lines: the history stops at the oldest instead of wrapping or
  // emptying the text.
  e.HistoryUp();
  EXPECT_EQ(e.text(), "reload0");
  e.HistoryDown();
  e.HistoryDown();
  EXPECT_EQ(e.text(), "") << "past the newest line: empty again";
}

TEST(BannerRect, RealSizesInDpAtTheirPositions) {
  // One UI scale: a dp is a unit of the game's 1280x720 canvases, 1 pixel at 1280x720.
  const engine::Vec2 screen{1280, 720};
  // Rectangles are a lower-left corner and a size, with y counted upwards. A top banner 50 high
  // therefore starts at 720 - 50 = 670, centred at (1280 - 320) / 2 = 480. The adaptive size keeps
  // its height of 56 but spans the full 1280 instead of its stated width of 360.
  struct Case {
    adnet::AdSize size;
    adnet::AdPosition position;
    ui::Rect rect;
  } cases[] = {
      {adnet::AdSize::Banner(), adnet::AdPosition::Top, {{480, 670}, {320, 50}}},
      {adnet::AdSize::Banner(), adnet::AdPosition::BottomRight, {{960, 0}, {320, 50}}},
      {adnet::AdSize::MediumRectangle(), adnet::AdPosition::BottomLeft, {{0, 0}, {300, 250}}},
      {adnet::AdSize::MediumRectangle(), adnet::AdPosition::Center, {{490, 235}, {300, 250}}},
      {adnet::AdSize{adnet::AdSize::Kind::Adaptive, 360, 56}, adnet::AdPosition::Top, {{0, 664}, {1280, 56}}},
  };
  for (const Case& c : cases) {
    ui::Rect r = render::BannerRect(c.size, c.position, screen);
    EXPECT_EQ(r.min, c.rect.min) << int(c.position);
    EXPECT_EQ(r.size, c.rect.size) << int(c.position);
  }
}

TEST(BannerRect, KeepsItsSizeNextToTheCanvasesAtAnyWindowSize) {
  // A banner and a canvas made for 1280x720 scale alike, so a layout that keeps clear of it at one
  // window size keeps clear at every other.
  for (engine::Vec2 screen : {engine::Vec2{800, 600}, engine::Vec2{1920, 1080}, engine::Vec2{1024, 768}}) {
    ui::Rect r = render::BannerRect(adnet::AdSize::MediumRectangle(), adnet::AdPosition::BottomLeft, screen);
    float canvas = ui::CanvasScale(screen, {1280, 720});
    EXPECT_FLOAT_EQ(r.size.x, 300 * canvas) << screen.x;
    EXPECT_FLOAT_EQ(r.size.y, 250 * canvas) << screen.x;
  }
}

}  // namespace

namespace {

// A banner on screen takes its own pointers: a tap on it is the network's banner click on that
// very view, and never a press of what lies under it.
TEST(AdOverlayBanners, ATapOnABannerIsItsClickAndIsTakenFromTheGame) {
  adnet::Simulator sim;
  std::vector<std::string> clicks;
  // The handler outlives this call, so it copies the tag; the click list is captured by reference
  // and is declared before the views that write to it. Tags tell apart two views that share a unit
  // name.
  auto make = [&](const std::string& unit, adnet::AdSize size, adnet::AdPosition position, const std::string& tag) {
    auto view = adnet::BannerView::Create(unit, size, position);
    view->OnAdClicked += [&clicks, tag] { clicks.push_back(tag); };
    return view;
  };
  auto medium = make("medium", adnet::AdSize::MediumRectangle(), adnet::AdPosition::BottomLeft, "medium shown");
  auto adaptive = make("adaptive", adnet::AdSize{adnet::AdSize::Kind::Adaptive, 360, 56}, adnet::AdPosition::Top, "adaptive");
  // A later, hidden view of the same unit: the tap belongs to the one on screen, not the latest.
  auto hidden = make("medium", adnet::AdSize::MediumRectangle(), adnet::AdPosition::BottomLeft, "medium hidden");
  hidden->Hide();
  render::AdOverlay overlay;
  overlay.Update(0);
  const engine::Vec2 screen{1280, 720};
  // Three views exist, but the hidden one must not get a rectangle.
  ASSERT_EQ(overlay.BannerRects(screen).size(), 2u);

  struct Case {
    const char* what;
    engine::Vec2 down, up;
    bool taken;  // the press is the banner's, not the game's
    std::vector<std::string> clicks;
  } cases[] = {
      {"tapped on the medium rectangle", {150, 100}, {160, 110}, true, {"medium shown"}},
      {"tapped on the top banner", {640, 700}, {640, 700}, true, {"adaptive"}},
      {"pressed on a banner, slid off it", {150, 100}, {640, 360}, true, {}},
      {"off every banner", {640, 360}, {640, 360}, false, {}},
      {"just right of the medium rectangle", {301, 100}, {301, 100}, false, {}},
  };
  // The press decides who owns the pointer until its release. The slid-off case shows it: the
  // release at (640, 360) is still taken from the game but gives no click. The next case reuses
  // pointer 1, so a release must also end the ownership.
  for (const Case& c : cases) {
    clicks.clear();
    EXPECT_EQ(overlay.PressBanner(1, c.down, screen), c.taken) << c.what;
    EXPECT_EQ(overlay.DragBanner(1), c.taken) << c.what;
    EXPECT_EQ(overlay.ReleaseBanner(1, c.up, screen), c.taken) << c.what;
    EXPECT_EQ(clicks, c.clicks) << c.what;
  }

  // At another window size the banner keeps its place under the same scale.
  clicks.clear();
  const engine::Vec2 small{800, 600};
  EXPECT_TRUE(overlay.PressBanner(2, {200, 170}, small));
  EXPECT_TRUE(overlay.ReleaseBanner(2, {200, 170}, small));
  EXPECT_EQ(clicks, std::vector<std::string>{"medium shown"});
  // The rectangle is about 216 x 180 pixels here, so (200, 170) lies inside and this point
  // outside. Without scaling, 300 x 250 would hold both.
  EXPECT_FALSE(overlay.PressBanner(2, {230, 190}, small)) << "past 300x250 dp at 0.72 pixels a dp";
}

}  // namespace
