// The SDK's application object and the check of what it needs on the device.
#pragma once
#include <memory>
#include <string>

#include "platform/analytics_sdk/task.h"
#include "platform/analytics_sdk/types.h"

namespace analytics_sdk {

class App {
 public:
  // The default application of this process (one for the run).
  static std::shared_ptr<App> DefaultInstance();
  const std::string& Name() const { return name_; }

  // Checks the SDK's dependencies on the device and tries to fix what is missing; the task
  // completes with the status on the SDK's worker thread. With no SDK service running it
  // never completes.
  static TaskOf<DependencyStatus> CheckAndFixDependenciesAsync();

  explicit App(std::string name) : name_(std::move(name)) {}

 private:
  std::string name_;
};

}  // namespace analytics_sdk
