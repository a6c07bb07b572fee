// What the HUD components read of the level controller in force: the checkpoint and towing
// controller (GamePlay) or the collection controller (GamePlay1), whichever the scene gives.
#pragma once

class GamePlay;
class GamePlay1;

struct LevelWatch {
  int counter = 0;     // route points reached
  int LevelTime = 0;   // seconds left
  bool fail = true;    // no failure started (GamePlay: by the water; GamePlay1: by anything, or completed)
  bool stopped = false;  // the countdown stop flag is raised
  bool dropPending = true;  // the collection drop point is not reached yet (always so for GamePlay)
  bool running = false;  // a controller is there
};

LevelWatch ReadLevel(const GamePlay* controller, const GamePlay1* collection);
