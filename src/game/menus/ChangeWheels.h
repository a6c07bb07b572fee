// The vehicle customiser on a vehicle model: shows the stored wheel style and flag of its
// vehicle, stores the applied choices and suspension under the vehicle's name, and applies the
// stored suspension to the vehicle package's active player vehicle half a second after it is
// enabled. The garage acts on the class-wide instance: the customiser enabled last.
#pragma once
#include <string>
#include <vector>

#include "platform/engine/builtin.h"
#include "platform/engine/component.h"

class ChangeWheels : public engine::Component {
 public:
  // --- configured, in declaration order ---
  std::vector<engine::GameObject*> Fl_Wheels;  // one entry per wheel style, the four lists equally long
  std::vector<engine::GameObject*> Fr_Wheels;
  std::vector<engine::GameObject*> Rl_Wheels;
  std::vector<engine::GameObject*> Rr_Wheels;
  static inline ChangeWheels* instance = nullptr;
  std::string Vehicle;  // "PIckUp1", "PIckUp2" or "PIckUp3"
  engine::GameObject* Flag = nullptr;
  // The flag's material; the flag model's renderers draw it, and the horizontal offset of its
  // main texture picks the flag picture.
  engine::Material Flag_Material;

  void OnEnable() override;
  void OnDestroy() override;

  void Change_Wheel(int num);
  void Change_Flag(int num);
  void Set_Wheel_Pref(int num);
  void Set_Flag_Pref(int num);
  void Set_FrontSusp_Pref(float num);
  void Set_RearSusp_Pref(float num);
  float Get_FrontSusp_Pref() const;
  float Get_RearSusp_Pref() const;
  void Default_Wheels();
  void Default_Flag();
  void SetFront_RearSuspensionDistances();

  // Main-texture offsets x of flags 1 to 5 (flag 0 hides the flag model).
  static constexpr float kFlagOffsets[6] = {0, 0.665f, 0.332f, 0.38f, 0.0475f, 0.522f};

 private:
  void ApplyFlagMaterial();
};
