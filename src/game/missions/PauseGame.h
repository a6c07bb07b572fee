// The in-level panel controller: pause and resume, settings, control modes, and the buttons
// that leave a level (retry, home, next), which the level-complete and game-over panels use too.
#pragma once
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/ui.h"

class PauseGame : public engine::Component {
 public:
  engine::GameObject* Paused = nullptr;
  engine::GameObject* SettingPannel = nullptr;
  engine::Button* ster = nullptr;
  engine::Button* tillt = nullptr;
  engine::Button* Both = nullptr;

  void Start() override;

  void PauesGame();
  void ResumeGame();
  void RetryGame();
  void Home();
  void Next();
  void OpenSettingPannel();
  void CloseSettingPannel();
  void Steer();
  void Tilt();
  void BothWay();
  void OpenUrl(const std::string& url);

 private:
  void SetButtons(bool steerOn, bool tiltOn, bool bothOn);
};
