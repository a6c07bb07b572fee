// Timed input for the window: a file of player actions at given frames, so a test can play the
// real window as a person would and look at the result.
//
//   # frame  action
//   30 click /GameCanvas/PauseBtn      # mouse press and release at the middle of that UI object
//   31 click 100 650                   # at a pixel of the picture, from its top left
//   40 key Escape                      # a key pressed and let go (SDL key names)
//   41 shot /tmp/paused.png            # a PNG of the frame once it is drawn
//   42 expect timescale 0.0001         # a console line, run after the frame
//   43 keep t GamePlay.LevelTime        # the field's value now, as {kept.t} in later lines
//
// Events of a frame are delivered at its start, through the window's own event handling.
#pragma once
#include <istream>
#include <string>
#include <vector>

namespace render {

struct InputStep {
  enum class Kind { ClickObject, ClickPixel, Key, Shot, Console, Keep };
  int frame = 0;
  Kind kind = Kind::Console;
  std::string text;  // the object, key name, file, console line or kept name
  std::string path;  // the field a keep reads
  int x = 0, y = 0;  // pixel of a click
  int line = 0;      // in the file
};

// Reads every step; a malformed line is an error that names it. Steps come back in frame order
// (the file's order within a frame).
bool ParseInputScript(std::istream& in, std::vector<InputStep>& steps, std::string& error);

}  // namespace render
