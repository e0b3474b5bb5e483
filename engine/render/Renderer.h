#pragma once
// Base of the components that the drawing layer draws with a material: mesh
// renderers and line renderers. A renderer holds a shared material; material()
// gives the renderer its own copy on first use (named "<name> (Instance)"), so
// that changing it leaves the shared one and its other holders alone, while
// sharedMaterial() is whatever the renderer holds now (its own copy once made).
#include <memory>

#include "engine/core/Component.h"
#include "engine/math/Bounds.h"
#include "engine/render/Material.h"

namespace engine {

class Renderer : public Component {
  ZURO_COMPONENT(Renderer)

 public:
  // Starts with the shared "Default" material.
  Renderer();

  // The renderer's own material: made on first use as a copy of the held one
  // (of "Default" when it holds none); later calls return the same copy until
  // another material is set.
  const std::shared_ptr<Material>& material();
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  // Holds `material` from now on, shared with whoever else holds it; handing
  // back the renderer's own copy keeps it the renderer's own.
  void setMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }

  // What the renderer covers in world space.
  virtual Bounds bounds() const = 0;

 private:
  std::shared_ptr<Material> material_;
  std::shared_ptr<Material> ownCopy_;  // runtime only: clones make their own
};

}  // namespace engine
