/*
 * Builds the vertices and indices of every mesh the engine names and checks them as geometry.
 * Winding is compared with the stored normals, and the bounds with the extents that the engine's
 * MeshRenderer reports for the same mesh. A mesh added to Mesh::names is therefore tested without
 * any change here.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/runtime/Engine.h"
#include "engine/render/MeshRenderer.h"
#include "platform/desktop/MeshBuilder.h"

namespace desktop {
namespace {

using engine::Vector3;

Vector3 at(const MeshVertex& v) { return {v.position[0], v.position[1], v.position[2]}; }
Vector3 normalOf(const MeshVertex& v) { return {v.normal[0], v.normal[1], v.normal[2]}; }

// The drawing culls by winding, so every triangle must wind to face the way its surface faces.
TEST(BuiltInMeshes, TrianglesFaceOutwardAndTheMeshFillsTheEngineExtents) {
  engine::Engine engine;
  auto& renderer = engine::SceneObject::create("Mesh").addComponent<engine::MeshRenderer>();
  for (const std::string& mesh : engine::Mesh::names()) {
    // One renderer is reused: assigning the mesh makes meshExtents below answer for the mesh being
    // checked.
    renderer.mesh = engine::Mesh::find(mesh);
    const MeshData data = MeshBuilder::build(*renderer.mesh);
    ASSERT_FALSE(data.indices.empty());
    ASSERT_EQ(data.indices.size() % 3, 0u);
    int facingWrongWay = 0;
    for (std::size_t i = 0; i < data.indices.size(); i += 3) {
      const MeshVertex& a = data.vertices[data.indices[i]];
      const MeshVertex& b = data.vertices[data.indices[i + 1]];
      const MeshVertex& c = data.vertices[data.indices[i + 2]];
      // The cross product gives the side a triangle winds toward: (0, 0, 0), (0, 1, 0), (1, 0, 0)
      // gives (0, 0, -1), the way the quad faces.
      const Vector3 face = Vector3::cross(at(b) - at(a), at(c) - at(a));
      // A triangle with next to no area has no usable direction, and its product near zero could
      // be counted as facing the wrong way by the <= 0 below.
      if (face.sqrMagnitude() < 1e-12f) continue;  // the poles' slivers
      if (Vector3::dot(face, normalOf(a) + normalOf(b) + normalOf(c)) <= 0) ++facingWrongWay;
    }
    EXPECT_EQ(facingWrongWay, 0) << "mesh " << mesh;

    // The bounds start inside out, so the first vertex replaces both of them.
    Vector3 low(1e9f, 1e9f, 1e9f), high(-1e9f, -1e9f, -1e9f);
    for (const MeshVertex& v : data.vertices) low = Vector3::min(low, at(v)), high = Vector3::max(high, at(v));
    const Vector3 extents = renderer.meshExtents();
    EXPECT_NEAR(high.x, extents.x, 1e-4f) << "mesh " << mesh;
    EXPECT_NEAR(high.y, extents.y, 1e-4f) << "mesh " << mesh;
    EXPECT_NEAR(high.z, extents.z, 1e-4f) << "mesh " << mesh;
    EXPECT_NEAR(low.x, -extents.x, 1e-4f) << "mesh " << mesh;
    EXPECT_NEAR(low.y, -extents.y, 1e-4f) << "mesh " << mesh;
  }
}

TEST(BuiltInMeshes, NormalsAreUnitAndQuadAndPlaneFaceTheirOwnWay) {
  for (const std::string& mesh : engine::Mesh::names())
    for (const MeshVertex& v : MeshBuilder::build(*engine::Mesh::find(mesh)).vertices)
      ASSERT_NEAR(normalOf(v).magnitude(), 1.0f, 1e-4f) << "mesh " << mesh;
  // The plane faces up, and the quad faces -z, toward a viewer who looks along +z.
  EXPECT_EQ(normalOf(MeshBuilder::build(*engine::Mesh::find("Plane")).vertices.front()), Vector3(0, 1, 0));
  EXPECT_EQ(normalOf(MeshBuilder::build(*engine::Mesh::find("Quad")).vertices.front()), Vector3(0, 0, -1));
}

}  // namespace
}  // namespace desktop
