// Push messaging: received messages and registration tokens as events, topic subscription and
// the notification-permission request as tasks, and the automatic token registration switch.
//
// The events are the process's own: handlers may be added before the SDK's service runs and
// removed after it has gone. Messages and tokens are delivered on the SDK's worker thread.
#pragma once
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/analytics_sdk/listeners.h"
#include "platform/analytics_sdk/task.h"

namespace analytics_sdk {

struct AndroidNotificationParams {
  std::string channelId;
};

struct Notification {
  std::string title;
  std::string body;
  std::optional<AndroidNotificationParams> android;
};

struct Message {
  std::optional<Notification> notification;
  std::string from;                 // the sender; may be empty
  std::optional<std::string> link;  // the message's link, as text
  // Text keys to text values, in the order the sender gave them.
  std::vector<std::pair<std::string, std::string>> data;
};

struct MessageReceivedEventArgs {
  Message message;
};

struct TokenReceivedEventArgs {
  std::string token;
};

class Messaging {
 public:
  static Listeners<MessageReceivedEventArgs>& MessageReceived();
  static Listeners<TokenReceivedEventArgs>& TokenReceived();

  // Asks for the device to be subscribed to TOPIC; the task says how that went.
  static Task SubscribeAsync(const std::string& topic);
  // Asks the platform for permission to show notifications.
  static Task RequestPermissionAsync();

  // Whether a registration token is requested by itself when the app starts (default on).
  static bool TokenRegistrationOnInitEnabled();
  static void SetTokenRegistrationOnInitEnabled(bool enabled);
};

}  // namespace analytics_sdk
