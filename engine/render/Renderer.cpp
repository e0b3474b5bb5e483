/*
 * Gives a renderer its starting material and, on demand, a copy of its own.
 */
#include "engine/render/Renderer.h"

#include "engine/describe/Describe.h"

namespace engine {

ZURO_DEFINE_COMPONENT(Renderer)

void Renderer::describe(TypeBuilder<Renderer>& t) { t.field("material", &Renderer::material_); }

Renderer::Renderer() : material_(Material::find("Default")) {}

const std::shared_ptr<Material>& Renderer::material() {
  // After setMaterial() with a different material the pointers differ, so that one is copied
  // afresh.
  if (!ownCopy_ || material_ != ownCopy_) {
    Material copy = material_ ? *material_ : *Material::find("Default");
    copy.name += " (Instance)";
    ownCopy_ = std::make_shared<Material>(std::move(copy));
    material_ = ownCopy_;
  }
  return material_;
}

}  // namespace engine
