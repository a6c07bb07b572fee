/*
 * Keeps one vehicle model's wheels, flag and suspension in step with the stored preferences.
 * Enabling the component shows the stored wheels and flag, makes it the current instance and
 * schedules the suspension for later. The Change methods alter the model and the Set methods write
 * the preference, so a choice can be previewed without being saved. The preference keys are built
 * from Vehicle, so two models with the same name there would share their settings.
 */
#include "game/menus/ChangeWheels.h"

#include "game/menus/MianMenu.h"
#include "game/shell/Keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/ui.h"
#include "platform/vehicle/vehicle_controller.h"

namespace {

void SetShown(engine::GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

void ForEachRenderer(engine::GameObject* o, const std::function<void(engine::MeshRenderer&)>& fn) {
  if (!o) return;
  for (auto* r : o->GetComponents<engine::MeshRenderer>()) fn(*r);
  for (size_t i = 0; i < o->childCount(); ++i) ForEachRenderer(o->child(i), fn);
}

}  // namespace

void ChangeWheels::OnEnable() {
  Default_Wheels();
  Default_Flag();
  instance = this;
  // Invoke finds the method by this text, so a rename has to change the string too.
  Invoke("SetFront_RearSuspensionDistances", 0.5f);
}

void ChangeWheels::OnDestroy() {
  // Another customiser may have been enabled since; its entry must survive the destruction of an
  // older one.
  if (instance == this) instance = nullptr;
}

void ChangeWheels::Change_Wheel(int num) {
  // A style with no entry (a stored value out of range) keeps the wheels shown: a model is never left without wheels.
  if (num < 0 || size_t(num) >= Fl_Wheels.size()) {
    engine::Log::Warning("ChangeWheels: no wheel style " + std::to_string(num) + " on " + gameObject()->Path());
    return;
  }
  // Hides the entries of all styles before showing the chosen one, so an object listed under two
  // styles ends up shown when either is picked.
  for (auto* list : {&Fl_Wheels, &Fr_Wheels, &Rl_Wheels, &Rr_Wheels})
    for (size_t i = 0; i < Fl_Wheels.size(); ++i)
      if (i < list->size()) SetShown((*list)[i], false);
  for (auto* list : {&Fl_Wheels, &Fr_Wheels, &Rl_Wheels, &Rr_Wheels})
    if (size_t(num) < list->size()) SetShown((*list)[size_t(num)], true);
  engine::Log::Info("name is " + gameObject()->name);
}

void ChangeWheels::Change_Flag(int num) {
  if (num == 0) {
    SetShown(Flag, false);
    return;
  }
  if (num < 1 || num > 5) return;
  SetShown(Flag, true);
  // Flag 3, for example, shifts the texture to x = 0.38. The offset goes into Flag_Material first,
  // because ApplyFlagMaterial copies that material as a whole.
  Flag_Material.offset = {kFlagOffsets[num], 0};
  ApplyFlagMaterial();
}

// The flag model's cloth (the renderers drawing the flag texture; not its pole) takes the material.
void ChangeWheels::ApplyFlagMaterial() {
  ForEachRenderer(Flag, [this](engine::MeshRenderer& r) {
    if (!r.materials.empty() && r.materials[0].texture == Flag_Material.texture) r.materials[0] = Flag_Material;
  });
}

void ChangeWheels::Set_Wheel_Pref(int num) { engine().prefs().SetInt(Keys::VehicleWheel(Vehicle), num); }
void ChangeWheels::Set_Flag_Pref(int num) { engine().prefs().SetInt(Keys::VehicleFlag(Vehicle), num); }
void ChangeWheels::Set_FrontSusp_Pref(float num) { engine().prefs().SetFloat(Keys::VehicleFrontSusp(Vehicle), num); }
void ChangeWheels::Set_RearSusp_Pref(float num) { engine().prefs().SetFloat(Keys::VehicleRearSusp(Vehicle), num); }
float ChangeWheels::Get_FrontSusp_Pref() const { return engine().prefs().GetFloat(Keys::VehicleFrontSusp(Vehicle)); }
float ChangeWheels::Get_RearSusp_Pref() const { return engine().prefs().GetFloat(Keys::VehicleRearSusp(Vehicle)); }

void ChangeWheels::Default_Wheels() { Change_Wheel(engine().prefs().GetInt(Keys::VehicleWheel(Vehicle))); }
void ChangeWheels::Default_Flag() { Change_Flag(engine().prefs().GetInt(Keys::VehicleFlag(Vehicle))); }

void ChangeWheels::SetFront_RearSuspensionDistances() {
  // Both values are read before a slider is moved, so a slider callback that writes a preference
  // could not change what is applied here.
  float front = Get_FrontSusp_Pref(), rear = Get_RearSusp_Pref();
  if (auto* v = vehicle::VehicleController::Active(engine())) {
    v->SetRearSuspensionDistances(rear);
    v->SetFrontSuspensionDistances(front);
  }
  if (MianMenu* menu = MianMenu::ins) {
    if (menu->FrontSusp_Slider) menu->FrontSusp_Slider->SetValue(front);
    if (menu->RearSusp_Slider) menu->RearSusp_Slider->SetValue(rear);
  }
}
