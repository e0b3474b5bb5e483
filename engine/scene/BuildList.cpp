/*
 * Reads the list of scene files and answers which entry a name, a file or an index stands for.
 * load() takes the entries in order: entryFile() checks an entry and collects its menu texts, the
 * file is placed relative to the list's folder, and nameInFile() opens it for the scene's name. An
 * entry's position in the list is its build index, which the lookups return. A malformed list ends
 * in a LoadError, while a lookup that finds nothing gives null or nullopt.
 */
#include "engine/scene/BuildList.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/base/JsonDocument.h"
#include "engine/base/JsonPath.h"
#include "engine/base/LoadError.h"

namespace engine {

namespace {

// The scene's "name" field, else its file name. A file that cannot be read
// keeps its file name here: loading it reports what is wrong.
std::string nameInFile(const std::string& file) {
  try {
    const nlohmann::json doc = readJsonFile(file);
    if (doc.is_object() && doc.contains("name") && doc["name"].is_string()) return doc["name"].get<std::string>();
  } catch (const LoadError&) {
  }
  // Also reached when the file parses but has no "name", or one that is not a text.
  return BuildList::sceneNameOf(file);
}

// "ignoredLayerPairs": [[a, b], ...], each a layer number from 0 to 31.
LayerCollisions layerCollisionsOf(const nlohmann::json& pairs, const std::string& path, const JsonPath& at) {
  if (!pairs.is_array())
    throw LoadError(path + ": " + at.str() + ": expected a list of layer pairs such as [[8, 9]], found " + pairs.dump());
  LayerCollisions layers;
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    const nlohmann::json& pair = pairs[i];
    // The type tests come before get(), and the range is tested as long long: narrowed to int
    // first, 4294967304 could turn into layer 8.
    const bool layerNumbers = pair.is_array() && pair.size() == 2 && pair[0].is_number_integer() &&
                              pair[1].is_number_integer() && pair[0].get<long long>() >= 0 &&
                              pair[0].get<long long>() < 32 && pair[1].get<long long>() >= 0 &&
                              pair[1].get<long long>() < 32;
    if (!layerNumbers)
      throw LoadError(path + ": " + at.index(i).str() + ": expected a pair of layers from 0 to 31, such as [8, 9], found " +
                      pair.dump());
    layers.ignore(pair[0].get<int>(), pair[1].get<int>());
  }
  return layers;
}

// Resolves links and dots for the part of the path that exists, so a missing file still gets a
// comparable path. If that fails the result is empty, and a purely textual clean-up of the path is
// used instead.
std::filesystem::path canonical(const std::string& path) {
  std::error_code ignored;
  const std::filesystem::path p = std::filesystem::weakly_canonical(path, ignored);
  return p.empty() ? std::filesystem::path(path).lexically_normal() : p;
}

// An entry's file, from a plain path or an object { "file": ..., "menu": { key: text } }.
std::string entryFile(const nlohmann::json& entry, const std::string& list, const JsonPath& at,
                      std::map<std::string, std::string>& menu) {
  if (entry.is_string()) return entry.get<std::string>();
  if (!entry.is_object() || !entry.contains("file") || !entry["file"].is_string())
    throw LoadError(list + ": " + at.str() + ": expected a scene file path or { \"file\": ..., \"menu\": {...} }, found " +
                    entry.dump());
  // Extra keys are refused, so a misspelt "menu" is reported at its own JSON path and not silently
  // dropped.
  for (const auto& [key, value] : entry.items())
    if (key != "file" && key != "menu")
      throw LoadError(list + ": " + at.key(key).str() + ": unknown key (an entry has \"file\" and \"menu\")");
  if (entry.contains("menu")) {
    const nlohmann::json& texts = entry["menu"];
    if (!texts.is_object()) throw LoadError(list + ": " + at.key("menu").str() + ": expected an object of texts");
    for (const auto& [key, value] : texts.items()) {
      if (!value.is_string())
        throw LoadError(list + ": " + at.key("menu").key(key).str() + ": expected a text, found " + value.dump());
      menu[key] = value.get<std::string>();
    }
  }
  return entry["file"].get<std::string>();
}

}  // namespace

BuildList BuildList::load(const std::string& path) {
  const nlohmann::json doc = readJsonFile(path);
  const JsonPath root;
  if (!doc.is_object() || !doc.contains("scenes") || !doc["scenes"].is_array())
    throw LoadError(path + ": " + root.str() + ": expected { \"scenes\": [\"Scene.json\", ...] }");
  // For "content/build.json" the folder is "content", so "Dodge.json" becomes
  // "content/Dodge.json". An absolute path in an entry replaces the folder altogether.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  BuildList list;
  const nlohmann::json& scenes = doc["scenes"];
  std::vector<std::string> givenFiles;  // as the list writes them, for messages
  for (std::size_t i = 0; i < scenes.size(); ++i) {
    const JsonPath at = root.key("scenes").index(i);
    std::map<std::string, std::string> menu;
    // Each pass adds one element here and one entry to the list, so both share their indices. The
    // reference holds only until the next emplace_back, which comes in the next pass.
    const std::string& given = givenFiles.emplace_back(entryFile(scenes[i], path, at, menu));
    const std::string file = (folder / given).string();
    const std::string name = nameInFile(file);
    for (std::size_t earlier = 0; earlier < list.entries_.size(); ++earlier)
      if (list.entries_[earlier].name == name)
        throw LoadError(path + ": " + at.str() + ": the scene \"" + name + "\" (" + given + ") has the name of " +
                        root.key("scenes").index(earlier).str() + " (" + givenFiles[earlier] + "): scenes are loaded by name, so names must differ");
    list.add(name, file, std::move(menu));
  }
  if (doc.contains("ignoredLayerPairs"))
    list.layerCollisions_ = layerCollisionsOf(doc["ignoredLayerPairs"], path, root.key("ignoredLayerPairs"));
  return list;
}

// The sign is tested before the cast, because -1 as a size_t would be a huge index. The pointer is
// valid until entries_ changes.
const BuildList::Entry* BuildList::at(int index) const {
  return index >= 0 && static_cast<std::size_t>(index) < entries_.size() ? &entries_[static_cast<std::size_t>(index)]
                                                                         : nullptr;
}

std::optional<int> BuildList::indexOf(std::string_view name) const {
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (entries_[i].name == name) return static_cast<int>(i);
  // A separate second pass, so that a scene's own name beats a file name wherever it stands. If
  // entry 0 is "Dodge.json" named "Arena" and entry 1 is "B.json" named "Dodge", then "Dodge"
  // gives 1. File names may repeat across folders; the first one wins.
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (sceneNameOf(entries_[i].path) == name) return static_cast<int>(i);
  return std::nullopt;
}

std::optional<int> BuildList::indexOfFile(const std::string& path) const {
  const std::filesystem::path wanted = canonical(path);
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (canonical(entries_[i].path) == wanted) return static_cast<int>(i);
  return std::nullopt;
}

std::string BuildList::sceneNameOf(const std::string& path) {
  const std::string file = std::filesystem::path(path).filename().string();
  // Without a dot find() gives npos and the whole file name is kept; "Dodge.scene.json" gives
  // "Dodge".
  return file.substr(0, file.find('.'));
}

}  // namespace engine
