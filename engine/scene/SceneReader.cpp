/*
 * Turns a scene's JSON document into a Scene. load() parses the file and passes it to fromJson(),
 * which runs one Builder: the constructor checks the top level and names the scene, and build()
 * does the rest. While the trees are made, components and instances are queued in fields_ and
 * instances_; the queues are then worked off in that order, and validation of the components comes
 * last. References met in a value come back to the Builder, where within_ says which template to
 * search first. fail() does not return, so a half-built scene never reaches the caller.
 */
#include "engine/scene/SceneReader.h"

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/core/Component.h"
#include "engine/scene/TreeCopy.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/scene/BuildList.h"
#include "engine/reflect/LoadContext.h"
#include "engine/base/JsonDocument.h"
#include "engine/base/LoadError.h"

namespace engine {

using nlohmann::json;

namespace {

// `rest` is the path below the root, without the root's own name. Null if nothing is found there.
SceneObject* findUnder(const SceneObject& root, std::string_view rest) {
  Transform* t = root.transform().find(rest);
  return t ? &t->sceneObject() : nullptr;
}

}  // namespace

// Builds one scene in two passes: structure first (objects, components,
// instance copies), then authored values, so that references may point
// anywhere in the file.
class SceneReader::Builder : public LoadContext {
 public:
  // The document is kept by reference and the queues point into it, so it must outlive the
  // Builder. `source` has been moved into the base class, which is why the body asks
  // this->source().
  Builder(const json& doc, std::string source, int buildIndex) : LoadContext(std::move(source)), doc_(doc) {
    const JsonPath root;
    if (!doc.is_object()) fail(root, "expected a scene object { \"name\": ..., \"objects\": [...] }");
    for (const auto& [key, unused] : doc.items())
      if (key != "name" && key != "templates" && key != "objects")
        fail(root.key(key), "unknown scene field \"" + key + "\" (expected name, templates, objects)");
    // The file name serves as the scene's name unless the document gives one.
    std::string name = BuildList::sceneNameOf(this->source());
    if (doc.contains("name")) {
      if (!doc["name"].is_string()) fail(root.key("name"), "expected a text");
      name = doc["name"].get<std::string>();
    }
    scene_ = std::make_unique<Scene>(name, buildIndex, this->source());
  }

  // For one call only, since it hands scene_ away at the end.
  std::unique_ptr<Scene> build() {
    const JsonPath root;
    if (doc_.contains("templates")) {
      const json& templates = doc_["templates"];
      if (!templates.is_object()) fail(root.key("templates"), "expected an object of named templates");
      // A template may be built already when its turn comes, because an earlier one holds an
      // instance of it; buildTemplate() then returns the finished one.
      for (const auto& [name, unused] : templates.items()) buildTemplate(name, root.key("templates").key(name));
    }
    if (doc_.contains("objects")) {
      const json& objects = doc_["objects"];
      if (!objects.is_array()) fail(root.key("objects"), "expected a list of objects");
      for (std::size_t i = 0; i < objects.size(); ++i)
        scene_->addRoot(buildObject(objects[i], root.key("objects").index(i)));
    }
    // Authored values of the components declared in the file.
    for (PendingFields& p : fields_) {
      // Set anew for each component, since the queue mixes components of templates with those of
      // the scene's own objects.
      within_ = p.templateRoot;
      readFields(*p.component, *p.authored, p.path);
    }
    // Instances copy their template's values (inner instances first), then take their overrides.
    for (PendingInstance& i : instances_) {
      within_ = i.templateRoot;
      i.copy.copyValues();
      i.copy = TreeCopy{};  // its map is done with: freed now, not with the whole load
      // Overrides come after the copied values, which would otherwise overwrite them.
      if (i.authored->contains("overrides")) applyOverrides(*i.object, (*i.authored)["overrides"], i.path.key("overrides"));
    }
    within_ = nullptr;
    // Runs once all values and overrides are in, over declared components and instance copies
    // alike. Limits are applied before onValidate(), so a component's own check sees the limited
    // values.
    for (Component* c : allComponents_) {
      holdLowerLimits(*c);
      c->onValidate();
    }
    return std::move(scene_);
  }

  // Inside a template, a path that starts with the root's name is tried in that template first:
  // with root "Enemy", the path "Enemy/Gun" looks for "Gun" below the root, and "Enemy" alone is
  // the root itself. If that finds nothing, the path is looked up among the scene's objects.
  SceneObject* resolveObject(std::string_view path, const JsonPath& at) override {
    if (within_) {
      const std::size_t slash = path.find('/');
      if (path.substr(0, slash) == within_->name()) {
        SceneObject* found = slash == std::string_view::npos ? within_ : findUnder(*within_, path.substr(slash + 1));
        if (found) return found;
      }
    }
    if (SceneObject* found = scene_->findByPath(path)) return found;
    fail(at, "no object at path \"" + std::string(path) + "\"");
  }

  // The part before the first slash is the template's key, the rest a path below its root:
  // "Enemy/Gun" is "Gun" in template "Enemy". All templates are built before any value is read, so
  // a key that is not found here is not in the file.
  SceneObject* resolveTemplate(std::string_view name, const JsonPath& at) override {
    const std::size_t slash = name.find('/');
    const auto byKey = templatesByKey_.find(name.substr(0, slash));
    SceneObject* root = byKey == templatesByKey_.end() ? nullptr : byKey->second.root;
    if (!root) fail(at, "no template named \"" + std::string(name.substr(0, slash)) + "\"");
    if (slash == std::string_view::npos) return root;
    if (SceneObject* found = findUnder(*root, name.substr(slash + 1))) return found;
    fail(at, "template \"" + std::string(name.substr(0, slash)) + "\" has no object \"" +
                 std::string(name.substr(slash + 1)) + "\"");
  }

 private:
  // A component whose authored values are still to be read. The component belongs to its object
  // and the JSON to the document, so both pointers stay good until the queue is worked off.
  // templateRoot is null for the scene's own objects.
  struct PendingFields {
    Component* component;
    const json* authored;
    JsonPath path;
    SceneObject* templateRoot;
  };
  struct PendingInstance {
    SceneObject* object;
    const json* authored;
    JsonPath path;
    SceneObject* templateRoot;
    TreeCopy copy;  // its root is handed on; the rest waits for the template's values
  };

  // A template's root, the objects of its tree and how many templates deep it nests (1: no instances).
  struct BuiltTemplate {
    SceneObject* root;
    std::size_t objects;
    int depth;
  };

  // Builds a template on first use and returns the stored result from then on. The reference stays
  // valid while more templates are added, since a std::map does not move its elements.
  const BuiltTemplate& buildTemplate(const std::string& name, const JsonPath& at) {
    if (auto done = templatesByKey_.find(name); done != templatesByKey_.end()) return done->second;
    // building_ holds the chain of unfinished templates. If A holds B and B holds A, the chain is
    // A, B when A is asked for again, and the load fails here instead of recursing without end.
    if (std::find(building_.begin(), building_.end(), name) != building_.end())
      fail(at, "template \"" + name + "\" contains an instance of itself");
    // Stops the recursion itself: with 32 templates under way, a 33rd is refused before it is
    // begun.
    if (building_.size() >= static_cast<std::size_t>(SceneReader::kMaxInstanceDepth)) failTooDeep(at);
    building_.push_back(name);
    // One level for the template alone; buildInstance() raises it for the instances found inside.
    buildingDepth_.push_back(1);
    const json& templates = doc_["templates"];
    const JsonPath path = JsonPath().key("templates").key(name);
    // buildObject() points currentTemplate_ at the new root. Without putting the old value back,
    // what follows in an outer template would be queued with the inner template's root and look up
    // its references there.
    SceneObject* savedRoot = currentTemplate_;
    std::unique_ptr<SceneObject> root = buildObject(templates[name], path, name);
    currentTemplate_ = savedRoot;
    SceneObject& ref = scene_->addTemplate(std::move(root));
    // Taken while the depth entry is still on the stack, so it must come before the two pops.
    const BuiltTemplate built{&ref, ref.treeSize(), buildingDepth_.back()};
    building_.pop_back();
    buildingDepth_.pop_back();
    return templatesByKey_.emplace(name, built).first->second;
  }

  [[noreturn]] void failTooDeep(const JsonPath& at) const {
    fail(at, "templates nested through instances more than " + std::to_string(SceneReader::kMaxInstanceDepth) +
                 " levels deep (the limit)");
  }

  // Every object a load makes counts, the copies that instances make included.
  void countObjects(std::size_t count, const JsonPath& at) {
    // Written as a subtraction, which cannot wrap because objectsBuilt_ never passes the limit.
    // With 99990 objects built, a copy of 20 is refused, as 20 > 10.
    if (count > SceneReader::kMaxObjects - objectsBuilt_)
      fail(at, "the scene holds more than " + std::to_string(SceneReader::kMaxObjects) +
                   " objects with its templates and their copies (the limit per load)");
    objectsBuilt_ += count;
  }

  // One object (or instance) and its subtree; `templateName` is set for a template's root.
  std::unique_ptr<SceneObject> buildObject(const json& authored, const JsonPath& path, const std::string& templateName = "") {
    if (!authored.is_object()) fail(path, "expected an object { \"name\": ..., \"components\": [...] }");
    // Comes before the key check, since an instance allows other keys than a plain object.
    if (authored.contains("instance")) return buildInstance(authored, path);
    static const std::set<std::string> keys = {"name", "tag", "layer", "active", "position", "rotation",
                                               "scale", "components", "children"};
    for (const auto& [key, unused] : authored.items())
      if (!keys.count(key)) fail(path.key(key), "unknown object field \"" + key + "\"");
    countObjects(1, path);
    // A template's root is first named by its key, other objects "New Object"; a "name" field
    // replaces either in readPlacement().
    std::unique_ptr<SceneObject> object = SceneObject::makeDetached(templateName.empty() ? "New Object" : templateName);
    // Must be set before components are queued, because each queued entry takes the current value
    // with it.
    if (!templateName.empty()) currentTemplate_ = object.get();
    readPlacement(*object, authored, path);
    if (authored.contains("components")) {
      const json& components = authored["components"];
      if (!components.is_array()) fail(path.key("components"), "expected a list of components");
      for (std::size_t i = 0; i < components.size(); ++i) {
        const json& c = components[i];
        const JsonPath at = path.key("components").index(i);
        if (!c.is_object() || !c.contains("type") || !c["type"].is_string())
          fail(at, "expected a component { \"type\": \"Name\", ... }");
        const TypeInfo* type = TypeRegistry::find(c["type"].get<std::string>());
        if (!type) fail(at.key("type"), "unknown component type " + c["type"].dump());
        // A type without a create function is registered but cannot be instantiated.
        if (!type->create) fail(at.key("type"), type->name + " is abstract and cannot be added");
        Component& component = addComponentOfType(*object, *type);
        allComponents_.push_back(&component);
        fields_.push_back({&component, &c, at, currentTemplate_});
      }
    }
    if (authored.contains("children")) {
      const json& children = authored["children"];
      if (!children.is_array()) fail(path.key("children"), "expected a list of objects");
      // Children are built without a template name, so they leave currentTemplate_ as it is and
      // belong to the same template as their parent.
      for (std::size_t i = 0; i < children.size(); ++i)
        object->adoptChild(buildObject(children[i], path.key("children").index(i)));
    }
    return object;
  }

  std::unique_ptr<SceneObject> buildInstance(const json& authored, const JsonPath& path) {
    // "components" and "children" are not allowed here: an instance has the structure of its
    // template and differs only in placement and overrides.
    static const std::set<std::string> keys = {"instance", "name", "tag", "layer", "active",
                                               "position", "rotation", "scale", "overrides"};
    for (const auto& [key, unused] : authored.items())
      if (!keys.count(key)) fail(path.key(key), "unknown instance field \"" + key + "\"");
    if (!authored["instance"].is_string()) fail(path.key("instance"), "expected a template name");
    const std::string name = authored["instance"].get<std::string>();
    // buildTemplate() indexes the const document by this name, which is only valid for a key that
    // exists.
    if (!doc_.contains("templates") || !doc_["templates"].contains(name))
      fail(path.key("instance"), "no template named \"" + name + "\"");
    const BuiltTemplate& source = buildTemplate(name, path.key("instance"));
    // Only inside a template; an instance among the scene's objects adds no level. A source of
    // depth 3 makes the enclosing template at least 4 deep, and one of depth 32 is refused. The
    // check in buildTemplate() cannot see this, because a finished template is returned before the
    // chain is measured.
    if (!buildingDepth_.empty()) {
      if (source.depth >= SceneReader::kMaxInstanceDepth) failTooDeep(path.key("instance"));
      buildingDepth_.back() = std::max(buildingDepth_.back(), source.depth + 1);
    }
    // Counted before the copy is made, so an instance over the limit costs no memory.
    countObjects(source.objects, path);

    // Copies the structure only, as the template's own values may not have been read yet. The root
    // moves on to the caller, while the map and the component pairs wait in the queue for
    // copyValues().
    PendingInstance pending{nullptr, &authored, path, currentTemplate_, TreeCopy::of(*source.root)};
    std::unique_ptr<SceneObject> object = std::move(pending.copy.root);
    // The copies are validated like declared components, but do not go into fields_, since their
    // values come from the template.
    for (const auto& [from, to] : pending.copy.components) allComponents_.push_back(to);
    readPlacement(*object, authored, path);
    // The raw pointer stays right when ownership passes to the parent or the scene, because the
    // object itself does not move.
    pending.object = object.get();
    instances_.push_back(std::move(pending));
    return object;
  }

  // A field that is absent leaves the object as it is. That is how an instance keeps its
  // template's tag, layer or position when it gives none.
  void readPlacement(SceneObject& o, const json& authored, const JsonPath& path) {
    if (authored.contains("name")) {
      if (!authored["name"].is_string()) fail(path.key("name"), "expected a text");
      std::string name = authored["name"].get<std::string>();
      // '/' separates the names in object paths, so a name containing it could not be reached by
      // path.
      if (name.find('/') != std::string::npos) fail(path.key("name"), "object names cannot contain '/'");
      o.setName(std::move(name));
    }
    if (authored.contains("tag")) {
      if (!authored["tag"].is_string()) fail(path.key("tag"), "expected a text");
      o.setTag(authored["tag"].get<std::string>());
    }
    if (authored.contains("layer")) {
      const json& l = authored["layer"];
      // Tested as a 64-bit number, before the narrowing to int could bring a large value into
      // range.
      if (!l.is_number_integer() || l.get<std::int64_t>() < 0 || l.get<std::int64_t>() > 31)
        fail(path.key("layer"), "expected a layer number 0 to 31, found " + l.dump());
      o.setLayer(l.get<int>());
    }
    if (authored.contains("active")) {
      if (!authored["active"].is_boolean()) fail(path.key("active"), "expected true or false");
      o.setActive(authored["active"].get<bool>());
    }
    if (authored.contains("position")) {
      Vector3 p;
      typeDesc<Vector3>().read(&p, authored["position"], *this, path.key("position"));
      o.transform().setLocalPosition(p);
    }
    if (authored.contains("rotation")) {
      Quaternion q;
      typeDesc<Quaternion>().read(&q, authored["rotation"], *this, path.key("rotation"));
      o.transform().setLocalRotation(q);
    }
    if (authored.contains("scale")) {
      Vector3 s;
      typeDesc<Vector3>().read(&s, authored["scale"], *this, path.key("scale"));
      o.transform().setLocalScale(s);
    }
  }

  // Serves authored components and overrides alike. Keys that are absent keep the value the
  // component already has: its default, or the one copied from the template.
  void readFields(Component& c, const json& authored, const JsonPath& path) {
    const TypeInfo& type = c.typeInfo();
    for (const auto& [key, value] : authored.items()) {
      if (key == "type") continue;
      // "enabled" is part of every component and not one of the type's described fields, so it is
      // handled before the field lookup.
      if (key == "enabled") {
        if (!value.is_boolean()) fail(path.key(key), "expected true or false");
        c.setEnabled(value.get<bool>());
        continue;
      }
      const FieldInfo* field = type.findField(key);
      if (!field && type.findRuntimeField(key))
        fail(path.key(key), type.name + "'s \"" + key + "\" is a run-time value (read-only): scene files cannot set it");
      if (!field) fail(path.key(key), type.name + " has no field \"" + key + "\"");
      // The field's type description writes straight into the component. It gets this Builder as
      // its context, so references are resolved under the within_ set by build().
      field->type->read(field->in(c), value, *this, path.key(key));
    }
  }

  // "overrides": { "Type": { field: value }, "Child/Path:Type": { ... } }
  void applyOverrides(SceneObject& instance, const json& overrides, const JsonPath& path) {
    if (!overrides.is_object()) fail(path, "expected { \"ComponentType\": { \"Field\": value } }");
    for (const auto& [key, values] : overrides.items()) {
      const JsonPath at = path.key(key);
      // Splits at the last colon: "Arm/Hand:Light" is the component "Light" on the object
      // "Arm/Hand" below the instance. A key without a colon means a component on the instance's
      // root.
      const std::size_t colon = key.rfind(':');
      SceneObject* target = &instance;
      std::string typeName = key;
      if (colon != std::string::npos) {
        target = findUnder(instance, std::string_view(key).substr(0, colon));
        if (!target) fail(at, "the instance has no object \"" + key.substr(0, colon) + "\"");
        typeName = key.substr(colon + 1);
      }
      const TypeInfo* type = TypeRegistry::find(typeName);
      if (!type) fail(at, "unknown component type \"" + typeName + "\"");
      Component* c = componentOfType(*target, *type);
      if (!c) fail(at, "object \"" + target->name() + "\" has no " + type->name);
      json authored = values;
      if (!authored.is_object()) fail(at, "expected { \"Field\": value }");
      readFields(*c, authored, at);
    }
  }

  const json& doc_;
  std::unique_ptr<Scene> scene_;
  std::vector<PendingFields> fields_;
  std::vector<PendingInstance> instances_;
  // Declared components and instance copies, in the order they were made; build() validates them
  // in this order.
  std::vector<Component*> allComponents_;
  // The templates being built, outermost first, and how deep each nests so far.
  std::vector<std::string> building_;
  std::vector<int> buildingDepth_;
  std::size_t objectsBuilt_ = 0;
  // By their key in "templates", which instances and template references use (the "name" may differ).
  std::map<std::string, BuiltTemplate, std::less<>> templatesByKey_;
  // currentTemplate_ is used while the trees are built and recorded in the queues; within_ takes
  // the recorded value while values are read.
  SceneObject* currentTemplate_ = nullptr;
  SceneObject* within_ = nullptr;
};

std::unique_ptr<Scene> SceneReader::load(const std::string& path, int buildIndex) {
  const json doc = readJsonFile(path);
  return fromJson(doc, path, buildIndex);
}

std::unique_ptr<Scene> SceneReader::fromJson(const json& document, const std::string& source, int buildIndex) {
  Builder builder(document, source, buildIndex);
  return builder.build();
}

}  // namespace engine
