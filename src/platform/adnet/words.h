// The console's words for the simulator's values, so that wiring a console command is a lookup.
#pragma once
#include <optional>
#include <string_view>

#include "platform/adnet/consent.h"
#include "platform/adnet/fullscreen_ad.h"
#include "platform/adnet/mobile_ads.h"
#include "platform/adnet/simulator.h"
#include "platform/adnet/types.h"

namespace adnet {

// "main", "worker"
std::optional<Delivery> ParseDelivery(std::string_view word);
// "required", "obtained", "not-required", "unknown"
std::optional<ConsentStatus> ParseConsentStatus(std::string_view word);
// "standard", "adaptive", "medium-rectangle"
std::optional<AdSize::Kind> ParseBannerSize(std::string_view word);
// "visible", "hidden", "none"
std::optional<BannerState> ParseBannerState(std::string_view word);
// "top", "bottom", "top-left", "top-right", "bottom-left", "bottom-right", "center"
std::optional<AdPosition> ParsePosition(std::string_view word);
// "none", "interstitial", "rewarded", "rewarded-interstitial", "app-open"
std::optional<FullScreenFormat> ParseShowing(std::string_view word);
// "eea", "not-eea", "disabled"
std::optional<DebugGeography> ParseGeography(std::string_view word);
// "landscape", "portrait"
std::optional<ScreenOrientation> ParseOrientation(std::string_view word);
// NAME:ready|notready[:DESCRIPTION]; NAME "own" is the network's own adapter (kMainClassName),
// "secondary" the secondary network's (kSecondaryAdapterClassName), any other NAME is the class
// name itself. The description is empty when absent and may hold colons.
std::optional<AdapterStatus> ParseAdapter(std::string_view word);

std::string_view Word(Delivery value);
std::string_view Word(ConsentStatus value);
std::string_view Word(AdSize::Kind value);
std::string_view Word(BannerState value);
std::string_view Word(AdPosition value);
std::string_view Word(FullScreenFormat value);
std::string_view Word(DebugGeography value);
std::string_view Word(ScreenOrientation value);

}  // namespace adnet
