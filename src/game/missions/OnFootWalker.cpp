/*
 * Turns touch, keys or a controller into walking, then hands control to the vehicle once. Update
 * reads the input into stick, and FixedUpdate turns stick into the body's velocity. They share
 * aboard: when Update finds the body frozen it calls Board, after which both return at once, and
 * nothing here sets aboard back to false. Start switches the vehicle's control off, and Board
 * switches it on.
 */
#include "game/missions/OnFootWalker.h"

#include <cmath>

#include "platform/engine/engine.h"
#include "platform/physics/rigidbody.h"
#include "platform/vehicle/pad_driving.h"

namespace {

float Axis(const engine::Input& in, int plus, int plusAlt, int minus, int minusAlt) {
  return (in.KeyHeld(plus) || in.KeyHeld(plusAlt) ? 1.0f : 0.0f) - (in.KeyHeld(minus) || in.KeyHeld(minusAlt) ? 1.0f : 0.0f);
}

}  // namespace

void OnFootWalker::Start() {
  if (vehicle) vehicle->canControl = false;
}

void OnFootWalker::ReadStick() {
  const engine::Input& in = engine().input;
  engine::Vec2 touch{0, 0};
  bool held = false;
  for (const engine::Touch& t : in.touches) {
    // The finger is claimed in its Began phase alone, so a touch that starts on the UI cannot
    // become the stick by sliding off it.
    if (finger_ < 0 && t.phase == engine::TouchPhase::Began && !in.pointerOverUI) {
      finger_ = t.fingerId;
      fingerStart_ = t.position;
    }
    if (t.fingerId != finger_) continue;
    if (t.phase == engine::TouchPhase::Ended || t.phase == engine::TouchPhase::Canceled) {
      finger_ = -1;
      continue;
    }
    held = true;
    touch = (t.position - fingerStart_) / std::max(stickRadius, 1.0f);
  }
  // Frees the stick when the claimed finger has left the list without an end phase; otherwise no
  // later touch could claim it.
  if (!held) finger_ = -1;
  namespace keys = engine::keys;
  engine::Vec2 keysStick{Axis(in, keys::kRight, keys::kD, keys::kLeft, keys::kA), Axis(in, keys::kUp, keys::kW, keys::kDown, keys::kS)};
  // A game controller's left stick walks too, past the same dead zone as it drives.
  const engine::Gamepad& pad = in.gamepad;
  engine::Vec2 padStick{pad.Axis(engine::PadAxis::LeftX), pad.Axis(engine::PadAxis::LeftY)};
  if (pad.connected && glm::length(padStick) > vehicle::kPadStickDeadZone && glm::length(keysStick) == 0) keysStick = padStick;
  stick = held ? touch : keysStick;
  float length = glm::length(stick);
  // Up and right together give (1, 1), scaled to about (0.71, 0.71) so diagonals are no faster;
  // shorter tilts keep their length.
  if (length > 1) stick /= length;
}

void OnFootWalker::Update() {
  if (aboard) return;
  auto* body = gameObject()->GetComponent<physics::Rigidbody>();
  if (body && body->frozen()) {
    Board();
    return;
  }
  ReadStick();
  if (knob) knob->anchoredPosition = stick * knobTravel;
}

void OnFootWalker::FixedUpdate() {
  auto* body = gameObject()->GetComponent<physics::Rigidbody>();
  if (aboard || !body || body->frozen()) return;
  // Forward and right on the ground, as the camera (or the world) sees them.
  engine::Vec3 forward{0, 0, 1};
  if (viewCamera) {
    engine::Vec3 f = viewCamera->forward();
    // A camera looking straight down has no ground heading to normalise, so the world's z axis
    // stays as forward.
    if (std::hypot(f.x, f.z) > 1e-3f) forward = glm::normalize(engine::Vec3(f.x, 0, f.z));
  }
  engine::Vec3 right{forward.z, 0, -forward.x};
  engine::Vec3 walk = (right * stick.x + forward * stick.y) * speed;
  // The vertical speed is kept so that falling goes on while walking.
  body->velocity = {walk.x, body->velocity.y, walk.z};
  // The body keeps its rotation frozen so it stays upright; the figure faces the way it walks.
  if (figure && glm::length(walk) > 0.1f)
    figure->transform.SetRotation(engine::QuatFromEuler({0, std::atan2(walk.x, walk.z) * 57.29578f, 0}));
  body->WakeUp();
}

void OnFootWalker::Board() {
  aboard = true;
  stick = {0, 0};
  if (knob) knob->anchoredPosition = {0, 0};
  if (figure) figure->SetActive(false);
  if (vehicle) vehicle->canControl = true;
}
