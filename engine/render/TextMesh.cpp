/*
 * Describes the fields of a world-space text and names its anchor values for the describe layer.
 */
#include "engine/render/TextMesh.h"

#include "engine/describe/Describe.h"

// The names follow the order of Anchor's enumerators; keep both lists in step.
ZURO_ENUM(::engine::TextMesh::Anchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
          "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")

namespace engine {

ZURO_DEFINE_COMPONENT(TextMesh)

void TextMesh::describe(TypeBuilder<TextMesh>& t) {
  t.field("text", &TextMesh::text)
      .field("color", &TextMesh::color)
      .field("fontSize", &TextMesh::fontSize)
      .field("characterSize", &TextMesh::characterSize)
      .field("anchor", &TextMesh::anchor);
}

}  // namespace engine
