/*
 * Builds a JSON tree of the engine's state: frame, time and active scene, then each scene with its
 * objects. Field values are produced by the write functions of the type descriptions, so a newly
 * described field appears without a change here.
 */
#include "engine/debug/StateDump.h"

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"
#include "engine/runtime/Engine.h"
#include "engine/reflect/TypeDesc.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

using nlohmann::json;

namespace {

json vector3(Vector3 v) { return typeDesc<Vector3>().write(&v); }

// Appends the object and then its descendants to the same flat array; the hierarchy shows only in
// the paths, and a parent comes before its children.
void dumpObject(const SceneObject& o, json& out) {
  json entry;
  entry["path"] = o.path();
  entry["active"] = o.activeInHierarchy();
  entry["position"] = vector3(o.transform().position());
  entry["eulerAngles"] = vector3(o.transform().eulerAngles());
  entry["scale"] = vector3(o.transform().localScale());
  // Tag and layer are written only when they differ from "Untagged" and 0, so a missing key means
  // the default.
  if (o.tag() != "Untagged") entry["tag"] = o.tag();
  if (o.layer() != 0) entry["layer"] = o.layer();
  json components = json::array();
  for (const auto& c : o.components()) {
    json fields;
    fields["type"] = c->typeInfo().name;
    fields["enabled"] = c->enabled();
    for (const FieldInfo* f : c->typeInfo().allFields()) fields[f->name] = f->type->write(f->in(*c));
    json runtime = json::object();
    // Takes the component itself, since a run-time value has no field address and comes from a
    // getter.
    for (const RuntimeFieldInfo* f : c->typeInfo().allRuntimeFields()) runtime[f->name] = f->write(*c);
    if (!runtime.empty()) fields["runtime"] = std::move(runtime);
    components.push_back(std::move(fields));
  }
  entry["components"] = std::move(components);
  out.push_back(std::move(entry));
  for (const auto& child : o.children()) dumpObject(*child, out);
}

json dumpScene(const Scene& scene) {
  json s;
  s["name"] = scene.name();
  s["buildIndex"] = scene.buildIndex();
  json objects = json::array();
  for (const auto& root : scene.roots()) dumpObject(*root, objects);
  s["objects"] = std::move(objects);
  return s;
}

}  // namespace

json dumpState(Engine& e) {
  json out;
  out["frame"] = e.time().frameCount;
  out["time"] = e.time().time;
  out["activeScene"] = e.activeScene().name();
  json scenes = json::array();
  for (const auto& scene : e.scenes()) scenes.push_back(dumpScene(*scene));
  // The kept scene is listed only when it holds objects.
  if (!e.keptScene().roots().empty()) scenes.push_back(dumpScene(e.keptScene()));
  out["scenes"] = std::move(scenes);
  return out;
}

std::string dumpStateText(Engine& engine) { return dumpState(engine).dump(2) + "\n"; }

}  // namespace engine
