/*
 * Registers the physics expectations and a move listener on a console. Each expectation checks its
 * words first, then resolves the object and its component, and only then compares. Bad usage, an
 * unresolved reference or a missing component gives an error, while a value that differs gives a
 * failure showing both values.
 */
#include "platform/physics/console_words.h"

#include <cmath>
#include <functional>
#include <sstream>
#include <string>

#include "platform/physics/rigidbody.h"
#include "platform/physics/wheel_collider.h"

namespace physics {
namespace {

using console::Line;
using console::Outcome;

Outcome Usage(const std::string& usage) { return Outcome::Error("usage: expect " + usage); }

Outcome Compare(bool holds, const std::string& expected, const std::string& got) {
  return holds ? Outcome::Pass() : Outcome::Fail(expected, got);
}

std::string OnOff(bool b) { return b ? "on" : "off"; }

std::string Num(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

}  // namespace

void AddPhysicsWords(console::Console& console) {
  auto bodyFlag = [&console](const std::string& kind, std::function<bool(const Rigidbody&)> read) {
    // The handler runs after this helper has returned, so it holds its own copies of kind and
    // read; the console is held by reference and must outlive it.
    console.AddExpectation(kind, [&console, kind, read](const Line& l) {
      bool want;
      if (l.words.size() != 4 || !console::Console::ParseBool(l.words[3], want)) return Usage(kind + " REF on|off");
      std::string err;
      engine::GameObject* o = console.ResolveRef(l.words[2], err);
      if (!o) return Outcome::Error(err);
      auto* body = o->GetComponent<Rigidbody>();
      if (!body) return Outcome::Error(o->Path() + " has no rigid body");
      return Compare(read(*body) == want, OnOff(want), OnOff(read(*body)));
    });
  };
  bodyFlag("kinematic", [](const Rigidbody& b) { return b.isKinematic; });
  bodyFlag("frozen", [](const Rigidbody& b) { return b.frozen(); });

  console.AddExpectation("steer", [&console](const Line& l) {
    // A copy, because the optional tolerance word is taken out before the count: five words with
    // ~2 become the four expected.
    std::vector<std::string> w = l.words;
    double tolerance, want;
    if (!console.TakeTolerance(w, tolerance) || w.size() != 4 || !console.ParseNumber(w[3], want))
      return Usage("steer REF V [~T]");
    std::string err;
    engine::GameObject* o = console.ResolveRef(w[2], err);
    if (!o) return Outcome::Error(err);
    auto* wheel = o->GetComponent<WheelCollider>();
    if (!wheel) return Outcome::Error(o->Path() + " has no wheel collider");
    // A plain difference without wrapping: 18.5 passes for 20 ~2, but 359 is 360 away from -1.
    return Compare(std::fabs(double(wheel->steerAngle) - want) <= tolerance, Num(want), Num(wheel->steerAngle));
  });

  console.AddMoveListener([](engine::GameObject& object) {
    if (auto* body = object.GetComponent<Rigidbody>()) {
      body->velocity = {0, 0, 0};
      body->angularVelocity = {0, 0, 0};
    }
  });
}

}  // namespace physics
