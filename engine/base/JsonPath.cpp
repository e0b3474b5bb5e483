/*
 * Builds paths by value: key() and index() return a new path one step longer and leave their own
 * unchanged, so a parent path can be kept and branched from.
 */
#include "engine/base/JsonPath.h"

namespace engine {
namespace {

// ASCII only; an empty name fails and so ends up quoted in brackets.
bool isIdentifier(std::string_view name) {
  if (name.empty() || (name.front() >= '0' && name.front() <= '9')) return false;
  for (char c : name) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    bool digit = c >= '0' && c <= '9';
    if (!letter && !digit && c != '_') return false;
  }
  return true;
}

}  // namespace

JsonPath JsonPath::root() { return JsonPath(); }

JsonPath JsonPath::key(std::string_view name) const {
  std::string text = text_;
  if (isIdentifier(name)) {
    text += '.';
    text += name;
    return JsonPath(std::move(text));
  }
  text += "[\"";
  for (char c : name) {
    // Escaped so that a quote inside the key cannot be read as its end: a"b gives ["a\"b"].
    if (c == '"' || c == '\\') text += '\\';
    text += c;
  }
  text += "\"]";
  return JsonPath(std::move(text));
}

JsonPath JsonPath::index(std::size_t position) const { return JsonPath(text_ + "[" + std::to_string(position) + "]"); }

}  // namespace engine
