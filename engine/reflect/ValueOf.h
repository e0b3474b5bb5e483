/*
 * Selects at compile time, from a C++ type, the kind it travels as and the functions that box and
 * unbox it. Callers can compare kind with valueFits before unboxing. After a mismatch the basic
 * types and enumerations throw std::bad_variant_access from std::get, while the pointer forms
 * return nullptr.
 */
#pragma once
// Boxing and unboxing of C++ values that travel through event lists and
// reflected operations: the basic types, enumerations (as Int), and objects,
// transforms and components (as references).
#include <string>
#include <type_traits>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"
#include "engine/reflect/Value.h"

namespace engine {

// Left undefined on purpose of the specialisations below: a type without one fails to compile.
template <class T>
struct ValueOf;

// Unboxing goes through coerceValue, so a float parameter given the int 3 receives 3.0f.
#define ZURO_VALUE_OF(T, KIND)                                                   \
  template <>                                                                    \
  struct ValueOf<T> {                                                            \
    static constexpr ValueKind kind = ValueKind::KIND;                           \
    static Value box(const T& v) { return Value(v); }                            \
    static T unbox(const Value& v) { return std::get<T>(coerceValue(v, kind)); } \
  };

ZURO_VALUE_OF(bool, Bool)
ZURO_VALUE_OF(std::int32_t, Int)
ZURO_VALUE_OF(float, Float)
ZURO_VALUE_OF(std::string, String)
ZURO_VALUE_OF(Vector2, Vector2)
ZURO_VALUE_OF(Vector3, Vector3)
ZURO_VALUE_OF(Quaternion, Quaternion)
ZURO_VALUE_OF(Color, Color)
#undef ZURO_VALUE_OF

template <class E>
  requires std::is_enum_v<E>
struct ValueOf<E> {
  static constexpr ValueKind kind = ValueKind::Int;
  static Value box(E v) { return Value(static_cast<std::int32_t>(v)); }
  // The number is not checked against the enumerators, so a value that names none of them comes
  // through as it is.
  static E unbox(const Value& v) { return static_cast<E>(std::get<std::int32_t>(coerceValue(v, kind))); }
};

template <>
struct ValueOf<SceneObject*> {
  static constexpr ValueKind kind = ValueKind::Object;
  static Value box(SceneObject* o) { return Value(Ref<SceneObject>(o)); }
  // A component is accepted too and yields its own object.
  static SceneObject* unbox(const Value& v) { return objectOf(v); }
};

template <>
struct ValueOf<Transform*> {
  static constexpr ValueKind kind = ValueKind::Object;
  // Value has no alternative for a transform, so its object is stored in its place and unbox asks
  // that object for the transform again. A null transform becomes an empty reference.
  static Value box(Transform* t) { return Value(Ref<SceneObject>(t ? &t->sceneObject() : nullptr)); }
  static Transform* unbox(const Value& v) {
    SceneObject* o = objectOf(v);
    return o ? &o->transform() : nullptr;
  }
};

template <class C>
  requires std::is_base_of_v<Component, C>
struct ValueOf<C*> {
  static constexpr ValueKind kind = ValueKind::Component;
  static Value box(C* c) { return Value(Ref<Component>(c)); }
  static C* unbox(const Value& v) {
    // A component of another type gives nullptr; its object is not searched for a C. Only a value
    // that holds an object leads to the getComponent lookup below.
    if (auto* r = std::get_if<Ref<Component>>(&v)) return dynamic_cast<C*>(r->get());
    if (SceneObject* o = objectOf(v)) return o->getComponent<C>();
    return nullptr;
  }
};

template <class T>
struct ValueOf<Ref<T>> {
  // Everything is forwarded to the pointer form, so Ref<T> works only where ValueOf<T*> exists.
  static constexpr ValueKind kind = ValueOf<T*>::kind;
  static Value box(const Ref<T>& r) { return ValueOf<T*>::box(r.get()); }
  static Ref<T> unbox(const Value& v) { return Ref<T>(ValueOf<T*>::unbox(v)); }
};

// Parameters are taken by value or const reference.
template <class T>
using ValueOfParam = ValueOf<std::remove_cvref_t<T>>;

}  // namespace engine
