/*
 * Describes each motion component to the registry under a string name, with its members sorted
 * into fields, run-time state and callable operations. RegisterMotionTypes makes one Register call
 * per component, passing a lambda that names the members, or nullptr where none are named. The
 * strings repeat the C++ identifiers but are separate from them, so renaming a member in code
 * alone leaves its registered name as it was.
 */
#include "game/missions/MotionTypes.h"

#include "game/missions/CarActive.h"
#include "game/missions/DayAndWeather.h"
#include "game/missions/LookAt.h"
#include "game/missions/MeshSize.h"
#include "game/missions/OrbitCam.h"
#include "game/missions/Rotate.h"
#include "game/missions/RotateCar.h"
#include "game/missions/Rotation.h"
#include "game/missions/VehicleTuning.h"

void RegisterMotionTypes(engine::Registry& r) {
  // x and y are state because OrbitCam::Start overwrites them from the transform's angles; flag is
  // a field although the two operations switch it at run time.
  r.Register<OrbitCam>("OrbitCam", [](engine::TypeBuilder<OrbitCam>& t) {
    t.Field("target", &OrbitCam::target)
        .Field("distance", &OrbitCam::distance)
        .Field("xSpeed", &OrbitCam::xSpeed)
        .Field("ySpeed", &OrbitCam::ySpeed)
        .Field("yMinLimit", &OrbitCam::yMinLimit)
        .Field("yMaxLimit", &OrbitCam::yMaxLimit)
        .State("x", &OrbitCam::x)
        .State("y", &OrbitCam::y)
        .Field("flag", &OrbitCam::flag)
        .Op("SetCameraBoolTrue", &OrbitCam::SetCameraBoolTrue)
        .Op("SetCameraBoolFalse", &OrbitCam::SetCameraBoolFalse);
  });
  r.Register<Rotate>("Rotate", [](engine::TypeBuilder<Rotate>& t) { t.Field("target", &Rotate::target); });
  // RotateCar holds just a compile-time constant, so there is no member to describe.
  r.Register<RotateCar>("RotateCar", nullptr);
  r.Register<Rotation>("Rotation", [](engine::TypeBuilder<Rotation>& t) { t.Field("Ambulance", &Rotation::Ambulance); });
  r.Register<LookAt>("LookAt", nullptr);
  r.Register<MeshSize>("MeshSize", [](engine::TypeBuilder<MeshSize>& t) { t.Field("meshFilter", &MeshSize::meshFilter); });
  r.Register<CarActive>("CarActive", [](engine::TypeBuilder<CarActive>& t) { t.Field("Car", &CarActive::Car); });
  r.Register<DayAndWeather>("DayAndWeather", [](engine::TypeBuilder<DayAndWeather>& t) {
    t.Field("Sun", &DayAndWeather::Sun)
        .Field("Rain", &DayAndWeather::Rain)
        .Field("dropSpeed", &DayAndWeather::dropSpeed)
        .Field("rainRadius", &DayAndWeather::rainRadius)
        .Field("rainHeight", &DayAndWeather::rainHeight)
        .State("time", &DayAndWeather::time)
        .State("weather", &DayAndWeather::weather);
  });
  r.Register<VehicleTuning>("VehicleTuning", [](engine::TypeBuilder<VehicleTuning>& t) {
    t.Field("baseEngineTorque", &VehicleTuning::baseEngineTorque)
        .Field("baseTopSpeed", &VehicleTuning::baseTopSpeed)
        .Field("baseBrakeTorque", &VehicleTuning::baseBrakeTorque)
        .State("shown", &VehicleTuning::shown);
  });
}
