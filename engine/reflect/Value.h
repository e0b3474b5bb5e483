#pragma once
// A boxed value of any reflected kind: what event lists hand to operations wired
// in scene files, what scheduled calls and input-script `call` lines pass, and
// what the probe prints.
#include <cstdint>
#include <string>
#include <type_traits>
#include <variant>

#include "engine/base/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {

class SceneObject;
class Component;
class Transform;

// The alternatives in this order; enumerations travel as Int.
using Value = std::variant<std::monostate, bool, std::int32_t, float, std::string, Vector2, Vector3, Quaternion, Color,
                           Ref<SceneObject>, Ref<Component>>;

enum class ValueKind { None, Bool, Int, Float, String, Vector2, Vector3, Quaternion, Color, Object, Component };

inline ValueKind kindOf(const Value& v) { return static_cast<ValueKind>(v.index()); }
const char* valueKindName(ValueKind kind);
// The object a value designates (its own object for a component), or nullptr.
SceneObject* objectOf(const Value& v);
// The probe's form: numbers with at most 4 decimals, vectors "(x, y)", flags
// "true"/"false", objects by name or "none".
std::string formatValue(const Value& v);
std::string formatNumber(float number);
// Whether a value of kind `have` may be passed where `wanted` is expected (ints widen to floats).
bool valueFits(ValueKind have, ValueKind wanted);
// The value as the kind wanted (an int becomes a float); it must fit.
Value coerceValue(const Value& value, ValueKind wanted);

}  // namespace engine
