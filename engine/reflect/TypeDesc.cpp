/*
 * Converts fields of the basic types to and from JSON, and boxes them into Values or parses them
 * from text. Each get() returns one static table of functions that work on untyped pointers, so a
 * caller must pass a pointer to exactly the described type. The table's entries are positional and
 * follow TypeDesc's member order; members left off the end stay nullptr. Readers check the JSON
 * before they store into the field and report a bad value through LoadContext::fail, and the lines
 * after such a call count on it not returning. Text parsers return false instead.
 */
#include "engine/reflect/TypeDesc.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/reflect/LoadContext.h"

namespace engine {

using nlohmann::json;

json jsonFloat(float value) {
  // JSON has no form for NaN or infinity, so they become null, which readNumber refuses on the way
  // back in.
  if (!std::isfinite(value)) return json(nullptr);
  char buffer[32];
  // Plain widening of 0.7f would give the double 0.699999988. to_chars yields the shortest text
  // that still identifies the float, "0.7", and parsing that as a double gives a number that
  // prints the same way.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  double shortest = 0;
  std::from_chars(buffer, end, shortest);
  return json(shortest);
}

namespace {

bool parseFloatText(std::string_view text, float& out) {
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  // The whole text must be consumed, so "1.5x" fails, and so does an empty text. from_chars also
  // accepts "inf" and "nan", hence the finite check. On failure out may already have been written.
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(out);
}

float readNumber(const json& j, LoadContext& c, const JsonPath& p) {
  if (!j.is_number()) c.fail(p, "expected a number, found " + j.dump());
  const double v = j.get<double>();
  // The range is checked while the number is still a double, because converting one too large for
  // a float, such as 1e39, is undefined behaviour.
  if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) c.fail(p, "number out of range: " + j.dump());
  return static_cast<float>(v);
}

// Reads an array of exactly `count` numbers (or between min and count).
void readNumbers(const json& j, LoadContext& c, const JsonPath& p, float* out, std::size_t min, std::size_t count,
                 const char* what) {
  // The size check bounds the writes to out. When fewer than count numbers are given, the
  // remaining slots keep what the caller put there, which is how Color gets its default alpha.
  if (!j.is_array() || j.size() < min || j.size() > count) c.fail(p, std::string("expected ") + what + ", found " + j.dump());
  for (std::size_t i = 0; i < j.size(); ++i) out[i] = readNumber(j[i], c, p.index(i));
}

// Parses "(x, y)" or "x,y" style text into n floats.
bool parseNumbersText(std::string_view text, float* out, std::size_t n) {
  std::string cleaned;
  for (char ch : text)
    if (ch != '(' && ch != ')' && ch != ' ') cleaned += ch;
  std::size_t start = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t comma = cleaned.find(',', start);
    const bool last = i + 1 == n;
    // A comma must follow each part except the last, and none may follow the last. With n = 2, "1"
    // fails at i = 0 for want of a comma and "1,2,3" fails at i = 1 because one is left over.
    if (last != (comma == std::string::npos)) return false;
    const std::string_view part = std::string_view(cleaned).substr(start, last ? std::string::npos : comma - start);
    if (!parseFloatText(part, out[i])) return false;
    start = comma + 1;
  }
  return true;
}

// The clone map is ignored because these types hold no pointers into the cloned tree that would
// need remapping.
template <class T>
void copyPlain(void* d, const void* s, const CloneMap&) {
  *static_cast<T*>(d) = *static_cast<const T*>(s);
}
// T must be one of Value's alternatives. Types that are not, such as double and LayerMask, put
// nullptr in this slot and have kind None.
template <class T>
Value boxPlain(const void* f) {
  return Value(*static_cast<const T*>(f));
}

}  // namespace

const TypeDesc& TypeDescOf<bool>::get() {
  // Built on the first call and then shared, so its address can be kept, as FieldInfo::type and
  // OpInfo::params do.
  static const TypeDesc d{
      "bool", ValueKind::Bool, {},
      [](void* f, const json& j, LoadContext& c, const JsonPath& p) {
        if (!j.is_boolean()) c.fail(p, "expected true or false, found " + j.dump());
        *static_cast<bool*>(f) = j.get<bool>();
      },
      [](const void* f) { return json(*static_cast<const bool*>(f)); }, copyPlain<bool>, boxPlain<bool>,
      [](std::string_view t, Value& out) {
        if (t != "true" && t != "false") return false;
        out = (t == "true");
        return true;
      }};
  return d;
}

const TypeDesc& TypeDescOf<std::int32_t>::get() {
  static const TypeDesc d{
      "int", ValueKind::Int, {},
      [](void* f, const json& j, LoadContext& c, const JsonPath& p) {
        // The test is on how the JSON number is stored: 2.0 is held as floating point and is
        // refused although it is whole.
        if (!j.is_number_integer()) c.fail(p, "expected a whole number, found " + j.dump());
        // Unsigned values are compared as unsigned first. Read as a signed 64-bit number,
        // 18446744073709551615 would turn into -1 and pass the range test.
        if (j.is_number_unsigned() ? j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)
                                   : (j.get<std::int64_t>() < INT32_MIN || j.get<std::int64_t>() > INT32_MAX))
          c.fail(p, "whole number out of 32-bit range: " + j.dump());
        *static_cast<std::int32_t*>(f) = static_cast<std::int32_t>(j.get<std::int64_t>());
      },
      [](const void* f) { return json(*static_cast<const std::int32_t*>(f)); }, copyPlain<std::int32_t>,
      boxPlain<std::int32_t>,
      [](std::string_view t, Value& out) {
        std::int32_t v = 0;
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
        // Overflow sets ec, and trailing characters leave end short of the text's end, so both
        // "3000000000" and "1.5" are refused.
        if (ec != std::errc() || end != t.data() + t.size()) return false;
        out = v;
        return true;
      }};
  return d;
}

const TypeDesc& TypeDescOf<float>::get() {
  static const TypeDesc d{
      "float", ValueKind::Float, {},
      [](void* f, const json& j, LoadContext& c, const JsonPath& p) { *static_cast<float*>(f) = readNumber(j, c, p); },
      [](const void* f) { return jsonFloat(*static_cast<const float*>(f)); }, copyPlain<float>, boxPlain<float>,
      [](std::string_view t, Value& out) {
        float v = 0;
        if (!parseFloatText(t, v)) return false;
        out = v;
        return true;
      }};
  return d;
}

const TypeDesc& TypeDescOf<double>::get() {
  // Value has no double alternative, so a double can be loaded, dumped and cloned but not passed
  // to an operation.
  static const TypeDesc d{
      "double", ValueKind::None, {},
      [](void* f, const json& j, LoadContext& c, const JsonPath& p) {
        if (!j.is_number()) c.fail(p, "expected a number, found " + j.dump());
        *static_cast<double*>(f) = j.get<double>();
      },
      [](const void* f) { return json(*static_cast<const double*>(f)); }, copyPlain<double>, nullptr, nullptr};
  return d;
}

const TypeDesc& TypeDescOf<std::string>::get() {
  static const TypeDesc d{
      "text", ValueKind::String, {},
      [](void* f, const json& j, LoadContext& c, const JsonPath& p) {
        if (!j.is_string()) c.fail(p, "expected a text, found " + j.dump());
        *static_cast<std::string*>(f) = j.get<std::string>();
      },
      [](const void* f) { return json(*static_cast<const std::string*>(f)); }, copyPlain<std::string>,
      boxPlain<std::string>,
      [](std::string_view t, Value& out) {
        // Any text is accepted, even an empty one. The explicit std::string copies the characters,
        // so the Value does not depend on the caller's buffer.
        out = std::string(t);
        return true;
      }};
  return d;
}

const TypeDesc& TypeDescOf<Vector2>::get() {
  static const TypeDesc d{
      "Vector2", ValueKind::Vector2, {},
      [](void* f, const json& j, LoadContext& c, const JsonPath& p) {
        float v[2];
        readNumbers(j, c, p, v, 2, 2, "[x, y]");
        *static_cast<Vector2*>(f) = {v[0], v[1]};
      },
      [](const void* f) {
        const auto& v = *static_cast<const Vector2*>(f);
        return json::array({jsonFloat(v.x), jsonFloat(v.y)});
      },
      copyPlain<Vector2>, boxPlain<Vector2>,
      [](std::string_view t, Value& out) {
        float v[2];
        if (!parseNumbersText(t, v, 2)) return false;
        out = Vector2(v[0], v[1]);
        return true;
      }};
  return d;
}

const TypeDesc& TypeDescOf<Vector3>::get() {
  static const TypeDesc d{
      "Vector3", ValueKind::Vector3, {},
      [](void* f, const json& j, LoadContext& c, const JsonPath& p) {
        float v[3];
        readNumbers(j, c, p, v, 3, 3, "[x, y, z]");
        *static_cast<Vector3*>(f) = {v[0], v[1], v[2]};
      },
      [](const void* f) {
        const auto& v = *static_cast<const Vector3*>(f);
        return json::array({jsonFloat(v.x), jsonFloat(v.y), jsonFloat(v.z)});
      },
      copyPlain<Vector3>, boxPlain<Vector3>,
      [](std::string_view t, Value& out) {
        float v[3];
        if (!parseNumbersText(t, v, 3)) return false;
        out = Vector3(v[0], v[1], v[2]);
        return true;
      }};
  return d;
}

// Written and read as Euler degrees [x, y, z], the way scene files give rotations.
const TypeDesc& TypeDescOf<Quaternion>::get() {
  static const TypeDesc d{
      "rotation", ValueKind::Quaternion, {},
      [](void* f, const json& j, LoadContext& c, const JsonPath& p) {
        float v[3];
        readNumbers(j, c, p, v, 3, 3, "Euler angles [x, y, z] in degrees");
        *static_cast<Quaternion*>(f) = Quaternion::euler(Vector3(v[0], v[1], v[2]));
      },
      [](const void* f) {
        // Different Euler triples can describe the same rotation, so the angles written need not
        // be the ones that were authored.
        const Vector3 e = static_cast<const Quaternion*>(f)->eulerAngles();
        return json::array({jsonFloat(e.x), jsonFloat(e.y), jsonFloat(e.z)});
      },
      copyPlain<Quaternion>, boxPlain<Quaternion>,
      [](std::string_view t, Value& out) {
        float v[3];
        if (!parseNumbersText(t, v, 3)) return false;
        out = Quaternion::euler(Vector3(v[0], v[1], v[2]));
        return true;
      }};
  return d;
}

const TypeDesc& TypeDescOf<Color>::get() {
  static const TypeDesc d{
      "Color", ValueKind::Color, {},
      [](void* f, const json& j, LoadContext& c, const JsonPath& p) {
        // Alpha starts at 1 and is replaced only when a fourth number is given: [1, 0, 0] loads as
        // opaque red (1, 0, 0, 1).
        float v[4] = {0, 0, 0, 1};
        readNumbers(j, c, p, v, 3, 4, "[r, g, b, a]");
        *static_cast<Color*>(f) = {v[0], v[1], v[2], v[3]};
      },
      [](const void* f) {
        const auto& v = *static_cast<const Color*>(f);
        return json::array({jsonFloat(v.r), jsonFloat(v.g), jsonFloat(v.b), jsonFloat(v.a)});
      },
      copyPlain<Color>, boxPlain<Color>,
      [](std::string_view t, Value& out) {
        float v[4];
        // Unlike the JSON form, the text form has no default alpha; "1,0,0" returns false.
        if (!parseNumbersText(t, v, 4)) return false;
        out = Color(v[0], v[1], v[2], v[3]);
        return true;
      }};
  return d;
}

const TypeDesc& TypeDescOf<LayerMask>::get() {
  static const TypeDesc d{
      "layer mask", ValueKind::None, {},
      [](void* f, const json& j, LoadContext& c, const JsonPath& p) {
        if (!j.is_array()) c.fail(p, "expected a list of layer numbers 0 to 31, found " + j.dump());
        LayerMask mask;
        for (std::size_t i = 0; i < j.size(); ++i) {
          // The range must be checked before the shift below, since shifting a 32-bit value by 32
          // or more is undefined. Naming a layer twice does no harm, as its bit is merely set
          // again.
          if (!j[i].is_number_integer() || j[i].get<std::int64_t>() < 0 || j[i].get<std::int64_t>() > 31)
            c.fail(p.index(i), "expected a layer number 0 to 31, found " + j[i].dump());
          mask.value |= 1u << j[i].get<int>();
        }
        *static_cast<LayerMask*>(f) = mask;
      },
      [](const void* f) {
        json out = json::array();
        // Layers are written in ascending order, whatever order the scene file listed them in.
        for (int layer = 0; layer < 32; ++layer)
          if (static_cast<const LayerMask*>(f)->contains(layer)) out.push_back(layer);
        return out;
      },
      copyPlain<LayerMask>, nullptr, nullptr};
  return d;
}

const TypeDesc& TypeDescOf<KeyCode>::get() {
  static const TypeDesc d{
      "key", ValueKind::Int, {},
      [](void* f, const json& j, LoadContext& c, const JsonPath& p) {
        std::optional<KeyCode> key;
        if (j.is_string()) key = keyCodeFromName(j.get<std::string>());
        else if (j.is_number_integer()) key = keyCodeFromName(std::to_string(j.get<std::int64_t>()));
        if (!key) c.fail(p, "expected a key name such as \"Space\" or \"UpArrow\", found " + j.dump());
        *static_cast<KeyCode*>(f) = *key;
      },
      [](const void* f) {
        const KeyCode k = *static_cast<const KeyCode*>(f);
        const std::string_view name = keyCodeName(k);
        // A code without a name is written as its number, so the dump still identifies the key.
        return name.empty() ? json(static_cast<std::int32_t>(k)) : json(std::string(name));
      },
      copyPlain<KeyCode>,
      [](const void* f) { return Value(static_cast<std::int32_t>(*static_cast<const KeyCode*>(f))); },
      [](std::string_view t, Value& out) {
        const std::optional<KeyCode> key = keyCodeFromName(t);
        if (!key) return false;
        out = static_cast<std::int32_t>(*key);
        return true;
      }};
  return d;
}

}  // namespace engine
