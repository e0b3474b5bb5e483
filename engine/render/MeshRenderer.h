#pragma once
// Draws a mesh (engine/render/Mesh.h), centred on its object and scaled by its
// transform; without a mesh it draws nothing.
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
  ZURO_COMPONENT(MeshRenderer)

 public:
  std::shared_ptr<const Mesh> mesh = Mesh::find("Cube");
  bool castShadows = true;

  // Half the mesh's size along its own axes, before the transform (zero without a mesh).
  Vector3 meshExtents() const;
  // The world box around the mesh as the transform places, turns and scales it.
  Bounds bounds() const override;
};

}  // namespace engine
