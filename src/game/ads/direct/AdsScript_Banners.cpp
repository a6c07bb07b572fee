// The direct ad controller's banners: one view per screen position, all of unit BannerId.
#include "game/ads/direct/AdsScript.h"

using adnet::AdPosition;
using adnet::AdSize;

// Because slot is a reference to the controller's own member, the new view lands where the
// matching Show and Hide operations look for it. EnableADs is not consulted here, unlike in
// ShowBanner and HideBanner, so calling this always starts a load.
void AdsScript::RequestBanner(std::shared_ptr<adnet::BannerView>& slot, AdSize size, AdPosition position) {
  // The view held before is dropped, not destroyed.
  slot = adnet::BannerView::Create(BannerId, size, position);
  slot->LoadAd(adnet::AdRequest{});
  // Loading and showing are separate steps: the view is hidden at once, so a later ShowBanner
  // decides when the player sees it.
  slot->Hide();
}

// A slot that was never requested is null and the call does nothing; it does not start a request
// either, so the matching Request method has to come first.
void AdsScript::ShowBanner(const std::shared_ptr<adnet::BannerView>& view) {
  if (EnableADs && view) view->Show();
}

// EnableADs gates hiding as well as showing. Code that clears the flag must hide the banners
// before it does so, because afterwards this call leaves them as they are.
void AdsScript::HideBanner(const std::shared_ptr<adnet::BannerView>& view) {
  if (EnableADs && view) view->Hide();
}

// Uses the same screen position as RequestTopCenterBanner but a slot of its own, so both views can
// exist together and showing one does not hide the other.
void AdsScript::RequestTopAdaptiveBanner() {
  RequestBanner(TopAdaptiveBanner, AdSize::AnchoredAdaptive(0), AdPosition::Top);
}
void AdsScript::RequestTopLeftBanner() { RequestBanner(TopLeftBanner, AdSize::Banner(), AdPosition::TopLeft); }
void AdsScript::RequestTopRightBanner() { RequestBanner(TopRightBanner, AdSize::Banner(), AdPosition::TopRight); }
void AdsScript::RequestTopCenterBanner() { RequestBanner(TopCenterBanner, AdSize::Banner(), AdPosition::Top); }
void AdsScript::RequestBottomLeftBanner() { RequestBanner(BottomLeftBanner, AdSize::Banner(), AdPosition::BottomLeft); }
void AdsScript::RequestBottomRightBanner() {
  RequestBanner(BottomRightBanner, AdSize::Banner(), AdPosition::BottomRight);
}
void AdsScript::RequestBottomCenterBanner() { RequestBanner(BottomCenterBanner, AdSize::Banner(), AdPosition::Bottom); }
// The large banners share their corners with the small ones and are likewise kept in separate
// slots. Swapping small for large takes a Hide of one and a Show of the other.
void AdsScript::RequestTopLeftLargeBanner() {
  RequestBanner(TopLeftLargeBanner, AdSize::MediumRectangle(), AdPosition::TopLeft);
}
void AdsScript::RequestTopRightLargeBanner() {
  RequestBanner(TopRightLargeBanner, AdSize::MediumRectangle(), AdPosition::TopRight);
}
void AdsScript::RequestBottomLeftLargeBanner() {
  RequestBanner(BottomLeftLargeBanner, AdSize::MediumRectangle(), AdPosition::BottomLeft);
}
void AdsScript::RequestBottomRightLargeBanner() {
  RequestBanner(BottomRightLargeBanner, AdSize::MediumRectangle(), AdPosition::BottomRight);
}

void AdsScript::ShowTopAdaptiveBanner() { ShowBanner(TopAdaptiveBanner); }
void AdsScript::ShowTopLeftBanner() { ShowBanner(TopLeftBanner); }
// The odd spelling is also the operation name registered in DirectAdsTypes.cpp, which buttons
// refer to as text, so a rename here must leave that string alone.
void AdsScript::ShowTopRighttBanner() { ShowBanner(TopRightBanner); }
void AdsScript::ShowTopCentertBanner() { ShowBanner(TopCenterBanner); }
void AdsScript::ShowBottomLeftBanner() { ShowBanner(BottomLeftBanner); }
void AdsScript::ShowBottomRighttBanner() { ShowBanner(BottomRightBanner); }
void AdsScript::ShowBottomCentertBanner() { ShowBanner(BottomCenterBanner); }
void AdsScript::ShowTopLeftLargeBanner() { ShowBanner(TopLeftLargeBanner); }
void AdsScript::ShowTopRightLargeBanner() { ShowBanner(TopRightLargeBanner); }
void AdsScript::ShowBottomLeftLargeBanner() { ShowBanner(BottomLeftLargeBanner); }
// Needs MainBigBanner on top of the EnableADs check in ShowBanner; the other Show operations have
// no such second switch.
void AdsScript::ShowBottomRightLargeBanner() {
  if (MainBigBanner) ShowBanner(BottomRightLargeBanner);
}

void AdsScript::HideTopAdaptiveBanner() { HideBanner(TopAdaptiveBanner); }
void AdsScript::HideTopLeftBanner() { HideBanner(TopLeftBanner); }
void AdsScript::HideTopRightBanner() { HideBanner(TopRightBanner); }
void AdsScript::HideTopCenterBanner() { HideBanner(TopCenterBanner); }
void AdsScript::HideBottomLeftBanner() { HideBanner(BottomLeftBanner); }
void AdsScript::HideBottomRightBanner() { HideBanner(BottomRightBanner); }
void AdsScript::HideBottomCenterBanner() { HideBanner(BottomCenterBanner); }
void AdsScript::HideTopLeftLargeBanner() { HideBanner(TopLeftLargeBanner); }
void AdsScript::HideTopRightLargeBanner() { HideBanner(TopRightLargeBanner); }
void AdsScript::HideBottomLeftLargeBanner() { HideBanner(BottomLeftLargeBanner); }
// Guarded by the same flag as the show, so MainBigBanner should not change while this banner is
// visible.
void AdsScript::HideBottomRightLargeBanner() {
  if (MainBigBanner) HideBanner(BottomRightLargeBanner);
}
