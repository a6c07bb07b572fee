/*
 * Publishes FirebaseSetup to the reflection registry: topic as configuration, logText as run-time
 * state, and three methods as operations, of which DebugLog takes a text.
 */
#include "game/analytics/AnalyticsTypes.h"

#include "game/analytics/FirebaseSetup.h"

void RegisterAnalyticsTypes(engine::Registry& r) {
  r.Register<FirebaseSetup>("FirebaseSetup", [](engine::TypeBuilder<FirebaseSetup>& t) {
    t.Field("topic", &FirebaseSetup::topic)
        .State("logText", &FirebaseSetup::logText)
        .Op("MyLevelEvent", &FirebaseSetup::MyLevelEvent)
        .Op("ToggleTokenOnInit", &FirebaseSetup::ToggleTokenOnInit)
        .Op("DebugLog", &FirebaseSetup::DebugLog);
  });
}
