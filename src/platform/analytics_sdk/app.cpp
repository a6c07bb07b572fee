/*
 * Hands out one shared App, created on first use, and forwards dependency checks to the running
 * Service, which counts and completes them.
 */
#include "platform/analytics_sdk/app.h"

#include "platform/analytics_sdk/service.h"

namespace analytics_sdk {

std::shared_ptr<App> App::DefaultInstance() {
  static const std::shared_ptr<App> app = std::make_shared<App>("[DEFAULT]");
  return app;
}

TaskOf<DependencyStatus> App::CheckAndFixDependenciesAsync() {
  if (Service* service = Service::Current()) return service->StartDependencyCheck();
  return TaskOf<DependencyStatus>();  // stays running: nothing on this device answers
}

}  // namespace analytics_sdk
