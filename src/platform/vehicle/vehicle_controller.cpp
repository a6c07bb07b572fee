/*
 * Turns driver requests into torques, steering angles and grip on up to four wheels, and into drag
 * and downforce on the body. Start finds the wheels, records the rear grip and tunes the springs;
 * after that each physics step runs Drive, which gathers the input, smooths it, picks a direction
 * and writes the wheels. LateUpdate then copies wheel poses to the models. A process-wide list of
 * enabled controllers, kept by OnEnable and OnDisable, answers which vehicle is active.
 */
#include "platform/vehicle/vehicle_controller.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/engine/engine.h"
#include "platform/vehicle/pad_driving.h"

namespace vehicle {
namespace {

using engine::Vec3;
using physics::WheelCollider;

constexpr float kGravity = 9.81f;
// With 0.25 m of travel the vehicle rests 0.1 m into it, leaving 0.15 m for bumps.
constexpr float kSag = 0.4f;           // share of the suspension travel taken by the vehicle's weight at rest
constexpr float kDamping = 0.35f;      // of critical damping
constexpr float kHoldTorque = 600;     // per wheel, keeps a stopped vehicle from creeping down a slope
constexpr float kCoastTorque = 50;     // per wheel, engine braking with no pedal pressed
constexpr float kStopped = 0.5f;       // m/s: slower than this the brake pedal reverses
constexpr float kPedalSpeed = 6;       // pedal travel per second

// Shared by all engines in the process, in order of enabling. The pointers are not owned, so a
// controller must leave through OnDisable before it is destroyed.
std::vector<VehicleController*>& Enabled() {
  static std::vector<VehicleController*> enabled;
  return enabled;
}

// Lands exactly on the target once it is within one step, so a smoothed value settles instead of
// swinging around it.
float MoveTowards(float from, float to, float step) {
  if (std::abs(to - from) <= step) return to;
  return from + (to > from ? step : -step);
}

}  // namespace

// Searches from the back because the latest enabled stands last, and compares engines because the
// list mixes the vehicles of all of them.
VehicleController* VehicleController::Active(const engine::Engine& engine) {
  const auto& enabled = Enabled();
  for (auto it = enabled.rbegin(); it != enabled.rend(); ++it)
    if (&(*it)->engine() == &engine) return *it;
  return nullptr;
}

float ActiveVehicleSpeed(const engine::Engine& engine) {
  VehicleController* v = VehicleController::Active(engine);
  return v ? v->speedKmh() : 0.0f;
}

void VehicleController::Awake() { body_ = gameObject()->GetComponent<physics::Rigidbody>(); }

void VehicleController::OnEnable() {
  // Removing first prevents a duplicate entry and moves a vehicle enabled again to the end, which
  // makes it the active one.
  std::erase(Enabled(), this);
  Enabled().push_back(this);
}

void VehicleController::OnDisable() { std::erase(Enabled(), this); }

void VehicleController::Start() {
  if (!body_) body_ = gameObject()->GetComponent<physics::Rigidbody>();  // added after this component
  // Must come before the grip is read and the springs are tuned, since both need the wheel slots
  // filled.
  FindWheels();
  if (!mobileControls) mobileControls = engine().FindFirst<MobileControls>();
  // Drive rewrites the rear grip from this copy on every step, so the handbrake's cut never
  // compounds. A later change made directly to a rear wheel's grip is overwritten.
  if (rearLeftWheel) rearGrip_[0] = rearLeftWheel->grip;
  if (rearRightWheel) rearGrip_[1] = rearRightWheel->grip;
  // Going through the setters clamps the configured distances as well as applying them.
  SetFrontSuspensionDistances(frontSuspensionDistance);
  SetRearSuspensionDistances(rearSuspensionDistance);
}

// Order is front left, front right, rear left, rear right, with empty slots skipped, so an index
// identifies a wheel only when all four exist.
std::vector<WheelCollider*> VehicleController::wheels() const {
  std::vector<WheelCollider*> out;
  for (WheelCollider* w : {frontLeftWheel, frontRightWheel, rearLeftWheel, rearRightWheel})
    if (w) out.push_back(w);
  return out;
}

// Walks the object and its descendants depth first, parents before children. Slots already set are
// kept, and the first wheel met in each quadrant takes a free one; further wheels there, such as a
// third axle's, are left out.
void VehicleController::FindWheels() {
  if (frontLeftWheel && frontRightWheel && rearLeftWheel && rearRightWheel) return;
  const engine::Transform& self = *transform();
  std::function<void(engine::GameObject*)> visit = [&](engine::GameObject* o) {
    for (WheelCollider* w : o->GetComponents<WheelCollider>()) {
      // Undoes the rotation but not the scale, so the offset stays in world units along the
      // vehicle's own axes.
      Vec3 local = glm::inverse(self.rotation()) * (w->transform()->position() - self.position());
      // A mount at (-0.82, 0, 1.55) is front left. Exactly zero counts as rear for z and as right
      // for x.
      WheelCollider*& slot = local.z > 0 ? (local.x < 0 ? frontLeftWheel : frontRightWheel)
                                         : (local.x < 0 ? rearLeftWheel : rearRightWheel);
      if (!slot) slot = w;
    }
    for (size_t i = 0; i < o->childCount(); ++i) visit(o->child(i));
  };
  visit(gameObject());
}

// The lower bound also keeps TuneAxle from dividing by zero travel.
float VehicleController::ClampSuspensionDistance(float distance) {
  return std::clamp(distance, kMinSuspensionDistance, kMaxSuspensionDistance);
}

void VehicleController::SetFrontSuspensionDistances(float distance) {
  frontSuspensionDistance = ClampSuspensionDistance(distance);
  TuneAxle(true, frontSuspensionDistance);
}

void VehicleController::SetRearSuspensionDistances(float distance) {
  rearSuspensionDistance = ClampSuspensionDistance(distance);
  TuneAxle(false, rearSuspensionDistance);
}

// Sets the travel of one axle's wheels and retunes their springs so the vehicle's weight
// always takes the same share of the travel.
void VehicleController::TuneAxle(bool front, float distance) {
  // The public setters can be called before Start, when the slots may still be empty.
  FindWheels();
  const engine::Transform& self = *transform();
  auto axleZ = [&](WheelCollider* a, WheelCollider* b) {
    float z = 0;
    int n = 0;
    for (WheelCollider* w : {a, b})
      if (w) {
        z += (glm::inverse(self.rotation()) * (w->transform()->position() - self.position())).z;
        ++n;
      }
    return n ? z / float(n) : 0.0f;
  };
  // The even split stands when the axles are less than a millimetre apart or in reverse order,
  // where the division below would be meaningless.
  float share = 0.5f;  // of the weight on this axle, from where the centre of mass lies between the axles
  float zf = axleZ(frontLeftWheel, frontRightWheel), zr = axleZ(rearLeftWheel, rearRightWheel);
  if (zf - zr > 1e-3f) {
    float zc = body_ ? body_->centerOfMass.z : 0;
    // Lever rule: the nearer the centre of mass is to an axle, the more that axle carries. With
    // axles at 1.55 and -1.55 and the centre at 0.1, the front gets 0.53 and the rear 0.47. The
    // clamp leaves each axle at least a tenth, so no spring gets zero or negative stiffness.
    share = std::clamp(front ? (zc - zr) / (zf - zr) : (zf - zc) / (zf - zr), 0.1f, 0.9f);
  }
  float mass = body_ ? body_->mass : 1000;
  WheelCollider* axle[] = {front ? frontLeftWheel : rearLeftWheel, front ? frontRightWheel : rearRightWheel};
  int count = (axle[0] ? 1 : 0) + (axle[1] ? 1 : 0);
  for (WheelCollider* w : axle) {
    if (!w) continue;
    float load = mass * kGravity * share / float(count);
    w->suspensionDistance = distance;
    // For 1600 kg, a front share of 0.53 and 0.25 m of travel, each front wheel carries about 4177
    // N, giving 4177 / 0.1 = 41770 N/m.
    w->suspensionSpring = load / (kSag * distance);
    // Critical damping is 2 * sqrt(k * m), where m is the mass on this wheel, its load divided by
    // gravity. The 4177 N wheel carries 426 kg and gets roughly 2950 N·s/m.
    w->suspensionDamper = 2 * kDamping * std::sqrt(w->suspensionSpring * load / kGravity);
  }
}

float VehicleController::forwardSpeed() const {
  return body_ ? glm::dot(body_->velocity, transform()->forward()) : 0.0f;
}

// Merges every source by the stronger request, the bot included, so a held key still counts while
// a bot drives. Without control the result is neutral and the bot is ignored too.
VehicleInput VehicleController::GatherInput() {
  VehicleInput in;
  if (!canControl) return in;
  const engine::Input& k = engine().input;
  in.throttle = k.KeyHeld(engine::keys::kUp) || k.KeyHeld(engine::keys::kW) ? 1.0f : 0.0f;
  in.brake = k.KeyHeld(engine::keys::kDown) || k.KeyHeld(engine::keys::kS) ? 1.0f : 0.0f;
  // Left and right held together cancel to zero, which lets another source steer.
  in.steer = (k.KeyHeld(engine::keys::kRight) || k.KeyHeld(engine::keys::kD) ? 1.0f : 0.0f) -
             (k.KeyHeld(engine::keys::kLeft) || k.KeyHeld(engine::keys::kA) ? 1.0f : 0.0f);
  in.handbrake = k.KeyHeld(engine::keys::kSpace);
  in = Combine(in, InputFromPad(k.gamepad));
  if (mobileControls && mobileControls->isActiveAndEnabled()) in = Combine(in, mobileControls->input());
  if (bot_) in = Combine(in, *bot_);
  return in.Clamped();
}

void VehicleController::FixedUpdate() { Drive(engine().time.fixedDeltaTime()); }

void VehicleController::Drive(float dt) {
  if (!body_) return;
  VehicleInput wanted = GatherInput();
  // Back to the centre quicker than away from it, as a self-aligning wheel does.
  bool centring = std::abs(wanted.steer) < std::abs(input.steer) || wanted.steer * input.steer < 0;
  // At the default 3.5 locks per second and a 0.02 s step, steering moves 0.07 away from the
  // centre and 0.105 back. A request for the opposite side counts as moving back until the wheel
  // crosses the centre.
  input.steer = MoveTowards(input.steer, wanted.steer, steerSpeed * (centring ? 1.5f : 1.0f) * dt);
  // Pedals take about a sixth of a second for full travel. Everything below reads these smoothed
  // values, not the raw request.
  input.throttle = MoveTowards(input.throttle, wanted.throttle, kPedalSpeed * dt);
  input.brake = MoveTowards(input.brake, wanted.brake, kPedalSpeed * dt);
  input.handbrake = wanted.handbrake;

  float v = forwardSpeed();
  // Reverse engages with the brake pressed, the throttle released and forward speed below 0.5 m/s,
  // which includes already rolling backwards. Going forward again needs throttle and a reverse
  // speed under 0.5 m/s; until then the throttle brakes.
  if (direction > 0 && input.brake > 0.1f && input.throttle < 0.1f && v < kStopped) direction = -1;
  else if (direction < 0 && input.throttle > 0.1f && v > -kStopped) direction = 1;
  // The pedals swap roles in reverse: the brake pedal drives and the accelerator stops.
  float drive = direction > 0 ? input.throttle : input.brake;
  float stop = direction > 0 ? input.brake : input.throttle;

  // With a top speed of 100 km/h the pull is full up to 75, half at 87.5 and zero from 100 on.
  // Speed is measured along the chosen direction, so rolling against it still gives full pull.
  float top = (direction > 0 ? topSpeed : reverseTopSpeed) / 3.6f;
  // Full pull up to three quarters of the top speed, none at it.
  float pull = std::clamp((top - v * float(direction)) / (0.25f * top), 0.0f, 1.0f);
  // The engine's torque is shared, not repeated: 2800 gives 700 per wheel with four driven and
  // 1400 with two.
  int driven = drivetrain == Drivetrain::AllWheels ? 4 : 2;
  float wheelTorque = engineTorque * drive * pull / float(driven) * float(direction);
  float brake = stop * brakeTorque;
  // Losing control brakes fully whatever the pedals still hold while they fade out. Otherwise,
  // with both pedals near zero, a stopped vehicle gets the holding torque and a rolling one only
  // mild engine braking.
  if (!canControl) brake = brakeTorque;
  else if (drive < 0.05f && stop < 0.05f) brake = std::abs(v) < kStopped ? kHoldTorque : kCoastTorque;

  float fast = std::clamp(std::abs(v) / (topSpeed / 3.6f), 0.0f, 1.0f);
  // At half the top speed full lock is 35 + (9 - 35) * 0.5 = 22 degrees.
  float angle = input.steer * (maxSteerAngle + (highSpeedSteerAngle - maxSteerAngle) * fast);
  bool frontDriven = drivetrain != Drivetrain::RearWheels;
  bool rearDriven = drivetrain != Drivetrain::FrontWheels;
  for (WheelCollider* w : {frontLeftWheel, frontRightWheel}) {
    if (!w) continue;
    w->steerAngle = angle;
    w->motorTorque = frontDriven ? wheelTorque : 0;
    w->brakeTorque = brake;
  }
  WheelCollider* rear[] = {rearLeftWheel, rearRightWheel};
  for (int i = 0; i < 2; ++i) {
    WheelCollider* w = rear[i];
    if (!w) continue;
    w->steerAngle = 0;
    // The handbrake cuts drive to the rear so the engine does not fight the locked wheels; driven
    // front wheels keep pulling.
    w->motorTorque = rearDriven && !input.handbrake ? wheelTorque : 0;
    // The larger torque wins, so pulling the handbrake cannot weaken a stronger pedal brake.
    w->brakeTorque = input.handbrake ? std::max(brake, handbrakeTorque) : brake;
    // A locked rear axle with less grip swings the tail out: a handbrake turn.
    w->grip = input.handbrake ? rearGrip_[i] * handbrakeGrip : rearGrip_[i];
  }

  Vec3 velocity = body_->velocity;
  Vec3 up = transform()->up();
  float speedSq = glm::dot(velocity, velocity);
  // Velocity times its own length grows with the square of speed: at 100 km/h (27.8 m/s) the drag
  // is about 347 N and the downforce about 926 N.
  body_->AddForce(-velocity * std::sqrt(speedSq) * dragCoefficient);
  body_->AddForce(-up * downforce * speedSq);
  // Along the ground only: the springs' bounce is not speed.
  speed = glm::length(velocity - up * glm::dot(velocity, up)) * 3.6f;
}

// Wheels and models pair up by position in this table; a pair missing either half is skipped, so
// models are optional one by one.
void VehicleController::LateUpdate() {
  const std::pair<WheelCollider*, engine::Transform*> posed[] = {{frontLeftWheel, frontLeftModel},
                                                                 {frontRightWheel, frontRightModel},
                                                                 {rearLeftWheel, rearLeftModel},
                                                                 {rearRightWheel, rearRightModel}};
  for (const auto& [wheel, model] : posed) {
    if (!wheel || !model) continue;
    Vec3 position;
    engine::Quat rotation;
    wheel->GetWorldPose(position, rotation);
    model->SetPosition(position);
    model->SetRotation(rotation);
  }
}

}  // namespace vehicle
