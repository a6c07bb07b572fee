// Banner views on the simulated network: their loads, their state on screen, and the console's events.
#include <gtest/gtest.h>

#include "adnet_phone.h"

namespace {

using adnet::AdPosition;
using adnet::AdSize;
using adnet::BannerState;
using adnet::BannerView;
using adnet_test::Phone;

// Runs banner views against the simulator that Phone owns and checks two separate accounts of
// them: the events the views raise, and the answers the simulator gives when queried. Create hooks
// a view's events up to Add, which appends words to one shared list, so a test can compare the
// order across several views. Loads report during a frame, so tests run frames before reading
// results, while visibility, position and the console's commands take effect at once.
class AdnetBanner : public testing::Test {
 protected:
  // Creates a view whose events are written to `events`, tagged with TAG.
  std::shared_ptr<BannerView> Create(const std::string& unit, AdSize size, AdPosition position,
                                     const std::string& tag) {
    auto view = BannerView::Create(unit, size, position);
    // The tag is captured by copy because the handlers run after this call's reference parameter
    // has ended. With the tag "medium" and the message "No inventory", the failure handler writes
    // "medium failed:No inventory".
    view->OnBannerAdLoaded += [this, tag] { Add(tag + " loaded"); };
    view->OnBannerAdLoadFailed += [this, tag](const adnet::AdError& e) { Add(tag + " failed:" + e.message); };
    view->OnAdClicked += [this, tag] { Add(tag + " clicked"); };
    view->OnAdFullScreenContentClosed += [this, tag] { Add(tag + " closed"); };
    return view;
  }
  void Add(std::string event) {
    std::lock_guard lock(mutex_);  // load events come from the worker
    events.push_back(std::move(event));
  }

  Phone phone;
  std::vector<std::string> events;

 private:
  // Tests read the list without taking this lock, which works because Phone::Frame ends by waiting
  // until the worker is idle.
  std::mutex mutex_;
};

TEST_F(AdnetBanner, LoadsReportByThemselvesByTheFillPlanAndLatency) {
  phone.sim.SetFill("medium-low", false, "No inventory");
  phone.sim.SetLatency(0.1);
  auto filled = Create("adaptive-high", AdSize::AnchoredAdaptive(412), AdPosition::Top, "adaptive");
  auto empty = Create("medium-low", AdSize::MediumRectangle(), AdPosition::BottomLeft, "medium");
  filled->LoadAd(adnet::AdRequest{}.AddExtra("collapsible", "bottom"));
  empty->LoadAd({});
  EXPECT_EQ(phone.sim.Requests("adaptive-high"), 1) << "banner loads count as requests";
  EXPECT_EQ(phone.sim.Requests("medium-low"), 1);

  // Both loads were made at clock 0 and fall due at 0.1. Four frames of 0.02 bring the clock to
  // 0.08, and the fifth reaches 0.1.
  phone.Frames(4);
  EXPECT_TRUE(events.empty()) << "not before the latency has passed";
  phone.Frame();
  EXPECT_EQ(events, (std::vector<std::string>{"adaptive loaded", "medium failed:No inventory"}));
  EXPECT_TRUE(filled->IsLoaded());
  // Ends the test when there is no info, because the next line dereferences it.
  ASSERT_TRUE(filled->GetResponseInfo());
  EXPECT_EQ(filled->GetResponseInfo()->adUnitId, "adaptive-high");
  EXPECT_FALSE(empty->IsLoaded());

  adnet::BannerStatus status = phone.sim.Banner("adaptive-high", AdSize::Kind::Adaptive);
  EXPECT_TRUE(status.loaded);
  EXPECT_EQ(status.extras, (std::map<std::string, std::string>{{"collapsible", "bottom"}}));
  // The width is the one asked for, but the height is worked out by the size itself, so just a
  // lower bound is checked.
  EXPECT_EQ(filled->Size().width, 412);
  EXPECT_GE(filled->Size().height, 50);
}

TEST_F(AdnetBanner, TheLatestViewOfAUnitAndSizeTellsItsStateAndPosition) {
  auto query = [this](AdSize::Kind size) { return phone.sim.Banner("unit", size); };
  EXPECT_EQ(query(AdSize::Kind::Standard).state, BannerState::None);

  auto first = Create("unit", AdSize::Banner(), AdPosition::TopLeft, "first");
  EXPECT_EQ(query(AdSize::Kind::Standard).state, BannerState::Visible) << "a new view is on screen";
  first->Hide();
  auto second = Create("unit", AdSize::Banner(), AdPosition::Bottom, "second");
  // Both standard views are hidden at this point, so showing the first one alone tells whether the
  // query looks at it or at the second.
  second->Hide();
  auto rectangle = Create("unit", AdSize::MediumRectangle(), AdPosition::BottomLeft, "rectangle");

  // The replaced view is still on screen when shown, but the query follows the latest one.
  first->Show();
  EXPECT_EQ(query(AdSize::Kind::Standard).state, BannerState::Hidden);
  EXPECT_EQ(query(AdSize::Kind::Standard).position, AdPosition::Bottom);
  second->Show();
  second->SetPosition(AdPosition::TopRight);
  EXPECT_EQ(query(AdSize::Kind::Standard).state, BannerState::Visible);
  EXPECT_EQ(query(AdSize::Kind::Standard).position, AdPosition::TopRight);
  // The rectangle was created after both standard views and did not disturb their answers, because
  // the latest view is tracked per unit and size kind, not per unit alone.
  EXPECT_EQ(query(AdSize::Kind::MediumRectangle).state, BannerState::Visible);
  EXPECT_EQ(query(AdSize::Kind::MediumRectangle).position, AdPosition::BottomLeft);
  EXPECT_EQ(query(AdSize::Kind::Adaptive).state, BannerState::None);

  // Restarts the simulator's counts, so the destroy count below covers just what follows.
  phone.sim.Mark();
  second->Destroy();
  second->Show();
  // The first view was shown again and still exists, but the query does not fall back to it once
  // the latest view is destroyed.
  EXPECT_EQ(query(AdSize::Kind::Standard).state, BannerState::None);
  EXPECT_FALSE(second->IsVisible());
  EXPECT_EQ(phone.sim.Destroyed("unit"), 1);
}

TEST_F(AdnetBanner, TheScreenListsEveryVisibleViewInCreationOrder) {
  phone.sim.SetFill("unfilled", false);
  auto medium = Create("medium", AdSize::MediumRectangle(), AdPosition::BottomLeft, "medium");
  auto hidden = Create("hidden", AdSize::Banner(), AdPosition::Top, "hidden");
  auto adaptive = Create("adaptive", AdSize::AnchoredAdaptive(0), AdPosition::Top, "adaptive");
  auto failed = Create("unfilled", AdSize::Banner(), AdPosition::BottomRight, "failed");
  auto destroyed = Create("destroyed", AdSize::Banner(), AdPosition::Center, "destroyed");
  auto replaced = Create("medium", AdSize::MediumRectangle(), AdPosition::Center, "replaced");
  // The views named destroyed and replaced get no load, so replaced stays on screen as an unloaded
  // row beside the loaded view of the same unit.
  for (const auto& view : {medium, hidden, adaptive, failed}) view->LoadAd({});
  hidden->Hide();
  destroyed->Destroy();
  // Moved while its load is still pending; the row expected below has the new position and is
  // loaded as well.
  adaptive->SetPosition(AdPosition::Bottom);
  phone.Frame();

  // Each visible view as "unit size WxH position loaded|unloaded".
  auto rows = [this] {
    std::vector<std::string> out;
    for (const adnet::VisibleBanner& b : phone.sim.Screen().banners)
      out.push_back(b.unit + " " + std::string(adnet::Word(b.size.kind)) + " " + std::to_string(b.size.width) + "x" +
                    std::to_string(b.size.height) + " " + std::string(adnet::Word(b.position)) +
                    (b.loaded ? " loaded" : " unloaded"));
    return out;
  };
  // The size given for a width of 0 is asked for here rather than written out, so the expected row
  // follows whatever the SDK picks.
  const AdSize typical = AdSize::AnchoredAdaptive(0);
  const std::string adaptiveRow =
      "adaptive adaptive " + std::to_string(typical.width) + "x" + std::to_string(typical.height) + " bottom loaded";
  // A replaced view still shows until hidden or destroyed: the screen is not the latest-view query.
  EXPECT_EQ(rows(), (std::vector<std::string>{"medium medium-rectangle 300x250 bottom-left loaded", adaptiveRow,
                                              "unfilled standard 320x50 bottom-right unloaded",
                                              "medium medium-rectangle 300x250 center unloaded"}));

  // The hidden view was created second, so once shown it comes before the adaptive one: rows keep
  // creation order, not the order of showing. Its load went through while it was hidden, so it
  // appears as loaded.
  medium->Hide();
  hidden->Show();
  failed->Destroy();
  EXPECT_EQ(rows(), (std::vector<std::string>{"hidden standard 320x50 top loaded", adaptiveRow,
                                              "medium medium-rectangle 300x250 center unloaded"}));
  EXPECT_FALSE(phone.sim.Screen().fullScreen) << "banners are no full-screen ad";
}

// These commands name a unit without a size, so a standard view takes over from an older rectangle
// here, unlike in the query by unit and size kind.
TEST_F(AdnetBanner, ConsoleEventsGoToTheLatestViewOfTheUnit) {
  auto older = Create("unit", AdSize::MediumRectangle(), AdPosition::BottomLeft, "older");
  auto latest = Create("unit", AdSize::Banner(), AdPosition::Top, "latest");
  auto other = Create("other", AdSize::Banner(), AdPosition::Top, "other");

  EXPECT_TRUE(phone.sim.BannerLoad("unit"));
  EXPECT_TRUE(phone.sim.BannerFail("unit", "Timeout"));
  EXPECT_TRUE(phone.sim.BannerClick("unit"));
  EXPECT_TRUE(phone.sim.BannerClose("unit"));
  EXPECT_EQ(events, (std::vector<std::string>{"latest loaded", "latest failed:Timeout", "latest clicked",
                                              "latest closed"}));
  // The failure raised after the load did not take the loaded state away.
  EXPECT_TRUE(latest->IsLoaded());

  const std::pair<const char*, std::function<adnet::Result(std::string_view)>> commands[] = {
      {"banner-load", [&](std::string_view u) { return phone.sim.BannerLoad(u); }},
      {"banner-fail", [&](std::string_view u) { return phone.sim.BannerFail(u, "x"); }},
      {"banner-click", [&](std::string_view u) { return phone.sim.BannerClick(u); }},
      {"banner-close", [&](std::string_view u) { return phone.sim.BannerClose(u); }},
  };
  // The older view of the unit is still alive, so the refusals below also show that commands do
  // not pass on to it.
  latest->Destroy();
  events.clear();
  for (const auto& [word, command] : commands) {
    SCOPED_TRACE(word);
    EXPECT_FALSE(command("unknown")) << "a unit without a view";
    EXPECT_FALSE(command("unit")) << "its latest view was destroyed";
  }
  EXPECT_TRUE(events.empty());
}

}  // namespace
