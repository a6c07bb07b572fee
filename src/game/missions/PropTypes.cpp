/*
 * Describes the trigger, passenger, walking and vehicle-animation components to the registry,
 * naming their members as fields, state, statics or operations. RegisterPropTypes is the single
 * entry point and runs two file-local helpers, one for each group, which both write into the
 * registry it is given. Registered names are plain strings that repeat the C++ spelling exactly,
 * odd ones included, so renaming a member in code does not change the name it is registered under.
 */
#include "game/missions/PropTypes.h"

#include "game/missions/AnimControl.h"
#include "game/missions/CarMovenment.h"
#include "game/missions/CheckWheel.h"
#include "game/missions/LevelComplete.h"
#include "game/missions/LevelFail.h"
#include "game/missions/OnFootWalker.h"
#include "game/missions/Passanger.h"
#include "game/missions/SteeringWheelRotation.h"
#include "game/missions/ThirdScript.h"
#include "game/missions/TractorUpDown.h"
#include "game/missions/WheelRotation.h"
#include "game/missions/check.h"

namespace {

void RegisterTriggers(engine::Registry& r) {
  r.Register<LevelComplete>("LevelComplete", [](engine::TypeBuilder<LevelComplete>& t) {
    t.Field("CompletePanel", &LevelComplete::CompletePanel).Field("NextBtn", &LevelComplete::NextBtn);
  });
  r.Register<LevelFail>("LevelFail", [](engine::TypeBuilder<LevelFail>& t) { t.State("flag", &LevelFail::flag); });
  // Walk is state, set by WalkAnim and cleared when the player's vehicle hits the figure. ins is a
  // static member, so &Passanger::ins is an ordinary pointer and goes through Static: one value
  // for the class, not one per object.
  r.Register<Passanger>("Passanger", [](engine::TypeBuilder<Passanger>& t) {
    t.State("Walk", &Passanger::Walk)
        .Static("ins", &Passanger::ins)
        .Op("WalkAnim", &Passanger::WalkAnim)
        .Op("SetAnim", &Passanger::SetAnim);
  });
  // target is state because Start looks it up by name, and flag because OnTriggerEnter clears it;
  // the six objects before them are used by the class but not assigned by it.
  r.Register<ThirdScript>("ThirdScript", [](engine::TypeBuilder<ThirdScript>& t) {
    t.Field("Buton1", &ThirdScript::Buton1)
        .Field("Buton2", &ThirdScript::Buton2)
        .Field("ButonHand", &ThirdScript::ButonHand)
        .Field("CameraOn", &ThirdScript::CameraOn)
        .Field("JoyStick", &ThirdScript::JoyStick)
        .Field("arrow", &ThirdScript::arrow)
        .State("target", &ThirdScript::target)
        .State("flag", &ThirdScript::flag);
  });
  // stick and aboard are written by the walker itself as it runs. Its private finger tracking is
  // not named here, so a new run-time member has to be added by hand if the registry is to know
  // it.
  r.Register<OnFootWalker>("OnFootWalker", [](engine::TypeBuilder<OnFootWalker>& t) {
    t.Field("knob", &OnFootWalker::knob)
        .Field("knobTravel", &OnFootWalker::knobTravel)
        .Field("stickRadius", &OnFootWalker::stickRadius)
        .Field("speed", &OnFootWalker::speed)
        .Field("viewCamera", &OnFootWalker::viewCamera)
        .Field("vehicle", &OnFootWalker::vehicle)
        .Field("figure", &OnFootWalker::figure)
        .State("stick", &OnFootWalker::stick)
        .State("aboard", &OnFootWalker::aboard);
  });
  r.Register<check>("check", [](engine::TypeBuilder<check>& t) {
    t.Field("tex2", &check::tex2).Field("Terrainn", &check::Terrainn);
  });
}

void RegisterVehicleAnimation(engine::Registry& r) {
  r.Register<TractorUpDown>("TractorUpDown", [](engine::TypeBuilder<TractorUpDown>& t) {
    t.Field("SliderGame", &TractorUpDown::SliderGame)
        .Op("DecIncSlider", &TractorUpDown::DecIncSlider)
        .Op("Down", &TractorUpDown::Down);
  });
  r.Register<AnimControl>("AnimControl", [](engine::TypeBuilder<AnimControl>& t) {
    t.Field("Lift", &AnimControl::Lift)
        .Field("Block", &AnimControl::Block)
        .Field("OMaterial", &AnimControl::OMaterial)
        .Field("NMaterial", &AnimControl::NMaterial)
        .Op("LiftUp", &AnimControl::LiftUp)
        .Op("ChangeNewMaterial", &AnimControl::ChangeNewMaterial);
  });
  // Flag goes through Static, so a change to it reaches every WheelRotation, unlike rotspeed,
  // which each object has for itself.
  r.Register<WheelRotation>("WheelRotation", [](engine::TypeBuilder<WheelRotation>& t) {
    t.Field("rotspeed", &WheelRotation::rotspeed).Static("Flag", &WheelRotation::Flag);
  });
  // All four are configured inputs: Update reads them and writes to the transforms, so the
  // component has no state to name.
  r.Register<SteeringWheelRotation>("SteeringWheelRotation", [](engine::TypeBuilder<SteeringWheelRotation>& t) {
    t.Field("steeringWheelRotationAmount", &SteeringWheelRotation::steeringWheelRotationAmount)
        .Field("wheelRotationDampening", &SteeringWheelRotation::wheelRotationDampening)
        .Field("frontLeftWheel", &SteeringWheelRotation::frontLeftWheel)
        .Field("frontRightWheel", &SteeringWheelRotation::frontRightWheel);
  });
  r.Register<CheckWheel>("CheckWheel", [](engine::TypeBuilder<CheckWheel>& t) {
    t.Field("WheelLF", &CheckWheel::WheelLF)
        .Field("WheelRf", &CheckWheel::WheelRf)
        .Field("Camera", &CheckWheel::Camera)
        .Field("pos", &CheckWheel::pos)
        .State("isGroundedLF", &CheckWheel::isGroundedLF)
        .State("isGroundedRF", &CheckWheel::isGroundedRF);
  });
  r.Register<CarMovenment>("CarMovenment", [](engine::TypeBuilder<CarMovenment>& t) {
    t.Field("mainSlider", &CarMovenment::mainSlider)
        .Field("FL", &CarMovenment::FL)
        .Field("FR", &CarMovenment::FR)
        .Field("WheelFL", &CarMovenment::WheelFL)
        .Field("WheelFR", &CarMovenment::WheelFR);
  });
}

}  // namespace

void RegisterPropTypes(engine::Registry& r) {
  RegisterTriggers(r);
  RegisterVehicleAnimation(r);
}
