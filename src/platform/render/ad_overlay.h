// Test ads of the simulated networks on screen: a full-screen ad over the game with its kind,
// its unit and a close button (a rewarded one counts down to its reward), and banners as
// labelled rectangles of their real sizes at their positions. The secondary network's
// placement counts down to its end as well: closed before, it was skipped.
#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/adnet/simulator.h"
#include "platform/adnet2/simulator.h"
#include "platform/render/batch.h"

namespace render {

// What the running simulator has on screen now (nothing without one).
using AdScreen = adnet::ScreenStatus;
AdScreen ReadAdScreen();
adnet2::ScreenStatus ReadSecondaryScreen();
// The secondary network's banner positions as the mobile network's.
adnet::AdPosition SecondaryBannerPosition(adnet2::BannerPosition position);

// The one UI scale, pixels per dp: a dp is a unit of the game's 1280x720 canvases, so banners
// keep their size next to the game's own buttons at any window size.
inline constexpr Vec2 kUiReference{1280, 720};
float DpScale(Vec2 screen);
// A banner's rectangle: its size in dp (an adaptive one across the whole width) at its position.
Rect BannerRect(const adnet::AdSize& size, adnet::AdPosition position, Vec2 screen);

struct FullScreenLayout {
  Rect card, close;
};
FullScreenLayout LayOutFullScreen(Vec2 screen);

class AdOverlay {
 public:
  static constexpr double kRewardSeconds = 5;

  // Reads the network and, for a rewarded ad, earns the reward once the countdown has run.
  void Update(double realSeconds);
  // A full-screen ad is up: pointer events are the ad's, not the game's.
  bool covering() const { return screen_.fullScreen.has_value() || secondary_.placement.has_value(); }
  // The user's pointer; a release on the close button that was pressed there closes the ad.
  void Press(Vec2 p, Vec2 screen);
  void Release(Vec2 p, Vec2 screen);
  void Draw(QuadBatch& batch, TextPainter& text, Vec2 screen, double realSeconds) const;

  // A banner takes its own pointers: a press on one is held by it, and a release over the same
  // banner is a click that goes to its network. True when the banner took the event.
  bool PressBanner(int64_t source, Vec2 p, Vec2 screen);
  bool DragBanner(int64_t source) const { return bannerHolds_.count(source) > 0; }
  bool ReleaseBanner(int64_t source, Vec2 p, Vec2 screen);
  // Where the banners now on screen are, topmost last.
  std::vector<Rect> BannerRects(Vec2 screen) const;

 private:
  void DrawCard(QuadBatch& batch, TextPainter& text, Vec2 screen, const std::string& kind, const std::string& unit,
                std::optional<std::string> countdown, bool done) const;

  struct ShownBanner {
    adnet::VisibleBanner banner;
    bool secondary = false;
    size_t index = 0;  // in the mobile network's list of visible views
  };
  std::vector<ShownBanner> Banners() const;
  // The topmost banner under P, if any.
  std::optional<ShownBanner> BannerAt(Vec2 p, Vec2 screen) const;

  std::map<int64_t, ShownBanner> bannerHolds_;
  AdScreen screen_;
  adnet2::ScreenStatus secondary_;
  std::optional<std::string> secondaryShown_;
  double secondaryShownAt_ = 0;
  bool secondaryDone_ = false;  // shown long enough to count as watched to the end
  std::optional<adnet::FullScreenStatus> current_;
  double shownAt_ = 0;
  bool rewardEarned_ = false;
  bool pressingClose_ = false;
};

}  // namespace render
