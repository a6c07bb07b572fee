// The consent SDK: consent information, its status, and the consent form.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/adnet/fullscreen_ad.h"
#include "platform/adnet/types.h"

namespace adnet {

enum class ConsentStatus { Unknown, Required, NotRequired, Obtained };

enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings consentDebugSettings;
};

class ConsentInformation {
 public:
  // Asks for the user's consent information; ON_UPDATED gets an error or nothing, on the SDK's
  // worker thread or, with main-thread delivery, at the start of a frame.
  static void Update(const ConsentRequestParameters& parameters,
                     std::function<void(std::optional<FormError> error)> onUpdated);
  // As of the last successful update (Unknown and false before one).
  static ConsentStatus GetConsentStatus();
  static bool IsConsentFormAvailable();
};

class ConsentForm : public std::enable_shared_from_this<ConsentForm> {
 public:
  // ON_LOADED gets the form or an error, delivered like an update's answer.
  static void Load(std::function<void(std::shared_ptr<ConsentForm> form, std::optional<FormError> error)> onLoaded);

  ConsentForm(detail::Key, std::weak_ptr<detail::Core> core);
  ConsentForm(const ConsentForm&) = delete;
  ConsentForm& operator=(const ConsentForm&) = delete;

  // Shows the form; ON_DISMISSED runs on the main thread when the user dismisses it (the
  // consent status then holds the user's choice), or with an error at the start of the next
  // frame when this form was shown before or another form is on screen.
  void Show(std::function<void(std::optional<FormError> error)> onDismissed);

 private:
  friend class detail::Core;
  friend class Simulator;
  std::weak_ptr<detail::Core> core_;
  bool shown_ = false;  // guarded by the core's mutex
};

}  // namespace adnet
