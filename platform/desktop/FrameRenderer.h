#pragma once
// Draws one whole frame into the window: black bars, the 3D world and the UI
// inside the letterboxed logical screen (moved by a screen shake), toasts over
// them, and the debug overlay in window pixels on top.
#include <memory>

#include "engine/math/Vector2.h"
#include "engine/ui/UiPointer.h"
#include "platform/desktop/DebugOverlay.h"
#include "platform/desktop/FontLibrary.h"
#include "platform/desktop/GlyphAtlas.h"
#include "platform/desktop/LogicalScreen.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/desktop/TextureLibrary.h"
#include "platform/desktop/ToastOverlay.h"
#include "platform/desktop/UiRenderer.h"
#include "platform/desktop/VertexBatch.h"

namespace desktop {

class FrameRenderer {
 public:
  struct Overlays {
    const engine::UiPointer& pointer;
    const ToastOverlay& toasts;
    const DebugOverlay& debug;
    engine::Vector2 shake;  // window pixels
    float drawMilliseconds = 0;  // of the last frame, for the overlay
  };

  FrameRenderer();

  // `step`: the game time the frame advanced, for the particles.
  void draw(const LogicalScreen& screen, float step, const Overlays& overlays);
  // A frame with nothing but the cleared logical screen (the benchmark's baseline).
  void drawCleared(const LogicalScreen& screen);
  DebugOverlay::Figures figures() const;

 private:
  TextureLibrary textures_;
  VertexBatch batch_;
  GlyphAtlas atlas_;
  FontLibrary fonts_;
  SceneRenderer scene_;
  UiRenderer ui_;
  int drawCalls_ = 0;
};

}  // namespace desktop
