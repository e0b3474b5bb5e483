#pragma once
// What reading authored values needs from the loader: resolving references by
// path and failing with one clear message (file, JSON path, what was expected).
#include <string>
#include <string_view>

#include "engine/base/JsonPath.h"

namespace engine {

class SceneObject;

class LoadContext {
 public:
  explicit LoadContext(std::string source) : source_(std::move(source)) {}
  virtual ~LoadContext() = default;

  const std::string& source() const { return source_; }
  // Throws LoadError "<source>: <path>: <problem>".
  [[noreturn]] void fail(const JsonPath& at, std::string_view problem) const;

  // Slash-separated names from a scene root; fails when nothing is there.
  virtual SceneObject* resolveObject(std::string_view path, const JsonPath& at) = 0;
  virtual SceneObject* resolveTemplate(std::string_view name, const JsonPath& at) = 0;

 private:
  std::string source_;
};

}  // namespace engine
