/*
 * Carries out the script commands of one frame. For each one a path is resolved to a live object,
 * a component and operation are chosen on it, text arguments become Values, and the operation is
 * called through its type description. The first check that fails logs an error starting with the
 * script's name and line, and that operation is not called.
 */
#include "engine/debug/ScriptCommands.h"

#include <charconv>

#include "engine/core/Component.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/reflect/TypeInfo.h"

namespace engine {

namespace {

// The first match wins: loaded scenes are searched in order and the kept scene last, so a kept
// object is found only when no loaded scene has the same path.
SceneObject* findObject(Engine& engine, std::string_view path) {
  for (const auto& scene : engine.scenes())
    if (SceneObject* o = scene->findByPath(path)) return o;
  return engine.keptScene().findByPath(path);
}

// An argument for an operation that takes values of any kind.
Value parseAnyValue(const std::string& text) {
  if (text == "true" || text == "false") return Value(text == "true");
  std::int32_t i = 0;
  // Both number checks demand that the whole text is used up: "12" becomes an int, "1.5" stops at
  // the dot and becomes a float, "12a" stays a string. "3000000000" overflows the 32-bit int and
  // so becomes a float.
  auto [iend, iec] = std::from_chars(text.data(), text.data() + text.size(), i);
  if (iec == std::errc() && iend == text.data() + text.size()) return Value(i);
  float f = 0;
  auto [fend, fec] = std::from_chars(text.data(), text.data() + text.size(), f);
  if (fec == std::errc() && fend == text.data() + text.size()) return Value(f);
  return Value(text);
}

bool runCommand(Engine& engine, const InputScript& script, const ScriptCommand& command) {
  const std::string where = script.sourceName() + ":" + std::to_string(command.line) + ": ";
  SceneObject* object = findObject(engine, command.path);
  if (!object) {
    Log::error(where + "no object at path \"" + command.path + "\"");
    return false;
  }
  if (command.kind == ScriptCommand::Kind::Click) {
    for (const auto& c : object->components()) {
      const OpInfo* click = c->typeInfo().findOp("Click");
      // An operation taking any values has an empty params list as well, so its flag must be
      // tested too.
      if (click && click->params.empty() && !click->acceptsAnyValues) {
        click->call(*c, {});
        return true;
      }
    }
    Log::error(where + "\"" + command.path + "\" has no button to click");
    return false;
  }
  // Split at the first dot: "Door.Open" gives the type "Door" and the operation "Open".
  const std::size_t dot = command.operation.find('.');
  const std::string typeName = command.operation.substr(0, dot);
  const TypeInfo* type = TypeRegistry::find(typeName);
  Component* component = type ? componentOfType(*object, *type) : nullptr;
  if (!component) {
    Log::error(where + "\"" + command.path + "\" has no component " + typeName);
    return false;
  }
  const OpInfo* op = type->findOp(command.operation.substr(dot + 1), command.args.size());
  if (!op) {
    Log::error(where + typeName + " has no operation \"" + command.operation.substr(dot + 1) + "\"");
    return false;
  }
  std::vector<Value> args;
  if (op->acceptsAnyValues) {
    if (command.args.size() > 3) {
      Log::error(where + op->signature() + " takes at most 3 arguments");
      return false;
    }
    for (const std::string& a : command.args) args.push_back(parseAnyValue(a));
  } else {
    if (command.args.size() != op->params.size()) {
      Log::error(where + "operation " + op->signature() + " takes " + std::to_string(op->params.size()) +
                 " argument(s), the line gives " + std::to_string(command.args.size()));
      return false;
    }
    for (std::size_t i = 0; i < command.args.size(); ++i) {
      const TypeDesc& param = *op->params[i];
      Value v;
      if (param.valueKind == ValueKind::Object || param.valueKind == ValueKind::Component) {
        SceneObject* target = findObject(engine, command.args[i]);
        if (!target) {
          Log::error(where + "argument " + std::to_string(i + 1) + ": no object at path \"" + command.args[i] + "\"");
          return false;
        }
        // A component parameter also receives a reference to the object here, not to one of its
        // components.
        v = Ref<SceneObject>(target);
      } else if (!param.parseText || !param.parseText(command.args[i], v)) {
        Log::error(where + "argument " + std::to_string(i + 1) + " of " + op->signature() + ": \"" + command.args[i] +
                   "\" is not a " + param.name);
        return false;
      }
      args.push_back(std::move(v));
    }
  }
  op->call(*component, args);
  return true;
}

}  // namespace

bool runScriptCommands(Engine& engine, const InputScript& script, int frame) {
  bool allRan = true;
  // runCommand stands to the left of && so that it still runs after an earlier command has failed.
  for (const ScriptCommand& command : script.commandsFor(frame)) allRan = runCommand(engine, script, command) && allRan;
  return allRan;
}

}  // namespace engine
