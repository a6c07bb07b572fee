// The SDK's plain values: the dependency check's statuses and the messaging errors, each with
// the name the SDK gives it (the console words use the same names).
#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace analytics_sdk {

// What the dependency check found on the device; only Available lets the SDK run.
enum class DependencyStatus { Available, Missing, Disabled, Updating, Invalid, Permission, Other };

// "available", "missing", "disabled", "updating", "invalid", "permission", "other".
std::string Name(DependencyStatus status);
std::optional<DependencyStatus> ParseDependencyStatus(std::string_view name);

// The messaging error list: the error code carried by a MessagingException is one of these
// numbers (or a number the list has no name for).
enum class MessagingError {
  None = 0,
  Unknown = 1,
  AlreadyInitialized = 2,
  Failure = 3,
  InvalidTopicName = 4,
  NoRegistrationToken = 5,
  NetworkUnavailable = 6,
  PermissionDenied = 7,
  ServiceUnavailable = 8,
  Timeout = 9,
  TooManyTopics = 10,
  InvalidArgument = 11,
};

// The error's name ("InvalidTopicName"), or the code's decimal number when the list has none.
std::string MessagingErrorName(int code);
// What the SDK says about such an error, for the exception's message.
std::string MessagingErrorDescription(int code);

}  // namespace analytics_sdk
