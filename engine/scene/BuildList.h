#pragma once
// The scene files in build order (content/build.json); index 0 is the start-up
// scene. A scene's name is its file's "name" field, or, without one, its file
// name up to the first dot ("Dodge.json" -> "Dodge"). Two scenes of one name
// are refused, so that a name designates one file. "ignoredLayerPairs" (optional)
// lists pairs of layers whose colliders never meet; every other pair meets.
//   { "scenes": ["Startup.json", "Menu.json", "Dodge.json"],   (paths relative to the list)
//     "ignoredLayerPairs": [[8, 9], [10, 10]] }
// An entry may also be an object with the file and texts that the menu shows for it:
//   { "file": "Dodge.json", "menu": { "section": "games", "title": "Dodge" } }
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/LayerMask.h"

namespace engine {

class BuildList {
 public:
  struct Entry {
    std::string name;
    std::string path;
    // The entry's "menu" texts, by key; empty for an entry given as a plain path.
    std::map<std::string, std::string> menu;
  };

  // Throws LoadError naming the file and JSON path (two scenes of one name included).
  static BuildList load(const std::string& path);
  void add(std::string name, std::string path, std::map<std::string, std::string> menu = {}) {
    entries_.push_back({std::move(name), std::move(path), std::move(menu)});
  }

  const std::vector<Entry>& entries() const { return entries_; }
  std::size_t size() const { return entries_.size(); }
  const Entry* at(int index) const;
  // By the scene's own name first, then by its file name.
  std::optional<int> indexOf(std::string_view name) const;
  // The entry of this very file (however the path is spelled), if the list has it.
  std::optional<int> indexOfFile(const std::string& path) const;
  static std::string sceneNameOf(const std::string& path);

  const LayerCollisions& layerCollisions() const { return layerCollisions_; }
  void setLayerCollisions(const LayerCollisions& layers) { layerCollisions_ = layers; }

 private:
  std::vector<Entry> entries_;
  LayerCollisions layerCollisions_;
};

}  // namespace engine
