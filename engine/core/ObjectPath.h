#pragma once
// The path rule of objects: names from a scene root, separated by '/'. Of the
// siblings that share a name (counted in child order), the first is written by
// its plain name and the k-th, from k = 2, as "Name[k]": "Bulls/Bull[2]/Horn".
// The dump, references, input-script lines and Scene::findByPath all use it.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class SceneObject;

using Siblings = std::vector<std::unique_ptr<SceneObject>>;

// The object's step in a path among its siblings: "Bull" or "Bull[2]". An
// object that is not among them (a template's root) is its plain name.
std::string pathStep(const SceneObject& object, const Siblings& siblings);

// The object a path names, its first step taken among `first`; nullptr if none.
// A step "Name[k]" is the k-th sibling named "Name"; when there are fewer, the
// step is taken as a whole name (an object may be named "Bull[2]" itself).
SceneObject* followPath(const Siblings& first, std::string_view path);

}  // namespace engine
