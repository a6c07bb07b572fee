/*
 * Reads both wheels every physics step and switches the camera object.
 */
#include "game/missions/CheckWheel.h"

void CheckWheel::FixedUpdate() {
  isGroundedLF = WheelLF && WheelLF->isGrounded;
  isGroundedRF = WheelRf && WheelRf->isGrounded;
  // Mixed contact, or both up at or below pos, changes nothing.
  if (!isGroundedLF && !isGroundedRF && transform()->position().y > pos) {
    if (Camera) Camera->SetActive(true);
  } else if (isGroundedLF && isGroundedRF) {
    if (Camera) Camera->SetActive(false);
  }
}
