#include "engine/scene/BuildList.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/base/JsonDocument.h"
#include "engine/base/JsonPath.h"
#include "engine/base/LoadError.h"

namespace engine {

BuildList BuildList::load(const std::string& path) {
  const nlohmann::json doc = readJsonFile(path);
  const JsonPath root;
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
    throw LoadError(path + ": " + root.str() + ": expected { \"scenes\": [\"Scene.json\", ...] }");
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  BuildList list;
  const nlohmann::json& scenes = doc["scenes"];
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    if (!scenes[i].is_string())
      throw LoadError(path + ": " + root.key("scenes").index(i).str() + ": expected a scene file path, found " +
                      scenes[i].dump());
    const std::string file = (folder / scenes[i].get<std::string>()).string();
    list.add(sceneNameOf(file), file);
  }
  return list;
}

const BuildList::Entry* BuildList::at(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < entries_.size() ? &entries_[static_cast<std::size_t>(index)]
                                                                         : nullptr;
}

std::optional<int> BuildList::indexOf(std::string_view name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  return std::nullopt;
}

std::string BuildList::sceneNameOf(const std::string& path) {
  const std::string file = std::filesystem::path(path).filename().string();
  return file.substr(0, file.find('.'));
}

}  // namespace engine
