// The console's terrain words.
#include "platform/terrain/console_words.h"

#include <string>
#include <vector>

#include "platform/engine/terrain.h"

namespace terrain {
namespace {

using console::Line;
using console::Outcome;

// Each name is quoted and separated by one space, so Grass and Rock come out as "Grass" "Rock". An
// empty list gets words of its own, so neither side of a failed check is ever blank.
std::string Listed(const std::vector<std::string>& names) {
  if (names.empty()) return "no layers";
  std::string out;
  for (const std::string& n : names) out += (out.empty() ? "\"" : " \"") + n + "\"";
  return out;
}

}  // namespace

void AddTerrainWords(console::Console& console) {
  console.AddExpectation("terrain.layers", [&console](const Line& l) {
    if (l.words.size() < 3) return Outcome::Error("usage: expect terrain.layers REF \"A\" \"B\" ...");
    std::string error;
    engine::GameObject* object = console.ResolveRef(l.words[2], error);
    if (!object) return Outcome::Error(error);
    auto* terrain = object->GetComponent<engine::Terrain>();
    if (!terrain) return Outcome::Error(object->Path() + " has no Terrain");
    // The first three words are the command, the expectation and REF, so the names start at index
    // 3. With no names given, the check passes just for a terrain without layers.
    std::vector<std::string> want(l.words.begin() + 3, l.words.end());
    std::vector<std::string> got;
    for (const engine::TerrainLayer& layer : terrain->terrainData.terrainLayers) got.push_back(layer.diffuseTexture.name);
    // Vector equality makes the number of layers, their order and their exact spelling count.
    return got == want ? Outcome::Pass() : Outcome::Fail(Listed(want), Listed(got));
  });
}

}  // namespace terrain
