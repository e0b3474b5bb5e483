#pragma once
// The one description of a component type (or of a record type used in its
// fields): its authored fields and the operations that event lists, scheduled
// calls and input scripts may name. Scene loading, cloning, event wiring and
// the state dump all read it.
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/TypeDesc.h"

namespace engine {

class Component;
struct TypeInfo;

struct FieldInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  const TypeInfo* owner = nullptr;         // declaring component type (nullptr in records)
  std::function<void*(void*)> access;      // declaring-class pointer -> the field

  void* in(Component& component) const;    // the field inside a component
};

struct OpInfo {
  std::string name;
  std::vector<const TypeDesc*> params;
  bool acceptsAnyValues = false;           // zero to three values of any kind (the probe)
  std::function<void(Component&, std::span<const Value>)> call;  // values already fit

  // Whether values of these kinds may be passed (ints widen to floats).
  bool fits(std::span<const ValueKind> kinds) const;
  std::string signature() const;           // "EnableState(bool)"
};

struct TypeInfo {
  std::string name;
  const TypeInfo* base = nullptr;
  std::unique_ptr<Component> (*create)() = nullptr;  // nullptr for abstract types
  void* (*cast)(Component*) = nullptr;               // to the class's own pointer
  std::vector<FieldInfo> fields;                     // declared here; the base's come first in allFields()
  std::vector<OpInfo> ops;
  // Where the type's components come in the frame tick's start and update calls:
  // lower first, 0 by default, not inherited (Engine::tick).
  std::int32_t executionOrder = 0;

  std::vector<const FieldInfo*> allFields() const;
  const FieldInfo* findField(std::string_view fieldName) const;
  const OpInfo* findOp(std::string_view opName) const;
  bool isA(const TypeInfo& other) const;
};

// Every component type, by name. Types register themselves at start-up.
class TypeRegistry {
 public:
  static void add(const TypeInfo& type);
  static const TypeInfo* find(std::string_view name);
  static std::vector<const TypeInfo*> all();  // sorted by name
};

}  // namespace engine
