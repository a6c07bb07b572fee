// The engine note of the player's vehicle from its speed and accelerator.
#include <gtest/gtest.h>

#include "platform/vehicle/engine_sound.h"

namespace {

TEST(EngineNote, RevsRiseThroughEachGearAndDropAtTheChange) {
  float last = 0;
  int changes = 0;
  for (float speed = 0; speed <= 100; speed += 1) {
    float pitch = vehicle::EngineNoteFor(speed, 100, 1).pitch;
    if (pitch < last) ++changes;
    last = pitch;
  }
  EXPECT_EQ(changes, 4) << "five gears";
  EXPECT_GT(vehicle::EngineNoteFor(0, 100, 1).pitch, vehicle::EngineNoteFor(0, 100, 0).pitch) << "revving at a standstill";
  EXPECT_GT(vehicle::EngineNoteFor(50, 100, 1).volume, vehicle::EngineNoteFor(50, 100, 0).volume);
}

}  // namespace
