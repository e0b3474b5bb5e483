/*
 * Describes PositiveFloat to the reflection layer as a plain JSON number, using float's own reader
 * and adding a test on the value read.
 */
#include "engine/physics/PositiveFloat.h"

#include <nlohmann/json.hpp>

#include "engine/reflect/LoadContext.h"

namespace engine {

const TypeDesc& TypeDescOf<PositiveFloat>::get() {
  static const TypeDesc d{
      "number above zero", ValueKind::None, {},
      [](void* f, const nlohmann::json& j, LoadContext& c, const JsonPath& p) {
        float v = 0;
        typeDesc<float>().read(&v, j, c, p);
        // Written as a negated test so that NaN is refused with 0 and negatives: every ordered
        // comparison with NaN is false.
        if (!(v > 0)) c.fail(p, "expected a number above zero, found " + j.dump());
        static_cast<PositiveFloat*>(f)->value = v;
      },
      [](const void* f) { return jsonFloat(static_cast<const PositiveFloat*>(f)->value); },
      [](void* d, const void* s, const CloneMap&) {
        *static_cast<PositiveFloat*>(d) = *static_cast<const PositiveFloat*>(s);
      },
      nullptr, nullptr};
  return d;
}

}  // namespace engine
