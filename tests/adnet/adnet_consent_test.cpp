// The simulated consent SDK: its answers to updates, form loads, and the user's dismissals.
#include <gtest/gtest.h>

#include "adnet_phone.h"

namespace {

using adnet::ConsentForm;
using adnet::ConsentInformation;
using adnet::ConsentStatus;
using adnet::FormError;
using adnet_test::Phone;

// Plays the user's and the server's part in the consent flow: a test steers the simulator, runs an
// update or a form load through the public calls, and reads back the status. Steering alone
// changes nothing the application sees until an update has succeeded, and a form can be loaded
// just when that update made one available. Update and LoadForm run the frames their callbacks
// need and turn the outcome into a plain string.
class AdnetConsent : public testing::Test {
 protected:
  // Runs an update to its end; the error text, or "ok".
  std::string Update() {
    // Stays "pending" if no callback comes, so a missing answer fails the caller's comparison. The
    // callback writes to this local, so it has to run within the two frames below.
    std::string answer = "pending";
    adnet::ConsentRequestParameters parameters;
    parameters.consentDebugSettings.debugGeography = adnet::DebugGeography::EEA;
    parameters.consentDebugSettings.testDeviceHashedIds = {"0123456789ABCDEF0123456789ABCDEF"};
    ConsentInformation::Update(parameters, [&answer](std::optional<FormError> error) {
      answer = error ? error->GetMessage() : "ok";
    });
    phone.Frames(2);
    return answer;
  }
  // Loads a form to its end; the form, with ERROR set on failure.
  std::shared_ptr<ConsentForm> LoadForm(std::string& error) {
    std::shared_ptr<ConsentForm> loaded;
    error = "pending";
    ConsentForm::Load([&](std::shared_ptr<ConsentForm> form, std::optional<FormError> e) {
      loaded = std::move(form);
      error = e ? e->GetMessage() : "";
    });
    phone.Frames(2);
    return loaded;
  }

  Phone phone;
};

TEST_F(AdnetConsent, UpdatesAnswerWithTheSteeredStatusAndForm) {
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown) << "before any update";
  struct Case {
    ConsentStatus status;
    std::optional<bool> form;
    bool formAvailable;
  };
  // Without an explicit form flag the status decides: Required offers a form, NotRequired and
  // Unknown do not. The third case shows that an explicit false overrides Required.
  const Case cases[] = {
      {ConsentStatus::NotRequired, std::nullopt, false}, {ConsentStatus::Required, std::nullopt, true},
      {ConsentStatus::Required, false, false},           {ConsentStatus::Obtained, true, true},
      {ConsentStatus::Unknown, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(adnet::Word(c.status)));
    phone.sim.SetConsent(c.status, c.form);
    EXPECT_EQ(Update(), "ok");
    EXPECT_EQ(ConsentInformation::GetConsentStatus(), c.status);
    EXPECT_EQ(ConsentInformation::IsConsentFormAvailable(), c.formAvailable);
  }
  auto request = phone.sim.LastConsentRequest();
  ASSERT_TRUE(request);
  // Update never sets this tag, so the request must arrive with its default.
  EXPECT_FALSE(request->tagForUnderAgeOfConsent);
  EXPECT_EQ(request->consentDebugSettings.debugGeography, adnet::DebugGeography::EEA);
  EXPECT_EQ(request->consentDebugSettings.testDeviceHashedIds.size(), 1u);
}

TEST_F(AdnetConsent, ErrorsFailOnlyTheNextUpdateOrFormLoad) {
  phone.sim.SetConsent(ConsentStatus::Required);
  phone.sim.SetConsentError("Network unreachable");
  EXPECT_EQ(Update(), "Network unreachable");
  // Required was steered before the failing update, yet the status is still Unknown and no form
  // can be loaded.
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Unknown) << "a failed update changes nothing";
  std::string error;
  EXPECT_FALSE(LoadForm(error));
  EXPECT_EQ(error, "No consent form is available.");

  EXPECT_EQ(Update(), "ok");
  phone.sim.SetFormError("Form service down");
  EXPECT_FALSE(LoadForm(error));
  EXPECT_EQ(error, "Form service down");
  // The steered error was used up by the load before, so the same call now succeeds.
  EXPECT_TRUE(LoadForm(error));
  EXPECT_EQ(error, "");
}

TEST_F(AdnetConsent, TheFormComesBackWhileTheUserLeavesConsentRequired) {
  phone.sim.SetConsent(ConsentStatus::Required);
  ASSERT_EQ(Update(), "ok");
  phone.sim.Mark();
  std::vector<std::string> dismissals;
  // One callback serves both outcomes, so refused shows and real dismissals land in the same list
  // in order.
  auto onDismissed = [&](std::optional<FormError> e) { dismissals.push_back(e ? e->GetMessage() : "dismissed"); };

  std::string error;
  auto form = LoadForm(error);
  ASSERT_TRUE(form);
  form->Show(onDismissed);
  EXPECT_EQ(phone.sim.Forms(), 1);
  form->Show(onDismissed);  // twice at once
  phone.Frame();
  // The refusal is the sole entry because the first show has not answered yet: its form is still
  // on screen.
  EXPECT_EQ(dismissals, std::vector<std::string>{"A consent form is already on screen."});

  ASSERT_TRUE(phone.sim.Dismiss(ConsentStatus::Required));
  EXPECT_EQ(dismissals.back(), "dismissed");
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Required);
  form->Show(onDismissed);  // a dismissed form is used up
  phone.Frame();
  EXPECT_EQ(dismissals.back(), "This consent form was already shown.");

  auto again = LoadForm(error);
  ASSERT_TRUE(again);
  again->Show(onDismissed);
  ASSERT_TRUE(phone.sim.Dismiss(ConsentStatus::Obtained));
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained);
  // Show was called four times, but the two refused calls are not counted.
  EXPECT_EQ(phone.sim.Forms(), 2);
  // The simulator is still steered to Required, so this update would undo the user's choice if it
  // simply copied the steered status.
  EXPECT_EQ(Update(), "ok");
  EXPECT_EQ(ConsentInformation::GetConsentStatus(), ConsentStatus::Obtained) << "the user's choice stands";

  EXPECT_FALSE(phone.sim.Dismiss(ConsentStatus::Obtained)) << "no form on screen";
  EXPECT_TRUE(phone.pauses.empty()) << "the form is not a full-screen ad";
}

}  // namespace
