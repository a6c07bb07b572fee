/*
 * Implements the consent calls against state kept in the core. Update and Load settle their answer
 * at the time of the call and schedule its delivery; Show parks the form and its callback in the
 * core until dismissal. An injected error is used up by the next matching call.
 */
#include "platform/adnet/consent.h"

#include "platform/adnet/core.h"

namespace adnet {

void ConsentInformation::Update(const ConsentRequestParameters& parameters,
                                std::function<void(std::optional<FormError> error)> onUpdated) {
  auto core = detail::Core::Current();
  if (!core) {
    detail::Core::NotRunning("a consent update");
    return;
  }
  std::weak_ptr<detail::Core> weak = core;
  std::lock_guard lock(core->mutex);
  // The request is recorded and counted even when its answer will be an error.
  core->lastConsentRequest = parameters;
  ++core->consentUpdates;
  std::optional<FormError> error;
  if (core->nextConsentError) {
    error = FormError{kErrorInternal, *core->nextConsentError};
    core->nextConsentError.reset();
  }
  // The status and form flag are copied now, so answers configured later do not alter this update.
  // They are stored only on success; an error leaves the previous consent state in place.
  core->ScheduleLocked(core->now, [weak, error, status = core->answerStatus, form = core->answerForm,
                                   done = std::move(onUpdated)] {
    if (!error) {
      if (auto c = weak.lock()) {
        std::lock_guard inner(c->mutex);
        c->consentStatus = status;
        c->formAvailable = form;
      }
    }
    // Runs outside the lock, so the callback may query the status or load a form, both of which
    // lock the mutex.
    if (done) done(error);
  });
}

ConsentStatus ConsentInformation::GetConsentStatus() {
  auto core = detail::Core::Current();
  if (!core) return ConsentStatus::Unknown;
  std::lock_guard lock(core->mutex);
  return core->consentStatus;
}

bool ConsentInformation::IsConsentFormAvailable() {
  auto core = detail::Core::Current();
  if (!core) return false;
  std::lock_guard lock(core->mutex);
  return core->formAvailable;
}

void ConsentForm::Load(std::function<void(std::shared_ptr<ConsentForm> form, std::optional<FormError> error)> onLoaded) {
  auto core = detail::Core::Current();
  if (!core) {
    detail::Core::NotRunning("a consent form load");
    return;
  }
  std::lock_guard lock(core->mutex);
  ++core->formLoads;
  std::optional<FormError> error;
  // An injected error takes precedence over the check for an available form.
  if (core->nextFormError) {
    error = FormError{kErrorInternal, *core->nextFormError};
    core->nextFormError.reset();
  } else if (!core->formAvailable) {
    error = FormError{kErrorFormUnavailable, "No consent form is available."};
  }
  std::shared_ptr<ConsentForm> form;
  if (!error) form = std::make_shared<ConsentForm>(detail::Key{}, core);
  core->ScheduleLocked(core->now, [form, error, done = std::move(onLoaded)] {
    if (done) done(form, error);
  });
}

ConsentForm::ConsentForm(detail::Key, std::weak_ptr<detail::Core> core) : core_(std::move(core)) {}

void ConsentForm::Show(std::function<void(std::optional<FormError> error)> onDismissed) {
  auto core = core_.lock();
  if (!core) return;
  std::string refusal;
  {
    std::lock_guard lock(core->mutex);
    if (core->stopped) return;
    // This test comes first, so showing the form that is now on screen again gives this refusal
    // and not the one below.
    if (core->formOnScreen) {
      refusal = "A consent form is already on screen.";
    } else if (shown_) {
      refusal = "This consent form was already shown.";
    } else {
      shown_ = true;
      // The core's reference keeps the form alive while it is on screen, even if the caller lets
      // go of it.
      core->formOnScreen = shared_from_this();
      core->onFormDismissed = std::move(onDismissed);
      ++core->forms;
      return;
    }
  }
  // Only a refused call gets here. The accepted branch, which moves the callback away, has
  // returned, so onDismissed is still intact.
  core->PostToMain([refusal, done = std::move(onDismissed)] {
    if (done) done(FormError{kErrorFormOnScreen, refusal});
  });
}

}  // namespace adnet
