/*
 * Names, converts and prints boxed values. Value's alternatives and ValueKind's enumerators must
 * stay in the same order, because kindOf casts the variant index directly, and the std::get calls
 * here rely on that match. valueFits decides by kind alone whether a value may be passed, and
 * coerceValue then carries out the one conversion that changes the stored alternative.
 */
#include "engine/reflect/Value.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Component.h"
#include "engine/core/SceneObject.h"

namespace engine {

const char* valueKindName(ValueKind kind) {
  switch (kind) {
    case ValueKind::None: return "nothing";
    case ValueKind::Bool: return "bool";
    case ValueKind::Int: return "int";
    case ValueKind::Float: return "float";
    case ValueKind::String: return "text";
    case ValueKind::Vector2: return "Vector2";
    case ValueKind::Vector3: return "Vector3";
    case ValueKind::Quaternion: return "Quaternion";
    case ValueKind::Color: return "Color";
    case ValueKind::Object: return "object";
    case ValueKind::Component: return "component";
  }
  return "?";
}

SceneObject* objectOf(const Value& v) {
  if (auto* o = std::get_if<Ref<SceneObject>>(&v)) return o->get();
  // An empty component reference is caught before sceneObject() is called on it.
  if (auto* c = std::get_if<Ref<Component>>(&v)) return *c ? &(*c)->sceneObject() : nullptr;
  return nullptr;
}

std::string formatNumber(float number) {
  // Widening to double first keeps large floats from overflowing when multiplied by 10000.
  double rounded = std::round(static_cast<double>(number) * 10000.0) / 10000.0;
  if (rounded == 0) rounded = 0;  // no "-0"
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.4f", rounded);
  std::string text = buffer;
  while (!text.empty() && text.back() == '0') text.pop_back();
  // Fixed notation always gives a finite number a decimal point, which stops the zero stripping
  // there: 10 becomes "10.0000", then "10." and finally "10", while 2.5 stays "2.5".
  if (!text.empty() && text.back() == '.') text.pop_back();
  if (text == "-0") text = "0";
  return text;
}

bool valueFits(ValueKind have, ValueKind wanted) {
  if (have == wanted) return true;
  // Widening goes one way; a Float does not fit an Int.
  if (have == ValueKind::Int && wanted == ValueKind::Float) return true;
  // An object stands for its component and a component for its object.
  return (have == ValueKind::Object || have == ValueKind::Component) &&
         (wanted == ValueKind::Object || wanted == ValueKind::Component);
}

Value coerceValue(const Value& value, ValueKind wanted) {
  if (kindOf(value) == ValueKind::Int && wanted == ValueKind::Float)
    return Value(static_cast<float>(std::get<std::int32_t>(value)));
  // Other values pass through unchanged, even ones that do not fit. Moving between an object and
  // its component is left to ValueOf's unbox.
  return value;
}

std::string formatValue(const Value& v) {
  switch (kindOf(v)) {
    case ValueKind::None: return "none";
    case ValueKind::Bool: return std::get<bool>(v) ? "true" : "false";
    case ValueKind::Int: return std::to_string(std::get<std::int32_t>(v));
    case ValueKind::Float: return formatNumber(std::get<float>(v));
    case ValueKind::String: return std::get<std::string>(v);
    case ValueKind::Vector2: {
      const Vector2 p = std::get<Vector2>(v);
      return "(" + formatNumber(p.x) + ", " + formatNumber(p.y) + ")";
    }
    case ValueKind::Vector3: {
      const Vector3 p = std::get<Vector3>(v);
      return "(" + formatNumber(p.x) + ", " + formatNumber(p.y) + ", " + formatNumber(p.z) + ")";
    }
    // Prints the four raw components, not the Euler degrees used in scene files, so the rotation
    // type's parseText does not take this text back.
    case ValueKind::Quaternion: {
      const Quaternion q = std::get<Quaternion>(v);
      return "(" + formatNumber(q.x) + ", " + formatNumber(q.y) + ", " + formatNumber(q.z) + ", " + formatNumber(q.w) + ")";
    }
    case ValueKind::Color: {
      const Color c = std::get<Color>(v);
      return "(" + formatNumber(c.r) + ", " + formatNumber(c.g) + ", " + formatNumber(c.b) + ", " + formatNumber(c.a) + ")";
    }
    case ValueKind::Object:
    case ValueKind::Component: {
      // A component prints the name of the object it sits on.
      SceneObject* o = objectOf(v);
      return o ? o->name() : "none";
    }
  }
  return "";
}

}  // namespace engine
