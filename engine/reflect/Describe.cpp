/*
 * Converts reflected values to and from JSON and copies them between objects when cloning. Records
 * are handled field by field through each field's TypeDesc, and the two descriptors at the end
 * plug object and transform references into that same scheme. Event listeners are resolved while
 * they are read, from target object to component to operation, and their arguments are checked
 * against that operation. Bad input goes to LoadContext::fail(), which throws, so the code after a
 * check may rely on it having passed. Copying passes references through a CloneMap.
 */
#include "engine/reflect/Describe.h"

#include <charconv>

namespace engine {

using nlohmann::json;

// Keeps what follows the last colon, so "engine::Transform" gives "Transform" and a name without a
// colon comes back whole. The result is a view into the argument and must not outlive its text.
std::string_view shortTypeName(std::string_view qualified) {
  const std::size_t colon = qualified.rfind(':');
  return colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
}

namespace detail {

// Values follow the order of the names, starting at 0, so reordering the list or inserting a name
// changes the numbers that readEnum() and parseEnum() accept.
std::vector<EnumEntry> numberedEntries(std::initializer_list<std::string_view> names) {
  std::vector<EnumEntry> entries;
  std::int32_t value = 0;
  for (std::string_view n : names) entries.push_back({n, value++});
  return entries;
}

namespace {
std::string enumChoices(std::span<const EnumEntry> entries) {
  std::string s;
  for (std::size_t i = 0; i < entries.size(); ++i) s += (i ? ", \"" : "\"") + std::string(entries[i].name) + "\"";
  return s;
}
}  // namespace

// Takes an entry's exact name or its integer value; a number such as 1.0 is not an integer in JSON
// and is refused. On failure `out` keeps its old value.
void readEnum(std::int32_t& out, std::span<const EnumEntry> entries, const json& j, LoadContext& c, const JsonPath& p) {
  if (j.is_string()) {
    for (const EnumEntry& e : entries)
      if (e.name == j.get<std::string>()) {
        out = e.value;
        return;
      }
  } else if (j.is_number_integer()) {
    // Compared as 64 bits so that a large number cannot wrap onto an entry: 4294967296 would
    // become 0 in 32 bits.
    for (const EnumEntry& e : entries)
      if (e.value == j.get<std::int64_t>()) {
        out = e.value;
        return;
      }
  }
  c.fail(p, "expected one of " + enumChoices(entries) + " (or its number), found " + j.dump());
}

// When several entries share a value, the first one's name is written. A value without an entry is
// written as a bare number.
json writeEnum(std::int32_t value, std::span<const EnumEntry> entries) {
  for (const EnumEntry& e : entries)
    if (e.value == value) return json(std::string(e.name));
  return json(value);
}

// The text counterpart of readEnum(): it reports failure by returning false with `out` untouched,
// and does not throw. Names are tried before numbers.
bool parseEnum(std::string_view text, std::span<const EnumEntry> entries, std::int32_t& out) {
  for (const EnumEntry& e : entries)
    if (e.name == text) {
      out = e.value;
      return true;
    }
  std::int32_t number = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), number);
  // The whole text has to be the number: for "2x" from_chars stops at the x, so `end` falls short
  // and the text is refused. Empty text fails through `ec`.
  if (ec != std::errc() || end != text.data() + text.size()) return false;
  for (const EnumEntry& e : entries)
    if (e.value == number) {
      out = number;
      return true;
    }
  return false;
}

// Null is a valid value meaning no object. The size check refuses extra keys, and contains() has
// to come before [], because indexing a const json with a missing key is undefined.
SceneObject* readObjectRef(const json& j, LoadContext& c, const JsonPath& p) {
  if (j.is_null()) return nullptr;
  if (j.is_object() && j.size() == 1 && j.contains("ref") && j["ref"].is_string())
    return c.resolveObject(j["ref"].get<std::string>(), p.key("ref"));
  if (j.is_object() && j.size() == 1 && j.contains("template") && j["template"].is_string())
    return c.resolveTemplate(j["template"].get<std::string>(), p.key("template"));
  c.fail(p, "expected { \"ref\": \"Path/To/Object\" }, { \"template\": \"Name\" } or null, found " + j.dump());
}

// Writes the forms readObjectRef() accepts, choosing the key by whether the object is a template.
json writeObjectRef(const SceneObject* o) {
  if (!o) return json(nullptr);
  if (o->isTemplate()) return json{{"template", o->path()}};
  return json{{"ref", o->path()}};
}

// `pick` chooses the component on the resolved object. It gets the type named by "component", or
// null when the file leaves that out, and returns null when nothing fits, which fails the load.
Component* readComponentRef(const json& j, LoadContext& c, const JsonPath& p, const char* wanted,
                            Component* (*pick)(SceneObject&, const TypeInfo*)) {
  if (j.is_null()) return nullptr;
  // On a scene object ("ref") or on a template object ("template"), as writeComponentRef writes it.
  const bool onTemplate = j.is_object() && j.contains("template");
  const char* const by = onTemplate ? "template" : "ref";
  // Besides the reference itself only "component" may appear. An object with both "ref" and
  // "template" has two keys but no valid "component" beside them, or else three keys, so it is
  // refused either way.
  const bool wellFormed = j.is_object() && j.contains(by) && j[by].is_string() &&
                          (j.size() == 1 || (j.size() == 2 && j.contains("component") && j["component"].is_string()));
  if (!wellFormed)
    c.fail(p, std::string("expected { \"ref\": \"Path/To/Object\", \"component\": \"Type\" } for a ") + wanted +
                  ", or null, found " + j.dump());
  const std::string path = j[by].get<std::string>();
  SceneObject* object = onTemplate ? c.resolveTemplate(path, p.key(by)) : c.resolveObject(path, p.key(by));
  const TypeInfo* named = nullptr;
  if (j.contains("component")) {
    named = TypeRegistry::find(j["component"].get<std::string>());
    if (!named) c.fail(p.key("component"), "unknown component type " + j["component"].dump());
  }
  Component* found = pick(*object, named);
  if (!found)
    c.fail(p, "object \"" + object->path() + "\" has no " +
                  (named ? named->name + " that fits this field" : std::string("component that fits this field")));
  return found;
}

// Adds the component's type name to the object reference, so reading it back looks for that type
// and does not depend on a default choice.
json writeComponentRef(const Component* c) {
  if (!c) return json(nullptr);
  json out = writeObjectRef(&c->sceneObject());
  out["component"] = c->typeInfo().name;
  return out;
}

namespace {

// A constant argument of an event listener, read as the parameter's kind.
Value readArgument(const TypeDesc& type, const json& j, LoadContext& c, const JsonPath& p) {
  // `sample` only carries the type. type.read() writes through an untyped pointer, so `tmp` has to
  // be exactly the type that the descriptor expects for its valueKind.
  auto as = [&](auto sample) {
    decltype(sample) tmp{};
    type.read(&tmp, j, c, p);
    return Value(tmp);
  };
  switch (type.valueKind) {
    case ValueKind::Bool: return as(bool{});
    case ValueKind::Int: return as(std::int32_t{});
    case ValueKind::Float: return as(float{});
    case ValueKind::String: return as(std::string{});
    case ValueKind::Vector2: return as(Vector2{});
    case ValueKind::Vector3: return as(Vector3{});
    case ValueKind::Quaternion: return as(Quaternion{});
    case ValueKind::Color: return as(Color{});
    case ValueKind::Object:
    case ValueKind::Component: {
      // The "component" key decides which reference is made, whichever of the two kinds the
      // parameter declares. Without it, null included, the result is an object reference.
      if (j.is_object() && j.contains("component")) {
        auto pickNamed = [](SceneObject& o, const TypeInfo* named) { return named ? o.getComponent(*named) : nullptr; };
        return Value(Ref<Component>(readComponentRef(j, c, p, "component", pickNamed)));
      }
      return Value(Ref<SceneObject>(readObjectRef(j, c, p)));
    }
    case ValueKind::None: break;
  }
  c.fail(p, "a parameter of type " + type.name + " cannot be given in a scene file");
}

// A constant given without a parameter type to read it as (an operation that takes any values).
Value readAnyArgument(const json& j, LoadContext& c, const JsonPath& p) {
  if (j.is_boolean()) return Value(j.get<bool>());
  // Tested before is_number(), which is true for integers too: 3 becomes an integer value and 3.0
  // a float.
  if (j.is_number_integer()) return Value(static_cast<std::int32_t>(j.get<std::int64_t>()));
  if (j.is_number()) return Value(j.get<float>());
  if (j.is_string()) return Value(j.get<std::string>());
  if (j.is_array() && (j.size() == 2 || j.size() == 3) && std::all_of(j.begin(), j.end(), [](const json& e) { return e.is_number(); }))
    return j.size() == 2 ? Value(Vector2(j[0].get<float>(), j[1].get<float>()))
                         : Value(Vector3(j[0].get<float>(), j[1].get<float>(), j[2].get<float>()));
  // Only plain object references are possible here; readObjectRef() refuses a value that also has
  // a "component" key.
  if (j.is_object() || j.is_null()) return Value(Ref<SceneObject>(readObjectRef(j, c, p)));
  c.fail(p, "expected a flag, number, text, [x, y], [x, y, z] or object reference, found " + j.dump());
}

std::string kindList(std::span<const ValueKind> kinds) {
  std::string s = "(";
  for (std::size_t i = 0; i < kinds.size(); ++i) s += (i ? ", " : "") + std::string(valueKindName(kinds[i]));
  return s + ")";
}

}  // namespace

// Each listener is resolved and checked in full before it is added, so an added call has a
// component and an operation that exist.
void readEvent(EventBase& event, const json& j, LoadContext& c, const JsonPath& p) {
  if (!j.is_array()) c.fail(p, "expected a list of listeners [ { \"target\": ..., \"op\": \"Type.Operation\" } ]");
  // The list read is the list: an instance's override replaces its template's listeners.
  event.removePersistentCalls();
  for (std::size_t i = 0; i < j.size(); ++i) {
    const json& l = j[i];
    const JsonPath at = p.index(i);
    if (!l.is_object() || !l.contains("target") || !l["target"].is_string() || !l.contains("op") || !l["op"].is_string())
      c.fail(at, "expected { \"target\": \"Path/To/Object\", \"op\": \"Type.Operation\" }, found " + l.dump());
    // Unknown keys fail the load, so a misspelt "args" cannot silently turn a constant call into
    // one that takes the event's own arguments.
    for (const auto& [key, unused] : l.items())
      if (key != "target" && key != "op" && key != "args") c.fail(at.key(key), "unknown listener field \"" + key + "\"");
    SceneObject* target = c.resolveObject(l["target"].get<std::string>(), at.key("target"));
    const std::string opText = l["op"].get<std::string>();
    // Splits at the first dot: "Door.open" gives type "Door" and operation "open". Any later dot
    // stays in the operation name.
    const std::size_t dot = opText.find('.');
    if (dot == std::string::npos) c.fail(at.key("op"), "expected \"Type.Operation\", found \"" + opText + "\"");
    const TypeInfo* type = TypeRegistry::find(std::string_view(opText).substr(0, dot));
    if (!type) c.fail(at.key("op"), "unknown component type \"" + opText.substr(0, dot) + "\"");
    Component* component = target->getComponent(*type);
    if (!component) c.fail(at.key("target"), "object \"" + target->path() + "\" has no " + type->name);
    const OpInfo* op = type->findOp(std::string_view(opText).substr(dot + 1));
    if (!op) c.fail(at.key("op"), type->name + " has no operation \"" + opText.substr(dot + 1) + "\"");

    EventBase::PersistentCall call;
    call.target = Ref<Component>(component);
    call.op = op;
    if (l.contains("args")) {
      const json& args = l["args"];
      if (!args.is_array()) c.fail(at.key("args"), "expected a list of constant arguments");
      // An operation that takes any values accepts up to three constants; any other needs exactly
      // one per parameter. An empty list still counts as constant arguments, so it suits an
      // operation without parameters.
      if (op->acceptsAnyValues ? args.size() > 3 : args.size() != op->params.size())
        c.fail(at.key("args"), "operation " + op->signature() + " does not take " + std::to_string(args.size()) +
                                   " argument(s)");
      for (std::size_t a = 0; a < args.size(); ++a)
        call.arguments.push_back(op->acceptsAnyValues ? readAnyArgument(args[a], c, at.key("args").index(a))
                                                      : readArgument(*op->params[a], args[a], c, at.key("args").index(a)));
      call.constantArguments = true;
    } else if (!op->fits(event.argumentKinds())) {
      c.fail(at.key("op"), "operation " + op->signature() + " does not fit this event list's arguments " +
                               kindList(event.argumentKinds()));
    }
    event.addPersistentCall(std::move(call));
  }
}

// A target that no longer exists is written as null with "?" for its type, so a dangling listener
// can still be written out. "args" appears only for constant calls, matching the distinction
// readEvent() makes.
json writeEvent(const EventBase& event) {
  json out = json::array();
  for (const EventBase::PersistentCall& call : event.persistentCalls()) {
    json l;
    Component* target = call.target.get();
    l["target"] = target ? json(target->sceneObject().path()) : json(nullptr);
    l["op"] = (target ? target->typeInfo().name : std::string("?")) + "." + (call.op ? call.op->name : "?");
    if (call.constantArguments) {
      json args = json::array();
      for (const Value& v : call.arguments) args.push_back(formatValue(v));
      l["args"] = args;
    }
    out.push_back(l);
  }
  return out;
}

// Starts from a plain copy of each call, then sends the target and any object or component among
// the arguments through the map; the operation and other arguments stay as they were. Calls are
// added without clearing the destination first, unlike in readEvent().
void copyEvent(EventBase& destination, const EventBase& source, const CloneMap& map) {
  for (const EventBase::PersistentCall& call : source.persistentCalls()) {
    EventBase::PersistentCall copy = call;
    copy.target = Ref<Component>(map.remap(call.target.get()));
    for (Value& v : copy.arguments) {
      if (auto* o = std::get_if<Ref<SceneObject>>(&v)) *o = Ref<SceneObject>(map.remap(o->get()));
      if (auto* k = std::get_if<Ref<Component>>(&v)) *k = Ref<Component>(map.remap(k->get()));
    }
    destination.addPersistentCall(std::move(copy));
  }
}

// Only the keys present are read, so a field the file leaves out keeps the value it already has in
// the record. An unknown key fails the load.
void readRecord(void* record, const std::vector<FieldInfo>& fields, const char* typeName, const json& j,
                LoadContext& c, const JsonPath& p) {
  if (!j.is_object()) c.fail(p, std::string("expected an object for a ") + typeName + ", found " + j.dump());
  for (const auto& [key, value] : j.items()) {
    const FieldInfo* field = nullptr;
    for (const FieldInfo& f : fields)
      if (f.name == key) field = &f;
    if (!field) c.fail(p.key(key), "unknown field \"" + key + "\"");
    field->type->read(field->access(record), value, c, p.key(key));
  }
}

// Starts from json::object() so that a record without fields is written as {} and not as null. The
// const_cast is there because access() takes a mutable pointer; the result is only handed to
// write().
json writeRecord(const void* record, const std::vector<FieldInfo>& fields) {
  json out = json::object();
  for (const FieldInfo& f : fields) out[f.name] = f.type->write(f.access(const_cast<void*>(record)));
  return out;
}

// Both records must be of the type that `fields` describes, since access() works on untyped
// pointers.
void copyRecord(void* destination, const void* source, const std::vector<FieldInfo>& fields, const CloneMap& map) {
  for (const FieldInfo& f : fields) f.type->copy(f.access(destination), f.access(const_cast<void*>(source)), map);
}

}  // namespace detail

// The descriptor is built once, on the first call, and the returned reference stays valid from
// then on. Its functions cast the field pointer unchecked, so it must point to a Ref<SceneObject>.
const TypeDesc& TypeDescOf<Ref<SceneObject>>::get() {
  static const TypeDesc d = [] {
    TypeDesc t;
    t.name = "reference to an object";
    t.valueKind = ValueKind::Object;
    t.read = [](void* f, const json& j, LoadContext& c, const JsonPath& p) {
      *static_cast<Ref<SceneObject>*>(f) = Ref<SceneObject>(detail::readObjectRef(j, c, p));
    };
    t.write = [](const void* f) { return detail::writeObjectRef(static_cast<const Ref<SceneObject>*>(f)->get()); };
    t.copy = [](void* d, const void* s, const CloneMap& m) {
      *static_cast<Ref<SceneObject>*>(d) = Ref<SceneObject>(m.remap(static_cast<const Ref<SceneObject>*>(s)->get()));
    };
    t.toValue = [](const void* f) { return Value(*static_cast<const Ref<SceneObject>*>(f)); };
    return t;
  }();
  return d;
}

// A transform is stored in files as a reference to its object, so the format is the same as for an
// object field.
const TypeDesc& TypeDescOf<Ref<Transform>>::get() {
  static const TypeDesc d = [] {
    TypeDesc t;
    t.name = "reference to a transform";
    t.valueKind = ValueKind::Object;
    t.read = [](void* f, const json& j, LoadContext& c, const JsonPath& p) {
      // A null object has to be caught before asking for its transform; it gives an empty
      // reference.
      SceneObject* o = detail::readObjectRef(j, c, p);
      *static_cast<Ref<Transform>*>(f) = Ref<Transform>(o ? &o->transform() : nullptr);
    };
    t.write = [](const void* f) {
      Transform* tr = static_cast<const Ref<Transform>*>(f)->get();
      return detail::writeObjectRef(tr ? &tr->sceneObject() : nullptr);
    };
    t.copy = [](void* d, const void* s, const CloneMap& m) {
      *static_cast<Ref<Transform>*>(d) = Ref<Transform>(m.remap(static_cast<const Ref<Transform>*>(s)->get()));
    };
    // Yields the owning object, not the transform, in agreement with valueKind being Object.
    t.toValue = [](const void* f) {
      Transform* tr = static_cast<const Ref<Transform>*>(f)->get();
      return Value(Ref<SceneObject>(tr ? &tr->sceneObject() : nullptr));
    };
    return t;
  }();
  return d;
}

}  // namespace engine
