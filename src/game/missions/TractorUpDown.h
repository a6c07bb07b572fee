// The trolley lever: released off centre it walks back towards 0 in steps of 5 every 0.1 s;
// pressed again it stays where the player holds it.
#pragma once
#include "platform/engine/component.h"
#include "platform/engine/ui.h"

class TractorUpDown : public engine::Component {
 public:
  engine::Slider* SliderGame = nullptr;  // range centred on 0

  void DecIncSlider();  // bound to the slider's release
  void Down();          // bound to the slider's press

  engine::Co DecreseSlider(engine::Slider* slider);
  engine::Co IncreseSlider(engine::Slider* slider);

 private:
  engine::SequenceRef decrease_;
  engine::SequenceRef increase_;
};
