// Scene files parsed once per run, read again when they change on disk.
#include "platform/engine/scene_files.h"

#include <fstream>
#include <iterator>
#include <sstream>

#include <nlohmann/json.hpp>

#include "platform/engine/plain_json.h"

namespace engine {

// Caches parsed scene files by path, together with the description a loader derives from each. Get
// returns the kept document while the file's modification time and size are unchanged, and
// otherwise reads and parses it again. Descriptions are attached afterwards and belong to one
// particular document, so replacing that document drops them too.
SceneFiles::SceneFiles() = default;
SceneFiles::~SceneFiles() = default;

std::shared_ptr<const SceneDocument> SceneFiles::Get(const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  if (std::filesystem::is_directory(file, ec)) {
    error = "is a folder, not a scene file";
    return nullptr;
  }
  // Normalised as text only: "scenes/./a.json" and "scenes/a.json" share an entry, but a relative
  // and an absolute path to one file do not.
  const std::string key = file.lexically_normal().string();
  std::filesystem::file_time_type modified = std::filesystem::last_write_time(file, ec);
  bool known = !ec;
  std::uintmax_t bytes = known ? std::filesystem::file_size(file, ec) : 0;
  known = known && !ec;
  if (auto it = kept_.find(key); it != kept_.end()) {
    if (known && it->second.modified == modified && it->second.bytes == bytes) return it->second.document;
    // Erased before reading, so a changed file that fails to open or parse leaves no outdated copy
    // behind.
    kept_.erase(it);
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot be read";
    return nullptr;
  }
  std::string text;
  try {
    std::ostringstream buffer;
    buffer << in.rdbuf();
    if (in.bad()) throw std::ios_base::failure("read error");
    text = std::move(buffer).str();
  } catch (const std::exception& e) {
    error = std::string("cannot be read: ") + e.what();
    return nullptr;
  }
  auto document = std::make_shared<SceneDocument>();
  document->text = std::make_shared<const std::string>(std::move(text));
  // A null result is not yet an error: the text then goes to nlohmann's parser, whose message is
  // reported if that fails as well.
  document->plain = PlainJson::Parse(document->text);
  if (!document->plain) {
    try {
      // Parsing from memory is several times faster than through the stream adapter.
      document->tree = std::make_shared<const nlohmann::json>(nlohmann::json::parse(*document->text));
    } catch (const nlohmann::json::exception& e) {
      error = e.what();
      return nullptr;
    }
  }
  // A file whose time or size cannot be read is parsed on every load rather than kept stale.
  if (known) kept_[key] = Kept{modified, bytes, document};
  return document;
}

std::shared_ptr<const SceneDescription> SceneFiles::Description(
    const std::filesystem::path& file, const std::shared_ptr<const SceneDocument>& document) const {
  auto it = kept_.find(file.lexically_normal().string());
  // Compares pointers, not contents: a caller still holding a replaced document gets nullptr, not
  // the description of the newer one.
  return it != kept_.end() && it->second.document == document ? it->second.description : nullptr;
}

void SceneFiles::KeepDescription(const std::filesystem::path& file, const std::shared_ptr<const SceneDocument>& document,
                                 std::shared_ptr<const SceneDescription> description) {
  auto it = kept_.find(file.lexically_normal().string());
  if (it != kept_.end() && it->second.document == document) it->second.description = std::move(description);
}

// Only the cache lets go; a document or description still held through a shared_ptr elsewhere
// stays usable.
void SceneFiles::Forget(const std::filesystem::path& file) { kept_.erase(file.lexically_normal().string()); }

void SceneFiles::ForgetAll() { kept_.clear(); }

}  // namespace engine
