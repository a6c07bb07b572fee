/*
 * Drives a menu that leads from the main panel through mission and level choice to a tractor and
 * then the "Gameplay" scene. Awake disables the level buttons from index 1 up and restores the
 * sound state, then Start reopens those the stored progress has earned. The choices reach the next
 * scene through the settings store: setlevel writes Keys::Level, and NextCar and BackCar write
 * Keys::CarNo. PlayGame then hides the vehicle panel and hands over to a coroutine that waits and
 * loads the scene. Panels are switched by plain show and hide calls that skip unset objects.
 */
#include "game/menus/levelSelection.h"

#include "game/shell/Keys.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/ui.h"

namespace {

void SetShown(engine::GameObject* o, bool shown) {
  if (o) o->SetActive(shown);
}

// Does nothing when the object is null or carries no Button, so callers can pass array entries
// unchecked.
void EnableButton(engine::GameObject* o, bool enabled) {
  if (auto* button = o ? o->GetComponent<engine::Button>() : nullptr) button->SetEnabled(enabled);
}

// Compares by value, so two separate materials with equal texture, colour, tiling and offset count
// as the same one.
bool SameLook(const engine::Material& a, const engine::Material& b) {
  return a.texture == b.texture && a.color == b.color && a.tiling == b.tiling && a.offset == b.offset;
}

// Every renderer drawing the material WAS in OBJECT's tree draws NOW instead.
void Repaint(engine::GameObject* object, const engine::Material& was, const engine::Material& now) {
  if (!object) return;
  if (auto* renderer = object->GetComponent<engine::MeshRenderer>())
    for (engine::Material& m : renderer->materials)
      if (SameLook(m, was)) m = now;
  for (size_t k = 0; k < object->childCount(); ++k) Repaint(object->child(k), was, now);
}

}  // namespace

void levelSelection::Awake() {
  // Index 0 is left out here and in Start, so that button keeps whatever state the scene gives it.
  for (size_t i = 1; i < b.size(); ++i) EnableButton(b[i], false);
  engine::Engine& eng = engine();
  eng.time.SetTimeScale(1);
  engine::SettingsStore& prefs = eng.prefs();
  // S1 marks that a sound setting has been stored. Without it, the else branch starts at full
  // volume and saves both keys, so later starts read the stored value.
  if (prefs.GetInt(Keys::S1) == 1) {
    float s = prefs.GetFloat(Keys::Sound);
    if (s == 1.0f) {
      eng.audio.SetMasterVolume(1);
      SetShown(SoundOn, true);
      SetShown(SoundOff, false);
    } else if (s == 0.0f) {
      eng.audio.SetMasterVolume(0);
      SetShown(SoundOn, false);
      SetShown(SoundOff, true);
    }
  } else {
    eng.audio.SetMasterVolume(1);
    prefs.SetFloat(Keys::Sound, 1);
    prefs.SetInt(Keys::S1, 1);
    SetShown(SoundOn, true);
    SetShown(SoundOff, false);
  }
}

void levelSelection::Start() {
  engine().time.SetTimeScale(1);
  int done = engine().prefs().GetInt(Keys::MissionCheck);
  for (size_t i = 1; i < b.size(); ++i) {
    // Button i needs a stored progress of at least i: with 2, buttons 1 and 2 open and 3 stays
    // disabled from Awake. The null test also has to come before child(0) is read below.
    if (done < int(i) || !b[i]) continue;
    EnableButton(b[i], true);
    SetShown(b[i]->child(0), false);
  }
}

void levelSelection::ActiveMissionFromMain() {
  SetShown(main, false);
  SetShown(mission, true);
}

void levelSelection::ActiveLevelFromMain() {
  SetShown(main, false);
  SetShown(levelsel, true);
}

void levelSelection::BackToMissionFromLevel() {
  SetShown(mission, true);
  SetShown(levelsel, false);
}

void levelSelection::BackMainFromMission() {
  SetShown(main, true);
  SetShown(mission, false);
}

void levelSelection::BackMainFromLevel() {
  SetShown(main, true);
  SetShown(levelsel, false);
}

// Back1, Back2 and next2 each set all three pages and all four arrows, so the result doesn't
// depend on which page was showing. A new page or arrow must be added to all three.
void levelSelection::Back1() {
  SetShown(one, true);
  SetShown(two, false);
  SetShown(three, false);
  SetShown(Lnext1, true);
  SetShown(Lback1, false);
  SetShown(Lback2, false);
  SetShown(Lnext2, false);
}

void levelSelection::Back2() {
  SetShown(two, true);
  SetShown(one, false);
  SetShown(three, false);
  // The middle page is the one with two arrows, one for each neighbour.
  SetShown(Lback1, true);
  SetShown(Lnext2, true);
  SetShown(Lnext1, false);
  SetShown(Lback2, false);
}

void levelSelection::next2() {
  SetShown(three, true);
  SetShown(one, false);
  SetShown(two, false);
  SetShown(Lback2, true);
  SetShown(Lnext1, false);
  SetShown(Lback1, false);
  SetShown(Lnext2, false);
}

void levelSelection::setlevel(int a) {
  engine().prefs().SetInt(Keys::Level, a);
  SetShown(levelsel, false);
  SetShown(VechilePannel, true);
  SetShown(Tractor1, true);
}

void levelSelection::BackVechile() {
  SetShown(VechilePannel, false);
  SetShown(Tractor1, false);
  SetShown(levelsel, true);
}

void levelSelection::NextCar() {
  int done = engine().prefs().GetInt(Keys::MissionCheck);
  if (num == 0) {
    num = 1;
    // The lock shows while progress is below the threshold and goes away once it is equal.
    SetShown(LockedButton, done < kSecondTractorLevels);
    SetShown(Tractor2, true);
    SetShown(Tractor1, false);
    engine().prefs().SetInt(Keys::CarNo, 1);
    SetShown(Back, true);
  } else if (num == 1 || num == 2) {
    num = 2;
    SetShown(LockedButton2, done < kThirdTractorLevels);
    SetShown(LockedButton, false);
    SetShown(Tractor3, true);
    SetShown(Tractor2, false);
    engine().prefs().SetInt(Keys::CarNo, 2);
    SetShown(Next, false);
  } else {
    ++num;
  }
}

void levelSelection::BackCar() {
  int done = engine().prefs().GetInt(Keys::MissionCheck);
  if (num == 2) {
    num = 1;
    SetShown(LockedButton, done < kSecondTractorLevels);
    SetShown(LockedButton2, false);
    SetShown(Tractor2, true);
    SetShown(Tractor3, false);
    engine().prefs().SetInt(Keys::CarNo, 1);
    SetShown(Next, true);
  } else if (num == 1 || num == 0) {
    // Also accepts 0, so stepping back from the first tractor just sets its state again.
    num = 0;
    SetShown(LockedButton, false);
    SetShown(LockedButton2, false);
    SetShown(Tractor2, false);
    SetShown(Tractor1, true);
    engine().prefs().SetInt(Keys::CarNo, 0);
    SetShown(Next, true);
    SetShown(Back, false);
  } else {
    --num;
  }
}

void levelSelection::SetTractorTexture(int a) {
  if (a < 0 || size_t(a) >= Tractor1_T.size()) {
    engine::Log::Warning("levelSelection: no paint " + std::to_string(a) + " for the tractor");
    return;
  }
  // This copy must be taken before the texture changes, because Repaint finds the slots to replace
  // by their old look. Tractor1_M then holds the new look, which the next call searches for: after
  // paint 0, choosing paint 2 looks for slots that show paint 0.
  engine::Material was = Tractor1_M;
  Tractor1_M.texture = Tractor1_T[size_t(a)].name;
  Repaint(Tractor1, was, Tractor1_M);
}

void levelSelection::PlayGame() {
  SetShown(VechilePannel, false);
  SetShown(Tractor1, false);
  StartCoroutine(Loadding());
}

void levelSelection::AdShow() { StartCoroutine(LoaddingAD()); }

void levelSelection::Sound(float sound) {
  engine().audio.SetMasterVolume(sound);
  engine().prefs().SetFloat(Keys::Sound, sound);
}

// Toggles from the live master volume rather than the stored value, then saves the result for
// Awake to restore.
void levelSelection::SetSound() {
  engine::Engine& eng = engine();
  float volume = eng.audio.masterVolume();
  if (volume == 1.0f) {
    eng.audio.SetMasterVolume(0);
    SetShown(SoundOff, true);
    SetShown(SoundOn, false);
    eng.prefs().SetFloat(Keys::Sound, 0);
  } else if (volume == 0.0f) {
    eng.audio.SetMasterVolume(1);
    SetShown(SoundOff, false);
    SetShown(SoundOn, true);
    eng.prefs().SetFloat(Keys::Sound, 1);
  }
}

void levelSelection::PlayAudio() {
  if (aud) aud->PlayOneShot(clip);
}

void levelSelection::OpenUrl(const std::string& url) { engine().app.OpenURL(url); }

void levelSelection::Quit() { engine().app.Quit(); }

// Keeps the loading panel up for 3 seconds in total (1 + 2) before it requests the scene.
engine::Co levelSelection::Loadding() {
  engine::Log::Info("Loading");
  SetShown(loding, true);
  co_await engine::WaitForSeconds(1);
  co_await engine::WaitForSeconds(2);
  engine::Log::Info("loading main scene");
  engine().LoadScene("Gameplay");
}

// Unlike Loadding, this changes no scene: the panel shows for 1.5 seconds (0.5 + 1) and is hidden
// again.
engine::Co levelSelection::LoaddingAD() {
  engine::Log::Info("Loading");
  SetShown(loding, true);
  co_await engine::WaitForSeconds(0.5f);
  co_await engine::WaitForSeconds(1);
  SetShown(loding, false);
}
