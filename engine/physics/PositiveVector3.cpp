/*
 * Gives PositiveVector3 the JSON form of a plain Vector3 by delegating to that type's descriptor,
 * with a test of the components on reading.
 */
#include "engine/physics/PositiveVector3.h"

#include <nlohmann/json.hpp>

#include "engine/reflect/LoadContext.h"

namespace engine {

const TypeDesc& TypeDescOf<PositiveVector3>::get() {
  static const TypeDesc d{
      "Vector3 above zero", ValueKind::None, {},
      [](void* f, const nlohmann::json& j, LoadContext& c, const JsonPath& p) {
        Vector3 v;
        typeDesc<Vector3>().read(&v, j, c, p);
        // All three components must pass: [1, 0, 2] is refused for its y alone, and a NaN
        // component makes its comparison false.
        if (!(v.x > 0 && v.y > 0 && v.z > 0))
          c.fail(p, "expected [x, y, z] with every number above zero, found " + j.dump());
        static_cast<PositiveVector3*>(f)->value = v;
      },
      [](const void* f) { return typeDesc<Vector3>().write(&static_cast<const PositiveVector3*>(f)->value); },
      [](void* d, const void* s, const CloneMap&) {
        *static_cast<PositiveVector3*>(d) = *static_cast<const PositiveVector3*>(s);
      },
      nullptr, nullptr};
  return d;
}

}  // namespace engine
