#pragma once
// The component reference: component types with their authored fields
// (scene-file name, type, default value, attributes), operations and events,
// read from the type descriptions. Defaults are the fields of a default-made
// component. `zuro describe` prints it; docs/COMPONENTS.md is its markdown form.
#include <span>
#include <string>

namespace engine {

struct TypeInfo;

enum class ReferenceFormat { Text, Markdown };

std::string componentReference(std::span<const TypeInfo* const> types, ReferenceFormat format);

}  // namespace engine
