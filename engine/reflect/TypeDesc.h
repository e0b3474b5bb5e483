#pragma once
// How one C++ type of an authored field or an operation parameter is read from
// a scene file, written to a dump, copied by a clone and boxed into a Value.
// Basic types are described in TypeDesc.cpp; families (enumerations, lists,
// references, records, event lists) in Describe.h, which only component source
// files include.
#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/LayerMask.h"
#include "engine/input/KeyCode.h"
#include "engine/reflect/Value.h"
#include "engine/base/JsonPath.h"

namespace engine {

class EventBase;
class LoadContext;
struct FieldInfo;
struct TypeInfo;

// Originals of a cloned tree (objects, transforms, components) to their copies.
struct CloneMap {
  std::unordered_map<const void*, void*> copies;

  template <class T>
  T* remap(T* original) const {
    auto it = copies.find(original);
    return it == copies.end() ? original : static_cast<T*>(it->second);
  }
};

struct EnumEntry {
  std::string_view name;
  std::int32_t value;
};

struct TypeDesc {
  std::string name;                        // for messages: "float", "list of Vector3", "JoyStickType"
  ValueKind valueKind = ValueKind::None;   // None: cannot travel as a Value
  std::span<const EnumEntry> enumEntries;  // enumerations only
  void (*read)(void* field, const nlohmann::json& json, LoadContext& context, const JsonPath& path) = nullptr;
  nlohmann::json (*write)(const void* field) = nullptr;
  void (*copy)(void* destination, const void* source, const CloneMap& map) = nullptr;
  Value (*toValue)(const void* field) = nullptr;
  // Reads a value of this type from text (input-script arguments); false if it does not parse.
  bool (*parseText)(std::string_view text, Value& out) = nullptr;
  // What a value is made of, for the component reference (nullptr where it does not apply).
  const TypeDesc* element = nullptr;                         // lists: their elements
  const std::vector<FieldInfo>* recordFields = nullptr;      // records: their fields
  nlohmann::json (*recordDefault)() = nullptr;               // records: a default-made record
  const EventBase* (*asEvent)(const void* field) = nullptr;  // event lists
  std::vector<std::string> (*knownNames)() = nullptr;        // named assets: the names scene files may give
  const TypeInfo& (*referencedType)() = nullptr;             // component references: the type they take
};

// typeDesc<T>() is the description of T; unsupported types do not compile.
template <class T>
struct TypeDescOf;
template <class T>
const TypeDesc& typeDesc() {
  return TypeDescOf<T>::get();
}

#define ZURO_BASIC_TYPE(T)           \
  template <>                        \
  struct TypeDescOf<T> {             \
    static const TypeDesc& get();    \
  };
ZURO_BASIC_TYPE(bool)
ZURO_BASIC_TYPE(std::int32_t)
ZURO_BASIC_TYPE(float)
ZURO_BASIC_TYPE(double)
ZURO_BASIC_TYPE(std::string)
ZURO_BASIC_TYPE(Vector2)
ZURO_BASIC_TYPE(Vector3)
ZURO_BASIC_TYPE(Quaternion)
ZURO_BASIC_TYPE(Color)
ZURO_BASIC_TYPE(LayerMask)
ZURO_BASIC_TYPE(KeyCode)
#undef ZURO_BASIC_TYPE

// A float as the JSON number that prints shortest ("0.7", not "0.699999988").
nlohmann::json jsonFloat(float value);

}  // namespace engine
