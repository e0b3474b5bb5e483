/*
 * Composes each frame as a chain of passes that depend on the GL viewport and scissor set just
 * before them. draw() blackens the whole window, narrows both to the logical screen for the world,
 * the UI, an ad card and the toasts, then widens again for the debug panel. The scene and the UI
 * renderer are built on the same textures, batch and fonts, and the counts they gather while
 * drawing feed figures().
 */
#include "platform/desktop/FrameRenderer.h"

#include <cmath>

#include "platform/desktop/AdCard.h"

namespace desktop {

// Members are built in declaration order, so the atlas, textures, batch and fonts must stay
// declared above the two renderers that receive them.
FrameRenderer::FrameRenderer() : fonts_(atlas_), scene_(textures_, batch_, fonts_), ui_(textures_, batch_, fonts_) {}

void FrameRenderer::draw(const LogicalScreen& screen, float step, const Overlays& overlays) {
  batch_.resetDrawCalls();
  // glClear obeys the scissor box but not the viewport, so the test must be off for the bars to be
  // cleared too.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, screen.windowWidth(), screen.windowHeight());
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);

  Viewport v = screen.viewport();
  // The scissor box below takes the same offset, so a shake moves the picture together with its
  // clipping edge.
  v.x += static_cast<int>(std::lround(overlays.shake.x));
  v.y += static_cast<int>(std::lround(overlays.shake.y));
  glViewport(v.x, v.y, v.width, v.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(v.x, v.y, v.width, v.height);
  const float width = static_cast<float>(screen.logicalWidth()), height = static_cast<float>(screen.logicalHeight());
  scene_.draw(width / height, step);
  ui_.draw(overlays.pointer, width, height, screen.scale());
  if (const std::optional<AdCard::Card> card = AdCard::current())
    ui_.drawAdCard(card->title, card->placement, card->secondsLeft, width, height, screen.scale());
  ui_.drawToast(overlays.toasts, width, height, screen.scale());
  glDisable(GL_SCISSOR_TEST);
  // Summed before the panel is drawn, so the panel's own draw calls stay out of the number it
  // shows.
  drawCalls_ = scene_.stats().drawCalls + batch_.drawCalls();

  if (overlays.debug.visible()) {
    glViewport(0, 0, screen.windowWidth(), screen.windowHeight());
    DebugOverlay::Figures f = figures();
    f.drawMilliseconds = overlays.drawMilliseconds;
    std::vector<std::string> lines = overlays.debug.lines(f);
    for (std::string& line : AdCard::panelLines()) lines.push_back(std::move(line));
    ui_.drawPanel(lines, static_cast<float>(screen.windowWidth()), static_cast<float>(screen.windowHeight()));
  }
}

void FrameRenderer::drawCleared(const LogicalScreen& screen) {
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, screen.windowWidth(), screen.windowHeight());
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  const Viewport v = screen.viewport();
  glViewport(v.x, v.y, v.width, v.height);
  glEnable(GL_SCISSOR_TEST);
  glScissor(v.x, v.y, v.width, v.height);
  glClearColor(0.19f, 0.3f, 0.47f, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

DebugOverlay::Figures FrameRenderer::figures() const {
  DebugOverlay::Figures f;
  f.drawCalls = drawCalls_;
  f.meshes = scene_.stats().meshes;
  f.shadows = scene_.stats().shadows;
  f.particles = scene_.particles().particleCount();
  f.uiElements = ui_.elementCount();
  return f;
}

}  // namespace desktop
