/*
 * Forwards subscription and permission requests to the running Service and holds the messaging
 * state that belongs to the process. The listener lists and the token switch live outside the
 * Service, so they can be used with none running. Each new Service turns the switch back on but
 * leaves the listeners in place.
 */
#include "platform/analytics_sdk/messaging.h"

#include <atomic>

#include "platform/analytics_sdk/service.h"
#include "platform/engine/log.h"

namespace analytics_sdk {
namespace {

std::atomic<bool> g_tokenOnInit{true};

// Without a service nothing can reach the messaging server: the request is canceled.
Task CanceledWithoutService(const char* what) {
  engine::Log::Warning(std::string("analytics_sdk: ") + what + " without a running SDK service is canceled");
  TaskSource source;
  // Canceled before it is returned, so the caller gets a finished task rather than one that stays
  // pending.
  source.SetCanceled();
  return source.task();
}

}  // namespace

void ResetMessagingSwitches() { g_tokenOnInit = true; }

Listeners<MessageReceivedEventArgs>& Messaging::MessageReceived() {
  // Created on first use, so handlers can be added during static initialization too.
  static Listeners<MessageReceivedEventArgs> event;
  return event;
}

Listeners<TokenReceivedEventArgs>& Messaging::TokenReceived() {
  static Listeners<TokenReceivedEventArgs> event;
  return event;
}

Task Messaging::SubscribeAsync(const std::string& topic) {
  if (Service* service = Service::Current()) return service->Subscribe(topic);
  return CanceledWithoutService("a topic subscription");
}

Task Messaging::RequestPermissionAsync() {
  if (Service* service = Service::Current()) return service->RequestPermission();
  return CanceledWithoutService("a notification permission request");
}

bool Messaging::TokenRegistrationOnInitEnabled() { return g_tokenOnInit.load(); }
void Messaging::SetTokenRegistrationOnInitEnabled(bool enabled) { g_tokenOnInit = enabled; }

}  // namespace analytics_sdk
