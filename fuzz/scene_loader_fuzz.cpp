// Feeds one scene file to the scene loader; a broken file must end in an error line, never a crash.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <vector>

#include "fuzz_support.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_loader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::RegisterTypesOnce();
  static engine::Engine engine({HB_ASSETS_DIR, fuzz::DataFolder(), false});
  const std::filesystem::path file = fuzz::DataFolder() / "scene.json";
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  std::vector<std::unique_ptr<engine::GameObject>> roots;
  engine::SceneLoader::Load(engine, file, roots);
  return 0;
}
