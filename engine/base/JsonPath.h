#pragma once
// Where we are in a JSON document, for error messages:
// JsonPath::root().key("objects").index(0).key("Speed").str() == "$.objects[0].Speed".
#include <cstddef>
#include <string>
#include <string_view>

namespace engine {

class JsonPath {
 public:
  // A default-constructed path is the root, "$".
  JsonPath() = default;
  static JsonPath root();

  // A member of an object. Keys that are not plain identifiers are written
  // in brackets and quotes: $.templates["Bull 1"].
  JsonPath key(std::string_view name) const;
  // An element of an array: $.objects[3].
  JsonPath index(std::size_t position) const;

  const std::string& str() const { return text_; }

 private:
  explicit JsonPath(std::string text) : text_(std::move(text)) {}

  std::string text_ = "$";
};

}  // namespace engine
