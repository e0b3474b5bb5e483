#pragma once
// The one description of a component type (or of a record type used in its
// fields): its authored fields and the operations that event lists, scheduled
// calls and input scripts may name. Scene loading, cloning, event wiring and
// the state dump all read it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/TypeDesc.h"

namespace engine {

class Component;
class SceneObject;
struct TypeInfo;

// What a field's description says beyond its type.
struct FieldAttributes {
  std::string header;            // a section heading shown above the field; empty for none
  bool readOnly = false;         // data the component writes for the author to see, not to author
  std::optional<float> atLeast;  // lower limit: a lower authored value is raised to it, with a warning
};

struct FieldInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  const TypeInfo* owner = nullptr;         // declaring component type (nullptr in records)
  std::function<void*(void*)> access;      // declaring-class pointer -> the field
  FieldAttributes attributes;

  void* in(Component& component) const;    // the field inside a component
};

// A run-time value of a component, read through a getter: the dump and the
// inspector show it, marked read-only; scene files cannot set it.
struct RuntimeFieldInfo {
  std::string name;
  const TypeDesc* type = nullptr;
  std::function<nlohmann::json(Component&)> write;  // the present value, written as its type writes it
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
  std::vector<RuntimeFieldInfo> runtimeFields;       // declared here; the base's come first in allRuntimeFields()
  // Where the type's components come in the frame tick's start and update calls:
  // lower first, 0 by default, not inherited (Engine::tick).
  std::int32_t executionOrder = 0;
  // What an author must know beyond the fields (the component reference shows it); empty for none.
  std::string note;
  std::uint8_t handledNotices = 0;                   // NoticeHandler bits: the contact notices it takes

  std::vector<const FieldInfo*> allFields() const;
  std::vector<const RuntimeFieldInfo*> allRuntimeFields() const;
  const RuntimeFieldInfo* findRuntimeField(std::string_view fieldName) const;
  const FieldInfo* findField(std::string_view fieldName) const;
  const OpInfo* findOp(std::string_view opName) const;
  // Among the operations of this name (overloads), the first taking `argumentCount`
  // values, or the first whose parameters fit `kinds`; else the first of the name.
  const OpInfo* findOp(std::string_view opName, std::size_t argumentCount) const;
  const OpInfo* findOp(std::string_view opName, std::span<const ValueKind> kinds) const;
  bool isA(const TypeInfo& other) const;
};

// A new component of `type` on `object` (set up at once if the object is live); abstract types are refused.
Component& addComponentOfType(SceneObject& object, const TypeInfo& type);
// The first component of `object` that is a `type`, or nullptr.
Component* componentOfType(const SceneObject& object, const TypeInfo& type);

// Raises each authored number below its field's lower limit (attribute atLeast)
// to the limit, with a warning that names the field and both values. Scene
// loading does it before onValidate.
void holdLowerLimits(Component& component);

// Every component type, by name. Types register themselves at start-up.
class TypeRegistry {
 public:
  static void add(const TypeInfo& type);
  static const TypeInfo* find(std::string_view name);
  static std::vector<const TypeInfo*> all();  // sorted by name
};

}  // namespace engine
