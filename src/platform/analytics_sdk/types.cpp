/*
 * Two constant tables back these lookups between values and text. Status names are found by linear
 * search in either direction, while messaging errors are indexed directly by code. Unknown input
 * gives a fallback or an empty optional and never throws for being unknown.
 */
#include "platform/analytics_sdk/types.h"

#include <array>
#include <utility>

namespace analytics_sdk {
namespace {

constexpr std::array<std::pair<DependencyStatus, std::string_view>, 7> kStatusNames{{
    {DependencyStatus::Available, "available"},
    {DependencyStatus::Missing, "missing"},
    {DependencyStatus::Disabled, "disabled"},
    {DependencyStatus::Updating, "updating"},
    {DependencyStatus::Invalid, "invalid"},
    {DependencyStatus::Permission, "permission"},
    {DependencyStatus::Other, "other"},
}};

// An entry's position is its code, so a new error goes at the index equal to its MessagingError
// value; inserting one in the middle would shift the text of every later code.
struct ErrorEntry {
  std::string_view name;
  std::string_view description;
};

// Indexed by the error code.
constexpr std::array<ErrorEntry, 12> kMessagingErrors{{
    {"None", "No error."},
    {"Unknown", "An unknown error occurred."},
    {"AlreadyInitialized", "Messaging is already initialized."},
    {"Failure", "The operation failed."},
    {"InvalidTopicName", "The topic name is invalid."},
    {"NoRegistrationToken", "The device has no registration token yet."},
    {"NetworkUnavailable", "No network is available."},
    {"PermissionDenied", "The user denied the permission."},
    {"ServiceUnavailable", "The messaging service is unavailable."},
    {"Timeout", "The operation timed out."},
    {"TooManyTopics", "The device is subscribed to too many topics."},
    {"InvalidArgument", "An argument is invalid."},
}};

}  // namespace

std::string Name(DependencyStatus status) {
  for (const auto& [s, name] : kStatusNames)
    if (s == status) return std::string(name);
  return "other";
}

std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name) {
  for (const auto& [s, n] : kStatusNames)
    if (n == name) return s;
  // The match is exact and case-sensitive: "missing" is found, "Missing" is not.
  return std::nullopt;
}

std::string MessagingErrorName(int code) {
  // The sign test comes first because a negative code cast to size_t would become huge. Code 4
  // gives "InvalidTopicName"; 12 and -1 give "12" and "-1".
  if (code >= 0 && size_t(code) < kMessagingErrors.size()) return std::string(kMessagingErrors[size_t(code)].name);
  return std::to_string(code);
}

std::string MessagingErrorDescription(int code) {
  if (code >= 0 && size_t(code) < kMessagingErrors.size())
    return std::string(kMessagingErrors[size_t(code)].description);
  return "Messaging error " + std::to_string(code) + ".";
}

}  // namespace analytics_sdk
