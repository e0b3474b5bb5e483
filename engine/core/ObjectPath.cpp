/*
 * Turns an object's place among its siblings into a path step and follows such steps back to an
 * object. Both directions count namesakes in list order, so adding or removing an earlier namesake
 * changes which object a numbered step means.
 */
#include "engine/core/ObjectPath.h"

#include "engine/core/SceneObject.h"

namespace engine {

namespace {

// "Name[k]" with k a number from 2 without leading zeros, as pathStep writes it.
bool splitOrdinal(std::string_view step, std::string_view& name, std::size_t& ordinal) {
  // The shortest numbered step has four characters, as in "A[2]".
  if (step.size() < 4 || step.back() != ']') return false;
  const std::size_t open = step.rfind('[');
  if (open == std::string_view::npos || open == 0) return false;
  const std::string_view digits = step.substr(open + 1, step.size() - open - 2);
  // Nine digits at most keep the number from overflowing.
  if (digits.empty() || digits.size() > 9 || digits.front() == '0') return false;
  std::size_t k = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    k = k * 10 + static_cast<std::size_t>(c - '0');
  }
  // "Bull[1]" is therefore looked up as a plain name.
  if (k < 2) return false;
  name = step.substr(0, open);
  ordinal = k;
  return true;
}

SceneObject* nthNamed(const Siblings& siblings, std::string_view name, std::size_t ordinal) {
  // The count drops only on a name match: for ordinal 2 the first "Bull" leaves 1, the second
  // reaches 0 and is returned.
  for (const auto& s : siblings)
    if (s->name() == name && --ordinal == 0) return s.get();
  return nullptr;
}

SceneObject* takeStep(const Siblings& siblings, std::string_view step) {
  std::string_view name;
  std::size_t ordinal = 0;
  if (splitOrdinal(step, name, ordinal))
    if (SceneObject* found = nthNamed(siblings, name, ordinal)) return found;
  return nthNamed(siblings, step, 1);
}

}  // namespace

std::string pathStep(const SceneObject& object, const Siblings& siblings) {
  std::size_t earlier = 0;
  for (const auto& s : siblings) {
    // With two namesakes before it, a "Bull" is written as "Bull[3]".
    if (s.get() == &object) return earlier == 0 ? object.name() : object.name() + "[" + std::to_string(earlier + 1) + "]";
    if (s->name() == object.name()) ++earlier;
  }
  return object.name();
}

SceneObject* followPath(const Siblings& first, std::string_view path) {
  const Siblings* siblings = &first;
  SceneObject* at = nullptr;
  while (true) {
    const std::size_t slash = path.find('/');
    // Without a slash, substr takes the whole remaining path.
    at = takeStep(*siblings, path.substr(0, slash));
    if (!at || slash == std::string_view::npos) return at;
    siblings = &at->children();
    path = path.substr(slash + 1);
  }
}

}  // namespace engine
