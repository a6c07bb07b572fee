/*
 * Describes the HUD and water components to the reflection registry, each by a name and a callback
 * that lists its members. Field entries carry settings and State entries carry values that change
 * while the level runs. The compiler checks the member pointers but not the name strings, so
 * renaming a member leaves its string as it was.
 */
#include "game/missions/HudTypes.h"

#include "game/missions/CheckpointFlash.h"
#include "game/missions/FailReason.h"
#include "game/missions/GamePlay.h"
#include "game/missions/GamePlay1.h"
#include "game/missions/LevelFail.h"
#include "game/missions/Speedometer.h"
#include "game/missions/WaterSplash.h"
#include "game/missions/WaterSurface.h"

// Called from RegisterMissionTypes, which makes these types part of the same registration pass.
void RegisterHudTypes(engine::Registry& r) {
  r.Register<Speedometer>("Speedometer", [](engine::TypeBuilder<Speedometer>& t) {
    t.Field("SpeedText", &Speedometer::SpeedText)
        .Field("Bar", &Speedometer::Bar)
        .Field("fullScaleKmh", &Speedometer::fullScaleKmh)
        .State("shownKmh", &Speedometer::shownKmh);
  });
  // Offers a slot for each of two controllers, as a level is run by either GamePlay or GamePlay1.
  // The counter last seen and the flash time left are State, not settings.
  r.Register<CheckpointFlash>("CheckpointFlash", [](engine::TypeBuilder<CheckpointFlash>& t) {
    t.Field("Controller", &CheckpointFlash::Controller)
        .Field("CollectionController", &CheckpointFlash::CollectionController)
        .Field("Banner", &CheckpointFlash::Banner)
        .Field("Glow", &CheckpointFlash::Glow)
        .Field("Label", &CheckpointFlash::Label)
        .Field("flashSeconds", &CheckpointFlash::flashSeconds)
        .State("seenCounter", &CheckpointFlash::seenCounter)
        .State("flashLeft", &CheckpointFlash::flashLeft)
        .State("flashes", &CheckpointFlash::flashes);
  });
  // The three message texts are settings, while cause is the run-time result.
  r.Register<FailReason>("FailReason", [](engine::TypeBuilder<FailReason>& t) {
    t.Field("Controller", &FailReason::Controller)
        .Field("CollectionController", &FailReason::CollectionController)
        .Field("LoadWatcher", &FailReason::LoadWatcher)
        .Field("Reason", &FailReason::Reason)
        .Field("TimeUpText", &FailReason::TimeUpText)
        .Field("WaterText", &FailReason::WaterText)
        .Field("DroppedText", &FailReason::DroppedText)
        .State("cause", &FailReason::cause);
  });
  // Registers settings only; no State is listed for the surface.
  r.Register<WaterSurface>("WaterSurface", [](engine::TypeBuilder<WaterSurface>& t) {
    t.Field("flow", &WaterSurface::flow).Field("swell", &WaterSurface::swell).Field("swellSeconds", &WaterSurface::swellSeconds);
  });
  // splashes and splashLeft are run-time values; the other entries shape the splash.
  r.Register<WaterSplash>("WaterSplash", [](engine::TypeBuilder<WaterSplash>& t) {
    t.Field("Splash", &WaterSplash::Splash)
        .Field("Surface", &WaterSplash::Surface)
        .Field("throwSpeed", &WaterSplash::throwSpeed)
        .Field("spread", &WaterSplash::spread)
        .Field("seconds", &WaterSplash::seconds)
        .State("splashes", &WaterSplash::splashes)
        .State("splashLeft", &WaterSplash::splashLeft);
  });
}
