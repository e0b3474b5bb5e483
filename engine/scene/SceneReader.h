#pragma once
// Reads a scene file into a Scene that is not live yet (no lifecycle calls):
// templates, objects, instances with overrides, components with their authored
// values, references and event wiring. Any fault fails the whole load with one
// LoadError naming the file, the JSON path and what was expected.
//
// Building is bounded, so that no file can exhaust the stack or the memory: templates nest
// (through instances) at most kMaxInstanceDepth levels, and one load builds at most kMaxObjects
// objects, templates and the copies that instances make of them included.
#include <cstddef>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "engine/core/Scene.h"

namespace engine {

class SceneReader {
 public:
  static constexpr int kMaxInstanceDepth = 32;
  static constexpr std::size_t kMaxObjects = 100000;

  static std::unique_ptr<Scene> load(const std::string& path, int buildIndex);
  static std::unique_ptr<Scene> fromJson(const nlohmann::json& document, const std::string& source, int buildIndex);

 private:
  class Builder;
};

}  // namespace engine
