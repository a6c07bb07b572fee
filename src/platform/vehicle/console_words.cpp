/*
 * Registers the "suspension" expectation, which compares suspensionDistance on one axle of the
 * active vehicle with a wanted number. Bad usage, no active vehicle or an axle without wheels
 * gives an Error; Fail is kept for wheels that were found but lie outside the tolerance.
 */
#include "platform/vehicle/console_words.h"

#include <array>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "platform/vehicle/vehicle_controller.h"

namespace vehicle {
namespace {

using console::Line;
using console::Outcome;

std::string Num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

void AddVehicleWords(console::Console& console) {
  console.AddExpectation("suspension", [&console](const Line& l) {
    std::vector<std::string> w = l.words;
    double tolerance, want;
    // Works on the copy w, and the tolerance is taken first so that the count of four words holds
    // with or without ~T.
    if (!console.TakeTolerance(w, tolerance) || w.size() != 4 || (w[2] != "front" && w[2] != "rear") ||
        !console.ParseNumber(w[3], want))
      return Outcome::Error("usage: expect suspension front|rear V [~T]");
    VehicleController* vehicle = VehicleController::Active(console.engine());
    if (!vehicle) return Outcome::Error("no active player vehicle");
    bool front = w[2] == "front";
    // The wheels carry the travel the physics uses; both of the axle must have it.
    std::vector<std::string> got;
    bool holds = true;
    int wheels = 0;
    const std::array<physics::WheelCollider*, 2> axle =
        front ? std::array{vehicle->frontLeftWheel, vehicle->frontRightWheel}
              : std::array{vehicle->rearLeftWheel, vehicle->rearRightWheel};
    for (physics::WheelCollider* wheel : axle) {
      // An axle with one wheel missing is judged by the other alone.
      if (!wheel) continue;
      ++wheels;
      got.push_back(Num(wheel->suspensionDistance));
      holds = holds && std::fabs(double(wheel->suspensionDistance) - want) <= tolerance;
    }
    if (wheels == 0) return Outcome::Error(vehicle->gameObject()->Path() + " has no " + w[2] + " wheels");
    std::string gotText = got[0];
    // Compares the printed texts, so wheels that differ only beyond the printed digits show as one
    // value.
    if (got.size() == 2 && got[1] != got[0]) gotText += " and " + got[1];  // an axle out of step
    return holds ? Outcome::Pass() : Outcome::Fail(Num(want), gotText);
  });
}

}  // namespace vehicle
