/*
 * Each frame, Update copies what both ad simulators have on screen, or an empty status when one
 * isn't running, and starts or runs the five-second countdowns. Banners, hit tests and covering()
 * then read those copies, so pointer events are judged by the last Update and not by the
 * simulator's state of the moment. Results go back the other way: Update earns a reward, Release
 * closes a full-screen ad, and ReleaseBanner reports a click. Draw works from the same state plus
 * its own clock and changes nothing. Rectangles have y pointing up, and hit tests and drawing
 * share the same layout functions, so both agree on where things are.
 */
#include "platform/render/ad_overlay.h"

#include <algorithm>
#include <cmath>

namespace render {
namespace {

// An unlisted format gives an empty string, not nullptr: DrawCard takes a std::string, which can't
// be built from nullptr, and TextPainter::Draw skips empty text.
const char* FormatName(adnet::FullScreenFormat f) {
  switch (f) {
    case adnet::FullScreenFormat::Interstitial: return "Interstitial";
    case adnet::FullScreenFormat::Rewarded: return "Rewarded video";
    case adnet::FullScreenFormat::RewardedInterstitial: return "Rewarded interstitial";
    case adnet::FullScreenFormat::AppOpen: return "App open";
    default: return "";
  }
}

// A 320x50 size reads "320x50", or "adaptive 320x50" when the kind is Adaptive; both numbers are
// dp, not pixels.
std::string SizeName(const adnet::AdSize& size) {
  std::string dp = std::to_string(size.width) + "x" + std::to_string(size.height);
  return size.kind == adnet::AdSize::Kind::Adaptive ? "adaptive " + dp : dp;
}

}  // namespace

AdScreen ReadAdScreen() {
  adnet::Simulator* sim = adnet::Simulator::Current();
  return sim ? sim->Screen() : AdScreen{};
}

adnet2::ScreenStatus ReadSecondaryScreen() {
  adnet2::Simulator* sim = adnet2::Simulator::Current();
  return sim ? sim->Screen() : adnet2::ScreenStatus{};
}

adnet::AdPosition SecondaryBannerPosition(adnet2::BannerPosition position) {
  using B = adnet2::BannerPosition;
  using P = adnet::AdPosition;
  // The two enums differ in the names of their centred edges: TopCenter becomes Top and
  // BottomCenter becomes Bottom. A value that matches no case falls through to Bottom.
  switch (position) {
    case B::TopLeft: return P::TopLeft;
    case B::TopCenter: return P::Top;
    case B::TopRight: return P::TopRight;
    case B::BottomLeft: return P::BottomLeft;
    case B::BottomCenter: return P::Bottom;
    case B::BottomRight: return P::BottomRight;
    case B::Center: return P::Center;
  }
  return P::Bottom;
}

float DpScale(Vec2 screen) { return ui::CanvasScale(screen, kUiReference); }

// With a scale of 1 on a 1280x720 screen, a 320x50 banner at Top gets x = (1280 - 320) / 2 = 480
// and y = 720 - 50 = 670. An adaptive one is widened to 1280 first, so left, centre and right all
// come out as 0.
Rect BannerRect(const adnet::AdSize& size, adnet::AdPosition position, Vec2 screen) {
  float dp = DpScale(screen);
  Vec2 s{float(size.width) * dp, float(size.height) * dp};
  if (size.kind == adnet::AdSize::Kind::Adaptive) s.x = screen.x;
  using P = adnet::AdPosition;
  float left = 0, centre = (screen.x - s.x) * 0.5f, right = screen.x - s.x;
  float top = screen.y - s.y, middle = (screen.y - s.y) * 0.5f, bottom = 0;
  switch (position) {
    case P::Top: return {{centre, top}, s};
    case P::Bottom: return {{centre, bottom}, s};
    case P::TopLeft: return {{left, top}, s};
    case P::TopRight: return {{right, top}, s};
    case P::BottomLeft: return {{left, bottom}, s};
    case P::BottomRight: return {{right, bottom}, s};
    case P::Center: return {{centre, middle}, s};
  }
  return {{centre, bottom}, s};
}

FullScreenLayout LayOutFullScreen(Vec2 screen) {
  float dp = DpScale(screen);
  FullScreenLayout l;
  // The card is 520x260 dp but at most nine tenths of the screen on each axis. With a scale of 1
  // at 1280x720 it keeps its size and starts at (380, 230), and the close button sits at (1232,
  // 672), 12 dp in from the top right corner.
  Vec2 card = glm::min(Vec2(520, 260) * dp, screen * 0.9f);
  l.card = {(screen - card) * 0.5f, card};
  float button = 36 * dp;
  l.close = {{screen.x - button - 12 * dp, screen.y - button - 12 * dp}, {button, button}};
  return l;
}

void AdOverlay::Update(double now) {
  screen_ = ReadAdScreen();
  secondary_ = ReadSecondaryScreen();
  // A change of placement restarts the secondary clock. This must come before secondaryDone_ is
  // worked out below, or a new placement would be measured from the start of the previous one.
  if (secondary_.placement != secondaryShown_) secondaryShownAt_ = now;
  secondaryShown_ = secondary_.placement;
  const auto& shown = screen_.fullScreen;
  // Each fill has its own response id, so a new ad of the same unit starts its countdown again.
  bool same = shown && current_ && shown->responseId == current_->responseId;
  if (!same) {
    shownAt_ = now;
    rewardEarned_ = false;
    pressingClose_ = false;
  }
  secondaryDone_ = secondary_.placement && now - secondaryShownAt_ >= kRewardSeconds;
  // Assigned only after the comparison above, which needs the ad of the previous Update. It is a
  // copy, so Draw keeps its card until the next Update even after Release has cleared
  // screen_.fullScreen.
  current_ = shown;
  if (!current_) return;
  // Earned by other means (the console's `adnet reward`): no second reward, no countdown.
  if (current_->rewardEarned) rewardEarned_ = true;
  if (current_->rewarded && !rewardEarned_ && now - shownAt_ >= kRewardSeconds) {
    // Set before the simulator is told, so that later Updates of the same ad don't earn the reward
    // again.
    rewardEarned_ = true;
    if (adnet::Simulator* sim = adnet::Simulator::Current()) sim->EarnReward();
  }
}

void AdOverlay::Press(Vec2 p, Vec2 screen) { pressingClose_ = covering() && LayOutFullScreen(screen).close.Contains(p); }

// A close needs both the press and the release on the button. The held press is forgotten whatever
// the outcome, so a release elsewhere can't be completed by a later one.
void AdOverlay::Release(Vec2 p, Vec2 screen) {
  bool close = pressingClose_ && covering() && LayOutFullScreen(screen).close.Contains(p);
  pressingClose_ = false;
  if (!close) return;
  // When both networks have an ad up, the mobile network's is closed first, matching Draw, which
  // shows that one on top. One release closes one ad.
  if (screen_.fullScreen) {
    if (adnet::Simulator* sim = adnet::Simulator::Current()) sim->Close();
    // The local copy is cleared as well, so covering() stops counting this ad at once instead of
    // at the next Update.
    screen_.fullScreen.reset();
    return;
  }
  if (adnet2::Simulator* sim = adnet2::Simulator::Current()) {
    // The clock is the last Update's: a close before the countdown ran out skips the ad.
    bool watched = secondaryDone_;
    sim->Complete(watched ? adnet2::ShowCompletionState::Completed : adnet2::ShowCompletionState::Skipped);
  }
  secondary_.placement.reset();
}

// The secondary banner goes last, so Draw paints it over the others and BannerAt finds it first.
// Its index is a fixed 0 that only has to match itself in ReleaseBanner.
std::vector<AdOverlay::ShownBanner> AdOverlay::Banners() const {
  std::vector<ShownBanner> out;
  for (size_t i = 0; i < screen_.banners.size(); ++i) out.push_back({screen_.banners[i], false, i});
  if (secondary_.bannerVisible)
    out.push_back({{"Secondary network: " + secondary_.bannerPlacement, adnet::AdSize::Banner(),
                    SecondaryBannerPosition(secondary_.bannerPosition), secondary_.bannerLoaded},
                   true, 0});
  return out;
}

std::vector<Rect> AdOverlay::BannerRects(Vec2 screen) const {
  std::vector<Rect> out;
  for (const ShownBanner& b : Banners()) out.push_back(BannerRect(b.banner.size, b.banner.position, screen));
  return out;
}

std::optional<AdOverlay::ShownBanner> AdOverlay::BannerAt(Vec2 p, Vec2 screen) const {
  std::vector<ShownBanner> banners = Banners();
  // Walks from the last drawn to the first. The test comes before the decrement because the index
  // is unsigned: two banners are visited as 1, then 0, and an empty list is never entered.
  for (size_t i = banners.size(); i-- > 0;)
    if (BannerRect(banners[i].banner.size, banners[i].banner.position, screen).Contains(p)) return banners[i];
  return std::nullopt;
}

// Holds are kept per source, so several pointers can each hold a banner. A second press from the
// same source on a banner replaces its earlier hold.
bool AdOverlay::PressBanner(int64_t source, Vec2 p, Vec2 screen) {
  std::optional<ShownBanner> hit = BannerAt(p, screen);
  if (!hit) return false;
  bannerHolds_[source] = *hit;
  return true;
}

bool AdOverlay::ReleaseBanner(int64_t source, Vec2 p, Vec2 screen) {
  auto held = bannerHolds_.find(source);
  if (held == bannerHolds_.end()) return false;
  // Copied out because erasing the entry destroys the banner that the iterator refers to.
  ShownBanner pressed = held->second;
  bannerHolds_.erase(held);
  std::optional<ShownBanner> hit = BannerAt(p, screen);
  // The list may have changed between press and release, so the index alone could now mean another
  // banner; unit and position must match too.
  bool same = hit && hit->secondary == pressed.secondary && hit->index == pressed.index &&
              hit->banner.unit == pressed.banner.unit && hit->banner.position == pressed.banner.position;
  if (!same) return true;  // slid off the banner: no click, and nothing under it gets one
  if (!pressed.secondary) {
    if (adnet::Simulator* sim = adnet::Simulator::Current()) sim->ClickVisibleBanner(pressed.index);
  } else if (adnet2::Simulator* sim = adnet2::Simulator::Current()) {
    sim->BannerClick();
  }
  return true;
}

void AdOverlay::Draw(QuadBatch& batch, TextPainter& text, Vec2 screen, double now) const {
  float dp = DpScale(screen);
  for (const ShownBanner& shown : Banners()) {
    const adnet::VisibleBanner& b = shown.banner;
    Rect r = BannerRect(b.size, b.position, screen);
    // A view that has no ad yet keeps its place on screen but shows only its outline.
    batch.Quad(r, {0.96f, 0.96f, 0.93f, b.loaded ? 1 : 0.35f});
    batch.Frame(r, b.loaded ? Vec4(0.25f, 0.45f, 0.85f, 1) : Vec4(0.5f, 0.5f, 0.55f, 1), std::max(1.0f, dp));
    // The title above the unit, as one block in the middle of the banner.
    float titlePx = std::min(r.size.y * 0.3f, 14 * dp), unitPx = std::min(r.size.y * 0.2f, 10 * dp);
    // The two lines are centred as one block. With a scale of 1, a 50 pixel high banner gets text
    // of 14 and 10 pixels, lines of 18.2 and 13, and so a top 15.6 above its centre.
    float titleH = titlePx * 1.3f, unitH = unitPx * 1.3f, top = r.center().y + (titleH + unitH) * 0.5f;
    std::string title = (b.loaded ? "Test Ad  " : "Not loaded  ") + SizeName(b.size);
    text.Draw(batch, title, {{r.min.x, top - titleH}, {r.size.x, titleH}}, titlePx, engine::TextAnchor::MiddleCenter,
              {0.15f, 0.2f, 0.35f, 1});
    text.Draw(batch, b.unit, {{r.min.x, top - titleH - unitH}, {r.size.x, unitH}}, unitPx,
              engine::TextAnchor::MiddleCenter, {0.35f, 0.35f, 0.4f, 1});
  }
  if (current_) {
    std::optional<std::string> countdown;
    if (current_->rewarded) {
      // Rounded up, so 4.8 seconds left reads 5. The lower bound of 1 covers a Draw whose clock
      // has passed the end before Update has recorded the reward.
      int left = int(std::ceil(kRewardSeconds - (now - shownAt_)));
      countdown = rewardEarned_ ? "Reward earned: close the ad to go back"
                                : "Reward in " + std::to_string(std::max(left, 1)) + " s";
    }
    DrawCard(batch, text, screen, FormatName(current_->format), current_->unit, countdown, rewardEarned_);
  } else if (secondary_.placement) {
    int left = int(std::ceil(kRewardSeconds - (now - secondaryShownAt_)));
    std::string line = secondaryDone_ ? "Watched: close the ad to go back"
                                      : "Ends in " + std::to_string(std::max(left, 1)) + " s (close now to skip)";
    DrawCard(batch, text, screen, "Secondary network", *secondary_.placement, line, secondaryDone_);
  }
}

// Rows are placed from the card's top downwards, each from the one above it, while the countdown
// is measured from the bottom. Without a countdown, as for an ad that isn't rewarded, that row is
// left out.
void AdOverlay::DrawCard(QuadBatch& batch, TextPainter& text, Vec2 screen, const std::string& kindName,
                         const std::string& unitName, std::optional<std::string> countdown, bool done) const {
  float dp = DpScale(screen);
  FullScreenLayout l = LayOutFullScreen(screen);
  batch.Quad({{0, 0}, screen}, {0.08f, 0.09f, 0.12f, 0.97f});
  batch.RoundedRect(l.card, {0.96f, 0.96f, 0.93f, 1}, 12 * dp);
  batch.Quad({l.card.min, {l.card.size.x, 4 * dp}}, {0.25f, 0.45f, 0.85f, 1});
  Rect title{{l.card.min.x, l.card.max().y - 80 * dp}, {l.card.size.x, 64 * dp}};
  text.Draw(batch, "Test Ad", title, 34 * dp, engine::TextAnchor::MiddleCenter, {0.15f, 0.2f, 0.35f, 1});
  Rect kind{{l.card.min.x, title.min.y - 40 * dp}, {l.card.size.x, 36 * dp}};
  text.Draw(batch, kindName, kind, 20 * dp, engine::TextAnchor::MiddleCenter, {0.2f, 0.2f, 0.2f, 1});
  Rect unit{{l.card.min.x, kind.min.y - 30 * dp}, {l.card.size.x, 28 * dp}};
  text.Draw(batch, unitName, unit, 13 * dp, engine::TextAnchor::MiddleCenter, {0.35f, 0.35f, 0.4f, 1});
  if (countdown) {
    Rect r{{l.card.min.x, l.card.min.y + 20 * dp}, {l.card.size.x, 40 * dp}};
    text.Draw(batch, *countdown, r, 18 * dp, engine::TextAnchor::MiddleCenter,
              done ? Vec4(0.15f, 0.55f, 0.2f, 1) : Vec4(0.8f, 0.45f, 0.1f, 1));
  }
  batch.Circle(l.close.center(), l.close.size.x * 0.5f, {1, 1, 1, pressingClose_ ? 0.6f : 0.9f});
  text.Draw(batch, "\u00D7", l.close, l.close.size.y * 0.8f, engine::TextAnchor::MiddleCenter, {0.1f, 0.1f, 0.12f, 1});
}

}  // namespace render
