/*
 * Reads a script of timed actions line by line into steps, then sorts them by frame. A line splits
 * into frame, action and the rest, whose form depends on the action. The first malformed line ends
 * the reading with false, leaving the earlier steps in the list unsorted.
 */
#include "platform/render/input_script.h"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace render {
namespace {

// The whole word must be a number that fits an int: "12a" stops early and fails.
bool ParseWhole(const std::string& word, int& out) {
  const char* end = word.data() + word.size();
  auto [p, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc() && p == end;
}

// Dropping the carriage return lets files with Windows line ends through.
std::string Trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t\r"), b = s.find_last_not_of(" \t\r");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

}  // namespace

bool ParseInputScript(std::istream& in, std::vector<InputStep>& steps, std::string& error) {
  std::string raw;
  // Skipped lines count too, so the number matches a text editor.
  for (int number = 1; std::getline(in, raw); ++number) {
    std::string text = Trim(raw);
    if (text.empty() || text[0] == '#') continue;
    std::istringstream words(text);
    std::string frame, action;
    words >> frame >> action;
    std::string rest;
    std::getline(words, rest);
    rest = Trim(rest);
    auto bad = [&](const std::string& why) {
      error = "input line " + std::to_string(number) + ": " + why + ": " + text;
      return false;
    };
    InputStep step;
    step.line = number;
    if (!ParseWhole(frame, step.frame) || step.frame < 0) return bad("no frame number");
    if (action == "click") {
      std::istringstream at(rest);
      std::string xs, ys, more;
      at >> xs >> ys >> more;
      // "100 650" is a pixel, while "100" alone names an object.
      if (!ys.empty() && more.empty() && ParseWhole(xs, step.x) && ParseWhole(ys, step.y)) {
        step.kind = InputStep::Kind::ClickPixel;
      } else if (!rest.empty() && rest.find(' ') == std::string::npos) {
        step.kind = InputStep::Kind::ClickObject;
        step.text = rest;
      } else {
        return bad("click needs an object or X Y");
      }
    } else if (action == "key" || action == "shot") {
      if (rest.empty()) return bad(action + " needs a " + (action == "key" ? "key name" : "file"));
      step.kind = action == "key" ? InputStep::Kind::Key : InputStep::Kind::Shot;
      step.text = rest;
    } else if (action == "keep") {
      std::istringstream at(rest);
      std::string more;
      at >> step.text >> step.path >> more;
      // A path can only be read after a name, so this covers both.
      if (step.path.empty() || !more.empty()) return bad("keep needs a name and a field");
      step.kind = InputStep::Kind::Keep;
    } else if (action == "expect") {
      // Puts the action word back, since it is part of the console line.
      step.kind = InputStep::Kind::Console;
      step.text = "expect " + rest;
    } else {
      return bad("unknown action '" + action + "' (click, key, shot, expect, keep)");
    }
    steps.push_back(step);
  }
  // Stable, so steps of one frame keep their order.
  std::stable_sort(steps.begin(), steps.end(), [](const InputStep& a, const InputStep& b) { return a.frame < b.frame; });
  return true;
}

}  // namespace render
