// The build list: its JSON, the scene paths relative to it, each scene's own name read from its
// file, the check for two scenes of one name, and the look-ups by name and by file.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/base/LoadError.h"
#include "engine/scene/BuildList.h"
#include "fuzz/FuzzTarget.h"

namespace {

// A folder of the process's own with a scene file beside the list, so that listed paths can
// name a real file as well as missing ones.
const std::filesystem::path& folder() {
  static const std::filesystem::path made = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "zuro-fuzz-build-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    std::FILE* scene = std::fopen((std::filesystem::path(pattern) / "Menu.json").c_str(), "wb");
    if (!scene) std::abort();
    std::fputs("{ \"name\": \"Menu\", \"objects\": [] }", scene);
    std::fclose(scene);
    return std::filesystem::path(pattern);
  }();
  return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string list = (folder() / "build.json").string();
  std::FILE* file = std::fopen(list.c_str(), "wb");
  if (!file) std::abort();
  std::fwrite(data, 1, size, file);
  std::fclose(file);
  try {
    const engine::BuildList loaded = engine::BuildList::load(list);
    for (std::size_t i = 0; i < loaded.size(); ++i) {
      const engine::BuildList::Entry* entry = loaded.at(static_cast<int>(i));
      (void)loaded.indexOf(entry->name);
      (void)loaded.indexOfFile(entry->path);
    }
    (void)loaded.at(-1);
    (void)loaded.indexOf("Menu");
  } catch (const engine::LoadError&) {
  }
  return 0;
}
