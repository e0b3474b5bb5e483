/*
 * Computes a mesh's world box from the eight transformed corners of its local box, so a turned
 * mesh is still enclosed.
 */
#include "engine/render/MeshRenderer.h"

#include <cfloat>

#include "engine/describe/Describe.h"

namespace engine {

ZURO_DEFINE_COMPONENT(MeshRenderer)

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.base<Renderer>().field("mesh", &MeshRenderer::mesh).field("castShadows", &MeshRenderer::castShadows);
}

Vector3 MeshRenderer::meshExtents() const { return mesh ? mesh->extents() : Vector3(); }

Bounds MeshRenderer::bounds() const {
  // Without a mesh the extents are zero and all corners fall on the object's position.
  const Vector3 e = meshExtents();
  Vector3 low(FLT_MAX, FLT_MAX, FLT_MAX);
  Vector3 high(-FLT_MAX, -FLT_MAX, -FLT_MAX);
  for (int corner = 0; corner < 8; ++corner) {
    // Each bit of corner picks the sign of one axis: 5 (binary 101) gives (+x, -y, +z).
    const Vector3 local((corner & 1) ? e.x : -e.x, (corner & 2) ? e.y : -e.y, (corner & 4) ? e.z : -e.z);
    const Vector3 world = transform().transformPoint(local);
    low = Vector3::min(low, world);
    high = Vector3::max(high, world);
  }
  return Bounds::fromMinMax(low, high);
}

}  // namespace engine
