// The fill plan for manual play, a JSON file in the data folder; every key is optional:
//
//   {
//     "fill": [ {"unit": "*", "on": true},
//               {"unit": "ca-app-pub-1/2", "on": false, "error": "No fill."} ],
//     "latency": 0.5,          seconds from a load request to its result
//     "init-latency": 1.0,     seconds from the first initialisation request to its completion
//     "thread": "worker"       or "main": where completions arrive
//   }
//
// "fill" entries apply in order, as the console's `adnet fill` lines would.
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/adnet/simulator.h"
#include "platform/adnet/words.h"

namespace adnet {
namespace {

struct FillEntry {
  std::string unit;
  bool on = true;
  std::optional<std::string> error;
};

struct Plan {
  std::vector<FillEntry> fill;
  std::optional<double> latency;
  std::optional<double> initLatency;
  std::optional<Delivery> thread;
};

// Reads PLAN from DOC; returns what is wrong, or an empty text.
std::string Read(const nlohmann::json& doc, Plan& plan) {
  if (!doc.is_object()) return "the plan is not a JSON object";
  for (const auto& [key, value] : doc.items()) {
    if (key == "latency" || key == "init-latency") {
      if (!value.is_number() || value.get<double>() < 0) return "\"" + key + "\" is not a number of seconds";
      (key == "latency" ? plan.latency : plan.initLatency) = value.get<double>();
    } else if (key == "thread") {
      plan.thread = value.is_string() ? ParseDelivery(value.get<std::string>()) : std::nullopt;
      if (!plan.thread) return "\"thread\" is neither \"main\" nor \"worker\"";
    } else if (key == "fill") {
      if (!value.is_array()) return "\"fill\" is not a list";
      for (const auto& entry : value) {
        if (!entry.is_object() || !entry.contains("unit") || !entry["unit"].is_string())
          return "a \"fill\" entry has no \"unit\"";
        FillEntry fill{entry["unit"].get<std::string>()};
        if (entry.contains("on")) {
          if (!entry["on"].is_boolean()) return "\"on\" of " + fill.unit + " is not true or false";
          fill.on = entry["on"].get<bool>();
        }
        if (entry.contains("error")) {
          if (!entry["error"].is_string()) return "\"error\" of " + fill.unit + " is not a text";
          fill.error = entry["error"].get<std::string>();
        }
        plan.fill.push_back(std::move(fill));
      }
    } else {
      return "unknown key \"" + key + "\"";
    }
  }
  return {};
}

}  // namespace

Result Simulator::LoadFillPlan(const std::filesystem::path& file) {
  std::error_code missing;
  if (!std::filesystem::exists(file, missing)) return Result::Ok();
  std::ifstream in(file);
  if (!in) return Result::Fail(file.string() + ": cannot be read");
  Plan plan;
  try {
    std::string wrong = Read(nlohmann::json::parse(in), plan);
    if (!wrong.empty()) return Result::Fail(file.string() + ": " + wrong);
  } catch (const nlohmann::json::exception& e) {
    return Result::Fail(file.string() + ": " + e.what());
  }
  for (const FillEntry& entry : plan.fill) SetFill(entry.unit, entry.on, entry.error);
  if (plan.latency) SetLatency(*plan.latency);
  if (plan.initLatency) SetInitLatency(*plan.initLatency);
  if (plan.thread) SetThread(*plan.thread);
  return Result::Ok();
}

}  // namespace adnet
