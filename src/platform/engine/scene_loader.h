// Reads a scene file into an object tree that is not yet part of the running scene.
#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/engine/object.h"

namespace engine {

class Engine;

class SceneLoader {
 public:
  // False, with an error line naming the file and the object path, when anything in the
  // file is unknown or broken; ROOTS is then left empty.
  static bool Load(Engine& engine, const std::filesystem::path& file, std::vector<std::unique_ptr<GameObject>>& roots);

 private:
  class Builder;
};

}  // namespace engine
