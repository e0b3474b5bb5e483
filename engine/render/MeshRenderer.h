#pragma once
// Draws one of the built-in meshes, centred on its object and scaled by its
// transform: Cube (1 × 1 × 1), Sphere (diameter 1), Capsule and Cylinder
// (diameter 1, height 2, along y), Plane (10 × 10 in x and z) and Quad (1 × 1 in
// x and y, facing -z).
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  ZURO_COMPONENT(MeshRenderer)

 public:
  enum class Mesh { Cube, Sphere, Capsule, Cylinder, Plane, Quad };

  Mesh mesh = Mesh::Cube;
  bool castShadows = true;

  // Half the mesh's size along its own axes, before the transform.
  Vector3 meshExtents() const;
  // The world box around the mesh as the transform places, turns and scales it.
  Bounds bounds() const override;
};

}  // namespace engine
