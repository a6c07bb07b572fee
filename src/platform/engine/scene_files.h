// Scene files parsed once per run: a load reads the kept document unless the file changed, and
// builds from what the loader made of it.
#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

namespace engine {

class PlainJson;
class SceneDescription;  // the scene loader's reading of a document

// A scene file as read: plain JSON in flat arrays when it is that, else nlohmann's tree.
struct SceneDocument {
  std::shared_ptr<const std::string> text;
  std::shared_ptr<const PlainJson> plain;
  std::shared_ptr<const nlohmann::json> tree;  // when the text is not plain JSON
};

class SceneFiles {
 public:
  SceneFiles();
  ~SceneFiles();
  SceneFiles(const SceneFiles&) = delete;
  SceneFiles& operator=(const SceneFiles&) = delete;

  // The parsed document of FILE; nullptr, with ERROR saying why ("is a folder...", "cannot be
  // read", the parser's message), when it cannot be had. A file whose modification time or size
  // differs from the kept copy is parsed again; a broken file is never kept.
  std::shared_ptr<const SceneDocument> Get(const std::filesystem::path& file, std::string& error);
  // The description kept with DOCUMENT, FILE's kept document; nullptr when none was.
  std::shared_ptr<const SceneDescription> Description(const std::filesystem::path& file,
                                                      const std::shared_ptr<const SceneDocument>& document) const;
  // Keeps DESCRIPTION with DOCUMENT while it is FILE's kept document (it goes with it).
  void KeepDescription(const std::filesystem::path& file, const std::shared_ptr<const SceneDocument>& document,
                       std::shared_ptr<const SceneDescription> description);
  // Drops the kept copy of FILE (a hot reload parses it again whatever its time says).
  void Forget(const std::filesystem::path& file);
  void ForgetAll();
  size_t size() const { return kept_.size(); }

 private:
  struct Kept {
    std::filesystem::file_time_type modified;
    std::uintmax_t bytes = 0;
    std::shared_ptr<const SceneDocument> document;
    std::shared_ptr<const SceneDescription> description;
  };
  std::unordered_map<std::string, Kept> kept_;
};

}  // namespace engine
