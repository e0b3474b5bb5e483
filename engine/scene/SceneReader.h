#pragma once
// Reads a scene file into a Scene that is not live yet (no lifecycle calls):
// templates, objects, instances with overrides, components with their authored
// values, references and event wiring. Any fault fails the whole load with one
// LoadError naming the file, the JSON path and what was expected.
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Scene.h"

namespace engine {

class SceneReader {
 public:
  static std::unique_ptr<Scene> load(const std::string& path, int buildIndex);
  static std::unique_ptr<Scene> fromJson(const nlohmann::json& document, const std::string& source, int buildIndex);

 private:
  class Builder;
};

}  // namespace engine
