/*
 * Describes the package to the reflection registry, one call per type, pairing text names with
 * member pointers. Configured members go in as fields, run-time values as state and callable
 * methods as operations. The names are separate strings, so renaming a C++ member leaves its
 * registered name as it was, and a member added to a class stays unknown to the registry until it
 * is listed here.
 */
#include "platform/vehicle/vehicle_types.h"

#include "platform/vehicle/chase_camera.h"
#include "platform/vehicle/mobile_controls.h"
#include "platform/vehicle/vehicle_controller.h"
#include "platform/vehicle/vehicle_settings.h"

namespace vehicle {

using engine::TypeBuilder;

void RegisterVehicleTypes(engine::Registry& r) {
  // Registered as a holder because the class has only static members and is not a component.
  r.RegisterHolder<VehicleSettings>("VehicleSettings", [](TypeBuilder<VehicleSettings>& t) {
    t.Static("controllerType", &VehicleSettings::controllerType);
  });
  r.Register<VehicleController>("VehicleController", [](TypeBuilder<VehicleController>& t) {
    using V = VehicleController;
    // After Start, writing a suspension distance field alone does not retune the springs; the two
    // operations below clamp the value and do. The bot's input and the recorded rear grip are
    // private and not listed, though a bot's input can be cleared by name.
    t.Field("frontLeftWheel", &V::frontLeftWheel)
        .Field("frontRightWheel", &V::frontRightWheel)
        .Field("rearLeftWheel", &V::rearLeftWheel)
        .Field("rearRightWheel", &V::rearRightWheel)
        .Field("frontLeftModel", &V::frontLeftModel)
        .Field("frontRightModel", &V::frontRightModel)
        .Field("rearLeftModel", &V::rearLeftModel)
        .Field("rearRightModel", &V::rearRightModel)
        .Field("mobileControls", &V::mobileControls)
        .Field("drivetrain", &V::drivetrain)
        .Field("engineTorque", &V::engineTorque)
        .Field("brakeTorque", &V::brakeTorque)
        .Field("handbrakeTorque", &V::handbrakeTorque)
        .Field("handbrakeGrip", &V::handbrakeGrip)
        .Field("maxSteerAngle", &V::maxSteerAngle)
        .Field("highSpeedSteerAngle", &V::highSpeedSteerAngle)
        .Field("steerSpeed", &V::steerSpeed)
        .Field("topSpeed", &V::topSpeed)
        .Field("reverseTopSpeed", &V::reverseTopSpeed)
        .Field("dragCoefficient", &V::dragCoefficient)
        .Field("downforce", &V::downforce)
        .Field("frontSuspensionDistance", &V::frontSuspensionDistance)
        .Field("rearSuspensionDistance", &V::rearSuspensionDistance)
        .Field("canControl", &V::canControl)
        .State("input", &V::input)
        .State("speed", &V::speed)
        .State("direction", &V::direction)
        .Op("SetFrontSuspensionDistances", &V::SetFrontSuspensionDistances)
        .Op("SetRearSuspensionDistances", &V::SetRearSuspensionDistances)
        .Op("ClearBotInput", &V::ClearBotInput);
  });
  r.Register<MobileControls>("MobileControls", [](TypeBuilder<MobileControls>& t) {
    using M = MobileControls;
    // The drive side and wheel angle are state because they change while running. The individual
    // controls, their rectangles and the finger on the wheel are not exposed. ReadDriveSide is
    // listed so the stored layout can be applied again by name.
    t.Field("screenSize", &M::screenSize)
        .Field("wheelMaxAngle", &M::wheelMaxAngle)
        .Field("wheelReturnSpeed", &M::wheelReturnSpeed)
        .Field("tiltFullLock", &M::tiltFullLock)
        .Field("tiltDeadZone", &M::tiltDeadZone)
        .State("driveSide", &M::driveSide)
        .State("wheelAngle", &M::wheelAngle)
        .Op("ReadDriveSide", &M::ReadDriveSide);
  });
  r.Register<ChaseCamera>("ChaseCamera", [](TypeBuilder<ChaseCamera>& t) {
    using C = ChaseCamera;
    // Snap is the one operation here; everything else is registered as a configured field, with no
    // run-time state.
    t.Field("target", &C::target)
        .Field("distance", &C::distance)
        .Field("height", &C::height)
        .Field("lookHeight", &C::lookHeight)
        .Field("followDamping", &C::followDamping)
        .Field("rotationDamping", &C::rotationDamping)
        .Field("baseFieldOfView", &C::baseFieldOfView)
        .Field("speedFieldOfView", &C::speedFieldOfView)
        .Field("trailers", &C::trailers)
        .Field("trailerReach", &C::trailerReach)
        .Field("trailerHeight", &C::trailerHeight)
        .Op("Snap", &C::Snap);
  });
}

}  // namespace vehicle
