// What every fuzz target shares: a private data folder and the game's types, set up once.
#pragma once
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/setup.h"

namespace fuzz {

// A data folder of this process, removed at exit.
inline const std::filesystem::path& DataFolder() {
  static const std::filesystem::path folder = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "haybarrow-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(DataFolder(), ec);
    });
    return std::filesystem::path(tmpl);
  }();
  return folder;
}

inline void RegisterTypesOnce() {
  static const bool registered = [] {
    app::RegisterAllTypes();
    return true;
  }();
  (void)registered;
}

}  // namespace fuzz
