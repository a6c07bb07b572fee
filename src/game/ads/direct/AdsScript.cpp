// The direct ad controller's set-up, consent flow and the loads of every mobile-network format.
#include "game/ads/direct/AdsScript.h"

#include "game/ads/mediation/AdmobAdsManager.h"
#include "platform/engine/log.h"

using engine::Log;

namespace {

constexpr const char* kTestBannerId = "ca-app-pub-3940256099942544/6300978111";
constexpr const char* kTestInterstitialId = "ca-app-pub-3940256099942544/1033173712";
constexpr const char* kTestRewardedId = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kTestRewardedInterstitialId = "ca-app-pub-3940256099942544/5354046379";
constexpr const char* kTestAppOpenId = "ca-app-pub-3940256099942544/3419835294";

// A load can end with neither an ad nor an error, so a missing error gives empty text instead of
// being dereferenced.
std::string ErrorText(const std::optional<adnet::AdError>& error) { return error ? error->GetMessage() : std::string(); }

}  // namespace

AdsScript::AdsScript() = default;

AdsScript::~AdsScript() { Detach(); }

void AdsScript::OnDestroy() { Detach(); }

// Runs from OnDestroy and again from the destructor; the second run finds empty pointers and
// changes nothing.
void AdsScript::Detach() {
  // This is the only strong reference. The callbacks carry a raw pointer to this component beside
  // a weak one to alive_, so it must expire before the object goes.
  alive_.reset();  // answers still on their way find it expired
  orvoListener_.reset();
  // Another component's Awake may have taken the static pointer over since, and that one must stay
  // registered.
  if (instance == this) instance = nullptr;
}

// --- set-up ---

void AdsScript::Awake() {
  instance = this;
  engine().DontDestroyOnLoad(gameObject());
  // The listener stores alive_ as a weak pointer, so it cannot keep the component's answers alive
  // after Detach.
  orvoListener_ = std::make_shared<OrvoListener>(*this, engine().dispatcher, alive_);

  _adUnitId = _androidAdUnitId;
  _adUnitId_Banner = _androidAdUnitId_Banner;
  _adUnitId_RewardedAds = _androidAdUnitId_RewardedAds;

  adnet::ConsentRequestParameters request;
  request.tagForUnderAgeOfConsent = false;
  request.consentDebugSettings.debugGeography = adnet::DebugGeography::EEA;
  request.consentDebugSettings.testDeviceHashedIds = {TestDeviceHashedId};
  adnet::ConsentInformation::Update(
      request, OnMainThread([this](std::optional<adnet::FormError> error) { OnConsentInfoUpdated(error); }));

  // The ids must be in place before LoadAllAds below, because each request reads its id field at
  // the moment it is made. In test mode both interstitials share one test unit, and AppId keeps
  // the value it had.
  if (isTest) {
    BannerId = kTestBannerId;
    InterstitialID = kTestInterstitialId;
    HighEcpmInterstitialID = kTestInterstitialId;
    RewardedId = kTestRewardedId;
    RewardedInterstitialID = kTestRewardedInterstitialId;
    AdOpen = kTestAppOpenId;
  } else {
    BannerId = MainBannerId;
    InterstitialID = MainInterstitialID;
    HighEcpmInterstitialID = MainHighEcpmInterstitialID;
    RewardedId = MainRewardedId;
    RewardedInterstitialID = MainRewardedInterstitialID;
    AdOpen = MainAdOpen;
    AppId = MainAppId;
  }
  // Set outside the branch: the secondary network's id is the same whether isTest is on or not.
  OrvoId = MainOrvoId;

  // With ads disabled the ids are still filled in and the consent update has already been
  // requested, but neither network is started and nothing is loaded from here.
  if (!EnableADs) return;
  adnet::MobileAds::Initialize([](const adnet::InitializationStatus&) {});
  LoadAllAds();
  InitializeAds();
}

// --- consent ---

void AdsScript::OnConsentInfoUpdated(std::optional<adnet::FormError> error) {
  if (error) {
    Log::Error(error->ToString());
    return;
  }
  // Without an available form the consent flow ends here and _consentForm stays as it was.
  if (adnet::ConsentInformation::IsConsentFormAvailable()) LoadConsentForm();
}

void AdsScript::LoadConsentForm() { LoadForm(); }

void AdsScript::LoadForm() {
  adnet::ConsentForm::Load(
      OnMainThread([this](std::shared_ptr<adnet::ConsentForm> form, std::optional<adnet::FormError> error) {
        OnLoadConsentForm(std::move(form), error);
      }));
}

// Each pass through the consent loop comes here with a newly loaded form. The status is read again
// each time: Required shows the form, and closing it without an error leads through OnShowForm to
// another load; with any other status the form is stored but not shown, which ends the loop. An
// error at either step ends it too, with a log line and no retry.
void AdsScript::OnLoadConsentForm(std::shared_ptr<adnet::ConsentForm> form, std::optional<adnet::FormError> error) {
  if (error) {
    Log::Error(error->ToString());
    return;
  }
  // The member keeps the form alive while it is on screen, since Show reports back through a
  // callback.
  _consentForm = std::move(form);
  if (_consentForm && adnet::ConsentInformation::GetConsentStatus() == adnet::ConsentStatus::Required)
    _consentForm->Show(OnMainThread([this](std::optional<adnet::FormError> e) { OnShowForm(e); }));
}

void AdsScript::OnShowForm(std::optional<adnet::FormError> error) {
  if (error) {
    Log::Error(error->ToString());
    return;
  }
  LoadForm();  // back again for as long as consent stays required
}

// --- loads ---

void AdsScript::LoadAllAds() {
  // Each flag only decides whether its format is requested at start-up; the request methods do not
  // look at the flags themselves, so a direct call loads regardless.
  if (Req_AppOpen) RequestAppOpen();
  if (Req_TopAdaptiveBanner) RequestTopAdaptiveBanner();
  if (Req_TopLeftBanner) RequestTopLeftBanner();
  if (Req_TopRightBanner) RequestTopRightBanner();
  if (Req_TopCenterBanner) RequestTopCenterBanner();
  if (Req_BottomLeftBanner) RequestBottomLeftBanner();
  if (Req_BottomRightBanner) RequestBottomRightBanner();
  if (Req_BottomCenterBanner) RequestBottomCenterBanner();
  if (Req_TopLeftLargeBanner) RequestTopLeftLargeBanner();
  if (Req_TopRightLargeBanner) RequestTopRightLargeBanner();
  if (Req_BottomLeftLargeBanner) RequestBottomLeftLargeBanner();
  // The one banner with a second condition: clearing MainBigBanner keeps it from being requested
  // here even when its own flag is set.
  if (Req_BottomRightLargeBanner && MainBigBanner) RequestBottomRightLargeBanner();
  if (Req_RewardedVideo) RequestRewardedVideo();
  if (Req_RewardedInterstitial) RequestRewardedInterstitial();
  // The two interstitials have no flag and are requested on every call. Their answers come
  // independently, so the order here does not say which is ready first.
  RequestHighEcpmInterstitial();
  RequestInterstitial();
}

// The field changes only when an ad arrives: a failed load leaves the earlier Interstitial in
// place and is not retried here. The other load methods treat their own fields the same way.
void AdsScript::RequestInterstitial() {
  Log::Info("Loading the interstitial ad.");
  adnet::InterstitialAd::Load(
      InterstitialID, adnet::AdRequest{},
      OnMainThread([this](std::shared_ptr<adnet::InterstitialAd> ad, std::optional<adnet::AdError> error) {
        // A null ad counts as a failure even without an error, because the success path
        // dereferences it.
        if (!ad || error) {
          Log::Info("interstitial ad failed to load an ad with error : " + ErrorText(error));
          return;
        }
        Log::Info("Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
        Interstitial = std::move(ad);
      }));
}

// Same steps as RequestInterstitial, but with its own unit id and field, so both interstitials can
// be held at once.
void AdsScript::RequestHighEcpmInterstitial() {
  Log::Info("Loading the highecpm interstitial ad.");
  adnet::InterstitialAd::Load(
      HighEcpmInterstitialID, adnet::AdRequest{},
      OnMainThread([this](std::shared_ptr<adnet::InterstitialAd> ad, std::optional<adnet::AdError> error) {
        if (!ad || error) {
          Log::Info("highecpm interstitial ad failed to load an ad with error : " + ErrorText(error));
          return;
        }
        Log::Info("highecpm Interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
        HighEcpm_Interstitial = std::move(ad);
      }));
}

void AdsScript::RequestRewardedVideo() {
  Log::Info("Loading the rewarded ad.");
  adnet::RewardedAd::Load(
      RewardedId, adnet::AdRequest{},
      OnMainThread([this](std::shared_ptr<adnet::RewardedAd> ad, std::optional<adnet::AdError> error) {
        if (!ad || error) {
          Log::Info("Rewarded ad failed to load an ad with error : " + ErrorText(error));
          return;
        }
        Log::Info("Rewarded ad loaded with response : " + ad->GetResponseInfo().ToString());
        rewardedAd = std::move(ad);
      }));
}

void AdsScript::RequestRewardedInterstitial() {
  Log::Info("Loading rewarded interstitial ad.");
  adnet::RewardedInterstitialAd::Load(
      RewardedInterstitialID, adnet::AdRequest{},
      OnMainThread([this](std::shared_ptr<adnet::RewardedInterstitialAd> ad, std::optional<adnet::AdError> error) {
        // The error is tested before the null ad so that its message reaches the log; the second
        // test covers an answer that brings neither.
        if (error) {
          Log::Error("Rewarded interstitial ad failed to load an ad with error : " + error->GetMessage());
          return;
        }
        if (!ad) {
          Log::Error("Unexpected error: Rewarded interstitial load event fired with null ad and null error.");
          return;
        }
        Log::Info("Rewarded interstitial ad loaded with response : " + ad->GetResponseInfo().ToString());
        _rewardedInterstitialAd = std::move(ad);
        // The move has emptied `ad`, so the handlers are attached through the member.
        AttachRewardedInterstitialHandlers(*_rewardedInterstitialAd);
      }));
}

void AdsScript::RequestAppOpen() {
  Log::Info("Loading app open ad.");
  adnet::AppOpenAd::Load(
      AdOpen, adnet::ScreenOrientation::Landscape, adnet::AdRequest{},
      OnMainThread([this](std::shared_ptr<adnet::AppOpenAd> ad, std::optional<adnet::AdError> error) {
        if (error) {
          Log::Error("App open ad failed to load an ad with error : " + error->GetMessage());
          return;
        }
        if (!ad) {
          Log::Error("Unexpected error: App open ad load event fired with  null ad and null error.");
          return;
        }
        Log::Info("App open ad loaded with response : " + ad->GetResponseInfo().ToString());
        _appOpenAd = std::move(ad);
        // Validity counts from the arrival of the ad, not from the request: with the default
        // TIMEOUT of four hours, an ad that arrives at 10:00 expires at 14:00. A failed load
        // leaves the earlier time, which still belongs to the ad held.
        _expireTime = engine().app.Now() + TIMEOUT;
        AttachAppOpenHandlers(*_appOpenAd);
      }));
}

// Does nothing when no interstitial is held, and leaves HighEcpm_Interstitial alone. The reset
// after Destroy keeps a destroyed ad from staying in the field.
void AdsScript::DestroyInterstitial() {
  if (!Interstitial) return;
  Interstitial->Destroy();
  Interstitial.reset();
}

// Covers the app-open ad only, and logs nothing while none is held.
void AdsScript::LogResponseInfo() {
  if (_appOpenAd) Log::Info(_appOpenAd->GetResponseInfo().ToString());
}

// Works from the app's paused state rather than from a record of shown ads, so it is also true
// when something else has paused the app.
bool AdsScript::FullScreenAdOnScreen() const { return engine().app.paused(); }

void AdsScript::NoteOwnFullScreenAd() {
  // The ad manager is a separate component that may not exist, in which case there is nobody to
  // tell.
  if (AdmobAdsManager::Instance) AdmobAdsManager::Instance->ForeGroundedAD = true;
}
