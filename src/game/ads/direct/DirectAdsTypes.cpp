/*
 * Makes the direct ad controller reachable by name: its static instance, its settings and running
 * values, and the operations that scene buttons call. The link component then receives a copy of
 * that operation list, each entry redirected to whichever controller AdsScript::instance points at
 * when the button is pressed. Because the copy is made from the finished list, the controller has
 * to be registered before the link. An operation added to the controller's list therefore appears
 * on the link without further work.
 */
#include "game/ads/direct/DirectAdsTypes.h"

#include "game/ads/direct/AdsScript.h"
#include "game/ads/direct/AdsScriptLink.h"

// Gives the secondary network's banner positions their text names. A specialization like this must
// stand before the first code that would instantiate the template for the same enum, so keep it
// above ReflectAdsScript.
template <>
struct engine::EnumNames<adnet2::BannerPosition> {
  // The numbers are written by hand and must match the enum's own values: "BottomCenter" stands
  // for 4, for example. If the enum is reordered, this table still compiles but names the wrong
  // positions.
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"TopLeft", 0},    {"TopCenter", 1},   {"TopRight", 2}, {"BottomLeft", 3},
            {"BottomCenter", 4}, {"BottomRight", 5}, {"Center", 6}};
  }
};

namespace {

using A = AdsScript;

// The strings are the names that outside data uses, and they are independent of the C++ members.
// Renaming a member is harmless while its string stays; changing a string breaks whatever refers
// to it.
void ReflectAdsScript(engine::TypeBuilder<A>& t) {
  // Registered apart from the rest because it belongs to the class, not to one controller object.
  t.Static("instance", &A::instance);
  // Settings go through Field, while values the code changes as it runs, such as Orvo_Inter_Loaded
  // and RewardNumer, go through State. The ids come in both kinds, for instance MainBannerId as a
  // Field and BannerId as State, so take care which of a pair is meant.
  t
      .Field("isTest", &A::isTest)
      .Field("EnableADs", &A::EnableADs)
      .Field("Req_AppOpen", &A::Req_AppOpen)
      .Field("Req_TopAdaptiveBanner", &A::Req_TopAdaptiveBanner)
      .Field("Req_TopLeftBanner", &A::Req_TopLeftBanner)
      .Field("Req_TopRightBanner", &A::Req_TopRightBanner)
      .Field("Req_TopRightLargeBanner", &A::Req_TopRightLargeBanner)
      .Field("Req_TopCenterBanner", &A::Req_TopCenterBanner)
      .Field("Req_BottomLeftBanner", &A::Req_BottomLeftBanner)
      .Field("Req_BottomLeftLargeBanner", &A::Req_BottomLeftLargeBanner)
      .Field("Req_BottomRightBanner", &A::Req_BottomRightBanner)
      .Field("Req_BottomRightLargeBanner", &A::Req_BottomRightLargeBanner)
      .Field("Req_BottomCenterBanner", &A::Req_BottomCenterBanner)
      .Field("Req_TopLeftLargeBanner", &A::Req_TopLeftLargeBanner)
      .Field("Req_RewardedVideo", &A::Req_RewardedVideo)
      .Field("Req_RewardedInterstitial", &A::Req_RewardedInterstitial)
      .Field("Req_Orvo_Inter", &A::Req_Orvo_Inter)
      .Field("Req_Orvo_Banner", &A::Req_Orvo_Banner)
      .Field("Req_Orvo_Reward", &A::Req_Orvo_Reward)
      .State("AppId", &A::AppId)
      .State("BannerId", &A::BannerId)
      .State("InterstitialID", &A::InterstitialID)
      .State("HighEcpmInterstitialID", &A::HighEcpmInterstitialID)
      .State("RewardedId", &A::RewardedId)
      .State("RewardedInterstitialID", &A::RewardedInterstitialID)
      .State("AdOpen", &A::AdOpen)
      .State("OrvoId", &A::OrvoId)
      .Field("MainAppId", &A::MainAppId)
      .Field("MainBannerId", &A::MainBannerId)
      .Field("MainInterstitialID", &A::MainInterstitialID)
      .Field("MainHighEcpmInterstitialID", &A::MainHighEcpmInterstitialID)
      .Field("MainOrvoId", &A::MainOrvoId)
      .Field("MainRewardedId", &A::MainRewardedId)
      .Field("MainRewardedInterstitialID", &A::MainRewardedInterstitialID)
      .Field("MainAdOpen", &A::MainAdOpen)
      .Field("OrvoFirst", &A::OrvoFirst)
      .Field("MainBigBanner", &A::MainBigBanner)
      .State("Orvo_Inter_Loaded", &A::Orvo_Inter_Loaded)
      .State("Orvo_Reward_Loaded", &A::Orvo_Reward_Loaded)
      .State("RewardNumer", &A::RewardNumer)
      .Field("_androidAdUnitId", &A::_androidAdUnitId)
      .State("_adUnitId", &A::_adUnitId)
      .Field("_bannerPosition", &A::_bannerPosition)
      .Field("_androidAdUnitId_Banner", &A::_androidAdUnitId_Banner)
      .State("_adUnitId_Banner", &A::_adUnitId_Banner)
      .Field("_androidAdUnitId_RewardedAds", &A::_androidAdUnitId_RewardedAds)
      .State("_adUnitId_RewardedAds", &A::_adUnitId_RewardedAds)
      .Field("TestDeviceHashedId", &A::TestDeviceHashedId);
  // Only methods named here can be called from a scene. Internal steps such as SecondaryFirst,
  // NetworkFirst and OnRewardEarned are left out, so a button goes through LevelComplete or
  // ShowInterstitial instead. Spellings such as "ShowTopRighttBanner" must match what the scenes
  // contain.
  t
      .Op("LoadConsentForm", &A::LoadConsentForm)
      .Op("LoadForm", &A::LoadForm)
      .Op("LoadAllAds", &A::LoadAllAds)
      .Op("RequestInterstitial", &A::RequestInterstitial)
      .Op("RequestHighEcpmInterstitial", &A::RequestHighEcpmInterstitial)
      .Op("RequestRewardedVideo", &A::RequestRewardedVideo)
      .Op("RequestRewardedInterstitial", &A::RequestRewardedInterstitial)
      .Op("RequestAppOpen", &A::RequestAppOpen)
      .Op("RequestTopAdaptiveBanner", &A::RequestTopAdaptiveBanner)
      .Op("RequestTopLeftBanner", &A::RequestTopLeftBanner)
      .Op("RequestTopRightBanner", &A::RequestTopRightBanner)
      .Op("RequestTopCenterBanner", &A::RequestTopCenterBanner)
      .Op("RequestBottomLeftBanner", &A::RequestBottomLeftBanner)
      .Op("RequestBottomRightBanner", &A::RequestBottomRightBanner)
      .Op("RequestBottomCenterBanner", &A::RequestBottomCenterBanner)
      .Op("RequestTopLeftLargeBanner", &A::RequestTopLeftLargeBanner)
      .Op("RequestTopRightLargeBanner", &A::RequestTopRightLargeBanner)
      .Op("RequestBottomLeftLargeBanner", &A::RequestBottomLeftLargeBanner)
      .Op("RequestBottomRightLargeBanner", &A::RequestBottomRightLargeBanner)
      .Op("ShowTopAdaptiveBanner", &A::ShowTopAdaptiveBanner)
      .Op("ShowTopLeftBanner", &A::ShowTopLeftBanner)
      .Op("ShowTopRighttBanner", &A::ShowTopRighttBanner)
      .Op("ShowTopCentertBanner", &A::ShowTopCentertBanner)
      .Op("ShowBottomLeftBanner", &A::ShowBottomLeftBanner)
      .Op("ShowBottomRighttBanner", &A::ShowBottomRighttBanner)
      .Op("ShowBottomCentertBanner", &A::ShowBottomCentertBanner)
      .Op("ShowTopLeftLargeBanner", &A::ShowTopLeftLargeBanner)
      .Op("ShowTopRightLargeBanner", &A::ShowTopRightLargeBanner)
      .Op("ShowBottomLeftLargeBanner", &A::ShowBottomLeftLargeBanner)
      .Op("ShowBottomRightLargeBanner", &A::ShowBottomRightLargeBanner)
      .Op("HideTopAdaptiveBanner", &A::HideTopAdaptiveBanner)
      .Op("HideTopLeftBanner", &A::HideTopLeftBanner)
      .Op("HideTopRightBanner", &A::HideTopRightBanner)
      .Op("HideTopCenterBanner", &A::HideTopCenterBanner)
      .Op("HideBottomLeftBanner", &A::HideBottomLeftBanner)
      .Op("HideBottomRightBanner", &A::HideBottomRightBanner)
      .Op("HideBottomCenterBanner", &A::HideBottomCenterBanner)
      .Op("HideTopLeftLargeBanner", &A::HideTopLeftLargeBanner)
      .Op("HideTopRightLargeBanner", &A::HideTopRightLargeBanner)
      .Op("HideBottomLeftLargeBanner", &A::HideBottomLeftLargeBanner)
      .Op("HideBottomRightLargeBanner", &A::HideBottomRightLargeBanner)
      .Op("ShowRewardedVideo", &A::ShowRewardedVideo)
      .Op("ShowRewardedInterstitial", &A::ShowRewardedInterstitial)
      .Op("ShowAppOpenAd", &A::ShowAppOpenAd)
      .Op("DestroyInterstitial", &A::DestroyInterstitial)
      .Op("LogResponseInfo", &A::LogResponseInfo)
      .Op("ShowInterstitial", &A::ShowInterstitial)
      .Op("LevelComplete", &A::LevelComplete)
      .Op("LevelPause", &A::LevelPause)
      .Op("LevelFail", &A::LevelFail)
      .Op("LevelPlay", &A::LevelPlay)
      .Op("InitializeAds", &A::InitializeAds)
      .Op("LoadAd_OrvoInterstitial", &A::LoadAd_OrvoInterstitial)
      .Op("ShowAd_Orvo_Inter", &A::ShowAd_Orvo_Inter)
      .Op("LoadAd_OrvoRewardedAds", &A::LoadAd_OrvoRewardedAds)
      .Op("ShowAd_RewardedAds", &A::ShowAd_RewardedAds)
      .Op("LoadAd_OrvoBanner", &A::LoadAd_OrvoBanner)
      .Op("ShowBannerAd", &A::ShowBannerAd)
      .Op("HideBannerAd", &A::HideBannerAd);
}

}  // namespace

// The reference to the controller's entry is still used after the second Register call, so the
// registry must not move existing entries when it adds one.
void RegisterDirectAdsTypes(engine::Registry& r) {
  const engine::TypeInfo& ads = r.Register<A>("AdsScript", ReflectAdsScript);
  // No reflect function is passed because the link has no fields of its own; its operations are
  // filled in by the loop, which is why this reference is not const.
  engine::TypeInfo& link = r.Register<AdsScriptLink>("AdsScriptLink", nullptr);
  // For "ShowRewardedVideo" the link gets an operation of the same name and argument kind. A
  // button that passes 0 to it ends in ShowRewardedVideo(0) on the live controller.
  for (const engine::OpInfo& op : ads.ops) {
    // The call is copied into the lambda, so the link's operation does not depend on the loop
    // variable. The component passed in is the link itself and is ignored, since the work belongs
    // to the controller.
    link.ops.push_back({op.name, op.arg, false, [call = op.call](engine::Component*, const engine::Value& arg) {
                          // Tested at each press, not at registration, when no controller need
                          // exist yet. One created later is picked up, and with none the press
                          // does nothing.
                          if (AdsScript::instance) call(AdsScript::instance, arg);
                        }});
  }
}
