/*
 * Converts between the console's words and the simulator's enum values, using one constant table
 * per enum for both directions. The one-line parsers scan their table for an exact word and return
 * nullopt when there is none, while the Word overloads scan the same table for the value, so a
 * word and its value cannot drift apart between reading and printing. ParseAdapter has no table:
 * it splits a colon-separated word into the fields of an AdapterStatus. Nothing here changes after
 * start-up, so no order of calls is needed.
 */
#include "platform/adnet/words.h"

#include <array>
#include <utility>

namespace adnet {
namespace {

// N must equal the number of rows. Too many rows do not compile, but too few leave
// value-initialised pairs at the end, and an empty word would then match one of them.
template <class T, size_t N>
using Table = std::array<std::pair<std::string_view, T>, N>;

constexpr Table<Delivery, 2> kDelivery{{{"main", Delivery::Main}, {"worker", Delivery::Worker}}};
constexpr Table<ConsentStatus, 4> kConsent{{{"required", ConsentStatus::Required},
                                            {"obtained", ConsentStatus::Obtained},
                                            {"not-required", ConsentStatus::NotRequired},
                                            {"unknown", ConsentStatus::Unknown}}};
constexpr Table<AdSize::Kind, 3> kSize{{{"standard", AdSize::Kind::Standard},
                                        {"adaptive", AdSize::Kind::Adaptive},
                                        {"medium-rectangle", AdSize::Kind::MediumRectangle}}};
constexpr Table<BannerState, 3> kBannerState{
    {{"visible", BannerState::Visible}, {"hidden", BannerState::Hidden}, {"none", BannerState::None}}};
constexpr Table<AdPosition, 7> kPosition{{{"top", AdPosition::Top},
                                          {"bottom", AdPosition::Bottom},
                                          {"top-left", AdPosition::TopLeft},
                                          {"top-right", AdPosition::TopRight},
                                          {"bottom-left", AdPosition::BottomLeft},
                                          {"bottom-right", AdPosition::BottomRight},
                                          {"center", AdPosition::Center}}};
// "none" is a real entry, so parsing it gives an optional that holds FullScreenFormat::None, which
// differs from the nullopt of an unknown word.
constexpr Table<FullScreenFormat, 5> kShowing{{{"none", FullScreenFormat::None},
                                               {"interstitial", FullScreenFormat::Interstitial},
                                               {"rewarded", FullScreenFormat::Rewarded},
                                               {"rewarded-interstitial", FullScreenFormat::RewardedInterstitial},
                                               {"app-open", FullScreenFormat::AppOpen}}};
constexpr Table<DebugGeography, 3> kGeography{{{"eea", DebugGeography::EEA},
                                              {"not-eea", DebugGeography::NotEEA},
                                              {"disabled", DebugGeography::Disabled}}};
constexpr Table<ScreenOrientation, 2> kOrientation{
    {{"landscape", ScreenOrientation::Landscape}, {"portrait", ScreenOrientation::Portrait}}};

// The comparison is exact and case-sensitive: "Main" does not find "main".
template <class T, size_t N>
std::optional<T> Find(const Table<T, N>& table, std::string_view word) {
  for (const auto& [w, value] : table)
    if (w == word) return value;
  return std::nullopt;
}

// The returned view points into a string literal of the table, so it stays valid for the whole
// run.
template <class T, size_t N>
std::string_view WordOf(const Table<T, N>& table, T value) {
  for (const auto& [w, v] : table)
    if (v == value) return w;
  // Reached only by a value without a row, such as an enumerator added without extending its
  // table. No table holds "?", so parsing it back gives nullopt.
  return "?";
}

}  // namespace

std::optional<Delivery> ParseDelivery(std::string_view word) { return Find(kDelivery, word); }
std::optional<ConsentStatus> ParseConsentStatus(std::string_view word) { return Find(kConsent, word); }
std::optional<AdSize::Kind> ParseBannerSize(std::string_view word) { return Find(kSize, word); }
std::optional<BannerState> ParseBannerState(std::string_view word) { return Find(kBannerState, word); }
std::optional<AdPosition> ParsePosition(std::string_view word) { return Find(kPosition, word); }
std::optional<FullScreenFormat> ParseShowing(std::string_view word) { return Find(kShowing, word); }
std::optional<DebugGeography> ParseGeography(std::string_view word) { return Find(kGeography, word); }
std::optional<ScreenOrientation> ParseOrientation(std::string_view word) { return Find(kOrientation, word); }

// Only the first two colons separate fields. "own:ready:a:b" splits into name "own", rest
// "ready:a:b", state "ready" and description "a:b".
std::optional<AdapterStatus> ParseAdapter(std::string_view word) {
  size_t nameEnd = word.find(':');
  // A word without a colon, or with nothing before it, is rejected.
  if (nameEnd == std::string_view::npos || nameEnd == 0) return std::nullopt;
  std::string_view name = word.substr(0, nameEnd);
  std::string_view rest = word.substr(nameEnd + 1);
  size_t stateEnd = rest.find(':');
  // Without a second colon stateEnd is npos, and substr then takes the whole rest as the state.
  std::string_view state = rest.substr(0, stateEnd);
  std::string_view description = stateEnd == std::string_view::npos ? std::string_view() : rest.substr(stateEnd + 1);

  AdapterStatus status;
  // An empty state, as in "own:", matches neither word and is rejected too.
  if (state == "ready")
    status.state = AdapterState::Ready;
  else if (state == "notready")
    status.state = AdapterState::NotReady;
  else
    return std::nullopt;
  if (name == "own")
    status.className = kMainClassName;
  else if (name == "secondary")
    status.className = kSecondaryAdapterClassName;
  else
    status.className = name;
  status.description = description;
  return status;
}

// The argument's enum type picks the overload and with it the table.
std::string_view Word(Delivery value) { return WordOf(kDelivery, value); }
std::string_view Word(ConsentStatus value) { return WordOf(kConsent, value); }
std::string_view Word(AdSize::Kind value) { return WordOf(kSize, value); }
std::string_view Word(BannerState value) { return WordOf(kBannerState, value); }
std::string_view Word(AdPosition value) { return WordOf(kPosition, value); }
std::string_view Word(FullScreenFormat value) { return WordOf(kShowing, value); }
std::string_view Word(DebugGeography value) { return WordOf(kGeography, value); }
std::string_view Word(ScreenOrientation value) { return WordOf(kOrientation, value); }

}  // namespace adnet
