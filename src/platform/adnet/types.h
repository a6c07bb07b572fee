// Plain values shared by the ad network's formats: requests, errors, payments, rewards, sizes.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace adnet {

namespace detail {
class Core;
// Ads, banner views and forms are made by the SDK only.
struct Key {
  explicit Key() = default;
};
}  // namespace detail

// The class name the network's own adapter reports at initialisation; a mediation layer
// recognises the network's own entry by this text.
inline constexpr std::string_view kMainClassName = "haybarrow.adnet.AdNetwork";
// The secondary network's adapter: its class name contains kSecondaryNetworkName.
inline constexpr std::string_view kSecondaryAdapterClassName = "haybarrow.adnet.mediation.OrvoAdapter";
inline constexpr std::string_view kSecondaryNetworkName = "Orvo";

// Error codes the simulated network uses.
enum ErrorCode : int {
  kErrorInternal = 0,
  kErrorNoFill = 3,
  kErrorFormUnavailable = 5,
  kErrorFormOnScreen = 6,
  kErrorAlreadyShown = 19,
};

struct AdError {
  int code = kErrorInternal;
  std::string message;

  const std::string& GetMessage() const { return message; }
  int GetCode() const { return code; }
  // "Code: 3, Message: No fill."
  std::string ToString() const;
};

// The consent SDK reports its failures in the same shape.
using FormError = AdError;

struct AdRequest {
  // Extra parameters for the network, e.g. {"collapsible", "bottom"} for a collapsible banner.
  std::map<std::string, std::string> extras;

  AdRequest& AddExtra(std::string key, std::string value) {
    extras[std::move(key)] = std::move(value);
    return *this;
  }
};

// What the network says about the ad it served.
struct ResponseInfo {
  std::string responseId;  // "adnet-N", N counting the simulator's fills from 1
  std::string adUnitId;
  std::string adapterClassName;

  // "ResponseId: adnet-1, AdUnit: UNIT, Adapter: haybarrow.adnet.AdNetwork"
  std::string ToString() const;
};

enum class Precision { Unknown, Estimated, PublisherProvided, Precise };

// A payment reported for an ad; value in micros of the currency.
struct AdValue {
  int64_t value = 0;
  std::string currencyCode;
  Precision precision = Precision::Precise;
};

struct Reward {
  std::string type = "reward";
  double amount = 1;
};

enum class ScreenOrientation { Portrait, Landscape };

// Screen positions of banner views; the numbers are the network's own.
enum class AdPosition { Top = 0, Bottom = 1, TopLeft = 2, TopRight = 3, BottomLeft = 4, BottomRight = 5, Center = 6 };

struct AdSize {
  enum class Kind { Standard, Adaptive, MediumRectangle };
  Kind kind = Kind::Standard;
  int width = 320;
  int height = 50;

  static AdSize Banner() { return {Kind::Standard, 320, 50}; }
  static AdSize MediumRectangle() { return {Kind::MediumRectangle, 300, 250}; }
  // Anchored adaptive banner for WIDTH (dp) in the current orientation; a WIDTH of 0 or less
  // means a typical phone's full width, 360.
  static AdSize AnchoredAdaptive(int width);
};

}  // namespace adnet
