/*
 * Keeps attributes per field in one function-local map and answers lookups from it. Both apply
 * overloads create or extend the entry under a joined type-and-field key, so a field can carry a
 * heading and the read-only flag together, set in either order.
 */
#include "kit/core/Zuro_Editor.h"

#include <map>
#include <optional>
#include <utility>

namespace Velk::ZURO_KIT {

namespace {

struct FieldAttributes {
  std::optional<BigHeaderAttribute> header;
  bool readOnly = false;
};

std::string keyOf(std::string_view typeName, std::string_view fieldName) {
  std::string key(typeName);
  key += '.';
  key += fieldName;
  return key;
}

// Filled while component types describe themselves at start-up, so it is made on first use.
std::map<std::string, FieldAttributes>& table() {
  static std::map<std::string, FieldAttributes> attributes;
  return attributes;
}

// Looks up without inserting, so asking about an unknown field leaves the table unchanged.
// std::map keeps its nodes in place, so the returned pointer survives later insertions.
const FieldAttributes* find(std::string_view typeName, std::string_view fieldName) {
  const auto found = table().find(keyOf(typeName, fieldName));
  return found == table().end() ? nullptr : &found->second;
}

}  // namespace

void Zuro_Editor::apply(std::string_view typeName, std::string_view fieldName, BigHeaderAttribute header) {
  // A second header for the same field replaces the first.
  table()[keyOf(typeName, fieldName)].header = std::move(header);
}

void Zuro_Editor::apply(std::string_view typeName, std::string_view fieldName, ReadOnlyAttribute) {
  table()[keyOf(typeName, fieldName)].readOnly = true;
}

const BigHeaderAttribute* Zuro_Editor::bigHeader(std::string_view typeName, std::string_view fieldName) {
  const FieldAttributes* attributes = find(typeName, fieldName);
  return attributes && attributes->header ? &*attributes->header : nullptr;
}

bool Zuro_Editor::isReadOnly(std::string_view typeName, std::string_view fieldName) {
  const FieldAttributes* attributes = find(typeName, fieldName);
  return attributes && attributes->readOnly;
}

}  // namespace Velk::ZURO_KIT
