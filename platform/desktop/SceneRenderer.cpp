/*
 * Turns the draw list that SceneGather builds for a frame into OpenGL calls, in an order that the
 * depth and stencil buffers depend on. draw() pairs each listed mesh with its buffers and texture,
 * then draws the shadow receivers, the other opaque meshes, the shadows, the transparent meshes
 * and last the batched lines, texts and particles. Receivers leave numbers in the stencil buffer
 * that drawShadows() reads later in the same frame, so the two must agree on the numbering. The
 * helpers rely on the GL state that draw() sets before them, and draw() puts that state back at
 * its end. A current GL context is needed from construction on.
 */
#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <tuple>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TextMesh.h"
#include "engine/ui/Sprite.h"

namespace desktop {

using engine::Color;
using engine::Vector3;

namespace {

// A mat4 attribute takes four locations and a mat3 three, so model fills 3 to 6, normalMatrix 7 to
// 9, and color must start at 10. The colour is flat because it is the same over a whole triangle.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in vec2 uv;
layout(location = 3) in mat4 model;
layout(location = 7) in mat3 normalMatrix;
layout(location = 10) in vec4 color;
layout(location = 11) in vec4 uvTransform;  // scale in xy, offset in zw
uniform mat4 viewProjection;
out vec3 worldNormal;
out vec2 surfaceUv;
flat out vec4 surfaceColor;
void main() {
  gl_Position = viewProjection * (model * vec4(position, 1.0));
  worldNormal = normalMatrix * normal;
  surfaceUv = uv * uvTransform.xy + uvTransform.zw;
  surfaceColor = color;
})";

// Interpolation shortens normals, so they are normalised again here; toLight is not, and must
// arrive with unit length. Faces turned away from the light keep the ambient part alone. With
// ambient 0.2, light 0.8 and a 60 degree angle, the base colour is scaled by 0.2 + 0.8 * 0.5 =
// 0.6. Alpha is left unlit.
const char* const kLitFragment = R"(#version 330 core
in vec3 worldNormal;
in vec2 surfaceUv;
flat in vec4 surfaceColor;
uniform sampler2D mainTexture;
uniform vec3 toLight;
uniform vec3 lightColor;
uniform vec3 ambient;
out vec4 result;
void main() {
  vec4 base = texture(mainTexture, surfaceUv) * surfaceColor;
  float diffuse = max(dot(normalize(worldNormal), toLight), 0.0);
  result = vec4(base.rgb * (ambient + lightColor * diffuse), base.a);
})";

// Flattened copies of meshes: only their place counts.
const char* const kShadowVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 3) in mat4 model;
uniform mat4 transform;
void main() { gl_Position = transform * (model * vec4(position, 1.0)); })";

const char* const kShadowFragment = R"(#version 330 core
uniform vec4 color;
out vec4 result;
void main() { result = color; })";

// Used as the alpha of black, so blending leaves 0.65 of the colour beneath: 200 becomes 130.
constexpr float kShadowStrength = 0.35f;  // how much of the light a shadow takes away
constexpr float kShadowLift = 0.002f;     // above the ground, so that the shadow wins the depth test
constexpr float kTextMeshRaster = 64;     // pixels per em of 3D text glyphs
constexpr int kDefaultTextMeshSize = 10;  // a text mesh of font size 0 and character size 1 is one unit tall per em

}  // namespace

SceneRenderer::SceneRenderer(TextureLibrary& textures, VertexBatch& batch, FontLibrary& fonts)
    : textures_(textures),
      batch_(batch),
      fonts_(fonts),
      lit_("lit", kLitVertex, kLitFragment),
      shadow_("shadow", kShadowVertex, kShadowFragment) {
  // The meshes_ vector is filled here and not changed afterwards, which lets MeshDraw keep plain
  // pointers to its elements.
  for (const std::string& name : engine::Mesh::names()) {
    MeshBuffers& buffers = meshes_.emplace_back();
    buffers.mesh = engine::Mesh::find(name);
    for (MeshBuilder::Detail detail : {MeshBuilder::Detail::High, MeshBuilder::Detail::Low})
      buffers.byDetail[static_cast<int>(detail)] = std::make_unique<GpuMesh>(MeshBuilder::build(*buffers.mesh, detail));
  }
  litUniforms_ = {lit_.uniform("viewProjection"), lit_.uniform("toLight"), lit_.uniform("lightColor"),
                  lit_.uniform("ambient")};
  shadowUniforms_ = {shadow_.uniform("transform"), shadow_.uniform("color")};
}

// Finds the entry by the mesh's address, not its name, so a mesh object that the constructor did
// not register throws even if its name is known.
const SceneRenderer::MeshBuffers& SceneRenderer::buffersOf(const engine::Mesh& mesh) const {
  for (const MeshBuffers& b : meshes_)
    if (b.mesh.get() == &mesh) return b;
  throw std::logic_error("mesh \"" + mesh.name() + "\" is not built in");
}

GLuint SceneRenderer::textureOf(const MeshItem& item) {
  switch (item.texture) {
    case MeshItem::Texture::White: return textures_.white();
    case MeshItem::Texture::Placeholder: return textures_.placeholder();
    case MeshItem::Texture::Named: return textures_.named(*item.textureName);
  }
  // Reached when the value matches none of the cases; white leaves the item's own colour
  // unchanged.
  return textures_.white();
}

// Compares what one instanced call must share: geometry, level of detail, bound texture and front
// face. Whatever differs otherwise has to travel in the MeshInstance.
bool SceneRenderer::sameDraw(const MeshDraw& a, const MeshDraw& b) {
  return a.buffers == b.buffers && a.item->detail == b.item->detail &&
         a.texture == b.texture && a.item->mirrored == b.item->mirrored;
}

// Merges neighbours only and never reorders, so it also suits the far-to-near list: A A B gives
// two draws, while A B A gives three. An item always matches itself, so each round takes at least
// one and the loop ends.
void SceneRenderer::drawRuns(const std::vector<MeshDraw>& draws) {
  std::vector<MeshInstance> instances;
  for (std::size_t first = 0; first < draws.size();) {
    std::size_t last = first;
    instances.clear();
    while (last < draws.size() && sameDraw(draws[first], draws[last])) instances.push_back(draws[last++].item->instance);
    const MeshItem& item = *draws[first].item;
    glBindTexture(GL_TEXTURE_2D, draws[first].texture);
    // A mirroring placement turns the triangles' winding around.
    glFrontFace(item.mirrored ? GL_CCW : GL_CW);
    draws[first].buffers->byDetail[item.detail]->draw(instances);
    stats_.meshes += static_cast<int>(instances.size());
    ++stats_.drawCalls;
    first = last;
  }
}

// Needs the stencil marks of the receivers and the depth of the opaque meshes already in place.
// Depth testing stays on, so a mesh standing in front of the plane hides the shadow.
void SceneRenderer::drawShadows(const std::vector<ShadowPass>& passes, Vector3 light) {
  if (passes.empty()) return;
  shadow_.use();
  glUniform4f(shadowUniforms_.color, 0, 0, 0, kShadowStrength);
  glEnable(GL_STENCIL_TEST);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_CULL_FACE);  // a flattened mesh faces both ways
  // Each receiver marked its pixels with its number; a shadow pixel clears the mark, so overlapping
  // shadows darken once.
  glStencilOp(GL_KEEP, GL_KEEP, GL_ZERO);
  // Pass i belongs to receiver i, which draw() marked with i + 1; both lists must keep the same
  // order.
  for (std::size_t i = 0; i < passes.size(); ++i) {
    const ShadowPass& pass = passes[i];
    // Applied right to left: the mesh, already in world space, is flattened along the light onto
    // the lifted plane, then projected.
    const Matrix4 transform = viewProjection_ * Matrix4::planarShadow(light, pass.height + kShadowLift);
    glUniformMatrix4fv(shadowUniforms_.transform, 1, GL_FALSE, transform.data());
    // Limits the shadow to pixels where this receiver is visible, so it does not spill past the
    // plane's edge.
    glStencilFunc(GL_EQUAL, static_cast<GLint>(i + 1), 0xFF);
    for (const MeshBuffers& buffers : meshes_) {
      const auto casters = pass.byMesh.find(buffers.mesh.get());
      if (casters == pass.byMesh.end()) continue;
      buffers.byDetail[static_cast<int>(MeshBuilder::Detail::Low)]->draw(casters->second);
      stats_.shadows += static_cast<int>(casters->second.size());
      ++stats_.drawCalls;
    }
  }
  // Culling must be back on for the transparent meshes that draw() handles next.
  glDisable(GL_STENCIL_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

// Builds a ribbon of two triangles per segment. Neighbouring segments share their vertices at the
// joint, so bends show no gaps. Fewer than two points have no direction and draw nothing.
void SceneRenderer::drawLine(engine::LineRenderer& line, Vector3 cameraPosition) {
  const std::size_t count = line.positions.size();
  if (count < 2) return;
  const Matrix4 toWorld = line.useWorldSpace ? Matrix4() : SceneGather::worldMatrix(line.transform());
  std::vector<Vector3> points;
  points.reserve(count);
  for (const Vector3& p : line.positions) points.push_back(toWorld.transformPoint(p));
  // Distance covered up to each point: segments of 3 and 4 units give 0, 3 and 7, hence t = 0,
  // 0.43 and 1. Width, colour and texture thus follow length, not point count.
  std::vector<float> along(count, 0);
  for (std::size_t i = 1; i < count; ++i) along[i] = along[i - 1] + Vector3::distance(points[i - 1], points[i]);
  // When the points all coincide the length is 0; dividing by 1 instead keeps t at 0 rather than
  // NaN.
  const float total = along.back() > 0 ? along.back() : 1;
  const std::shared_ptr<engine::Material>& material = line.sharedMaterial();
  const Color tint = material ? material->color : Color::white();
  batch_.setTexture(material && !material->mainTexture.empty() ? textures_.named(material->mainTexture) : textures_.white());
  // Each point gets two vertices across the line, facing the camera.
  std::vector<Vector3> left(count), right(count);
  std::vector<Color> colors(count);
  for (std::size_t i = 0; i < count; ++i) {
    const float t = along[i] / total;
    // Inner points take the direction from the previous to the next point, which averages the
    // bend; the clamped indices make the ends use their single segment.
    const Vector3 tangent = (points[std::min(i + 1, count - 1)] - points[i > 0 ? i - 1 : 0]).normalized();
    Vector3 side = Vector3::cross(tangent, cameraPosition - points[i]).normalized();
    if (side.sqrMagnitude() == 0) side = Vector3::up();
    // From width 0.2 to 0, the half width at t = 0.5 is 0.05.
    const float halfWidth = 0.5f * (line.startWidth + (line.endWidth - line.startWidth) * t);
    left[i] = points[i] - side * halfWidth;
    right[i] = points[i] + side * halfWidth;
    colors[i] = Color::lerp(line.startColor, line.endColor, t) * tint;
  }
  for (std::size_t i = 0; i + 1 < count; ++i) {
    const float v0 = along[i] / total, v1 = along[i + 1] / total;
    batch_.vertex(left[i], {0, v0}, colors[i]);
    batch_.vertex(left[i + 1], {0, v1}, colors[i + 1]);
    batch_.vertex(right[i + 1], {1, v1}, colors[i + 1]);
    batch_.vertex(left[i], {0, v0}, colors[i]);
    batch_.vertex(right[i + 1], {1, v1}, colors[i + 1]);
    batch_.vertex(right[i], {1, v0}, colors[i]);
  }
}

// Lays the text out in pixels at one fixed raster size and scales the quads to world units, so
// font size changes the geometry and not the glyph raster.
void SceneRenderer::drawTextMesh(engine::TextMesh& text) {
  if (text.text.empty()) return;
  const TextBlock block = fonts_.layout(FontLibrary::kDefaultFont, static_cast<int>(kTextMeshRaster), text.text, 0);
  const int size = text.fontSize > 0 ? text.fontSize : kDefaultTextMeshSize;
  // Font size 20 with character size 1 gives 2 / 64 = 0.03125, so an em of 64 pixels becomes 2
  // units tall.
  const float unitsPerPixel = text.characterSize * size * 0.1f / kTextMeshRaster;
  // The arithmetic needs the anchors numbered row by row, three to a row: 5 gives 5 % 3 = 2,
  // right, and 5 / 3 = 1, middle.
  const int anchor = static_cast<int>(text.anchor);
  const float horizontal = (anchor % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
  const float vertical = (anchor / 3) * 0.5f;    // 0 upper, 0.5 middle, 1 lower
  float width = 0;
  for (float w : block.lineWidths) width = std::max(width, w);
  const Matrix4 toWorld = SceneGather::worldMatrix(text.transform());
  batch_.setTexture(fonts_.texture());
  for (const GlyphQuad& q : block.glyphs) {
    // Lines line up by the anchor's side; the block's anchor point sits at the object.
    const float lineShift = (width - block.lineWidths[q.line]) * horizontal;
    const float x0 = q.left + lineShift - width * horizontal, x1 = q.right + lineShift - width * horizontal;
    // Glyph positions grow downwards and world y upwards, hence the subtraction. For a middle
    // anchor and height 80, top 0 lands at 40 and bottom 80 at -40.
    const float y0 = block.height() * vertical - q.bottom, y1 = block.height() * vertical - q.top;
    const Vector3 corners[4] = {toWorld.transformPoint({x0 * unitsPerPixel, y0 * unitsPerPixel, 0}),
                                toWorld.transformPoint({x0 * unitsPerPixel, y1 * unitsPerPixel, 0}),
                                toWorld.transformPoint({x1 * unitsPerPixel, y1 * unitsPerPixel, 0}),
                                toWorld.transformPoint({x1 * unitsPerPixel, y0 * unitsPerPixel, 0})};
    batch_.quad(corners, q.region.uv0, q.region.uv1, text.color);
  }
}

// Spans each square along the camera's right and up vectors, so it faces the viewer. Without the
// circle sprite no particles are drawn.
void SceneRenderer::drawParticles(const std::vector<engine::ParticleEffect*>& effects, Vector3 right, Vector3 up) {
  const std::shared_ptr<const engine::Sprite> circle = engine::Sprite::find("Circle");
  if (!circle) return;
  batch_.setTexture(textures_.sprite(circle));
  for (engine::ParticleEffect* e : effects)
    for (const Particle& p : particles_.particles(*e)) {
      const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
      const Vector3 corners[4] = {p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u};
      batch_.quad(corners, {0, 0}, {1, 1}, p.color);
    }
}

void SceneRenderer::draw(float aspect, float step) {
  stats_ = {};
  const SceneDrawList list = gather_.gather(aspect);
  // Comes before the camera check so that effects keep advancing on frames without a camera.
  particles_.update(list.effects, step);
  if (!list.hasCamera) {
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return;
  }
  glClearColor(list.background.r, list.background.g, list.background.b, 1);
  glClearStencil(0);
  // Clearing depth obeys the depth mask, so this relies on writes having been turned back on at
  // the end of the previous frame.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  viewProjection_ = list.viewProjection;
  const SceneLighting& lighting = list.lighting;

  // Textures are looked up in scene order, as they are first needed.
  std::vector<MeshDraw> draws;
  draws.reserve(list.meshes.size());
  // Keeps the indices of list.meshes, because the receiver, opaque and transparent lists refer to
  // meshes by index. The entries point into list, which must outlive them.
  for (const MeshItem& item : list.meshes) draws.push_back({&item, &buffersOf(*item.renderer->mesh), textureOf(item)});
  auto pick = [&](const std::vector<std::size_t>& indices) {
    std::vector<MeshDraw> picked;
    picked.reserve(indices.size());
    for (std::size_t i : indices) picked.push_back(draws[i]);
    return picked;
  };

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  lit_.use();
  // The mainTexture sampler is never set and so reads unit 0, its default; mesh textures have to
  // be bound there.
  glActiveTexture(GL_TEXTURE0);
  // The lighting direction is the way the light travels; the shader wants the way back to it.
  const Vector3 toLight = -lighting.direction;
  glUniformMatrix4fv(litUniforms_.viewProjection, 1, GL_FALSE, viewProjection_.data());
  glUniform3f(litUniforms_.toLight, toLight.x, toLight.y, toLight.z);
  glUniform3f(litUniforms_.lightColor, lighting.color.r, lighting.color.g, lighting.color.b);
  glUniform3f(litUniforms_.ambient, lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);

  // The shadow receivers mark their pixels in the stencil with their numbers.
  glEnable(GL_STENCIL_TEST);
  // Replaces on a depth pass alone, so a receiver hidden behind a nearer one leaves no mark there.
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  for (std::size_t i = 0; i < list.receivers.size(); ++i) {
    // Counting starts at 1 because 0 is the cleared value and means no receiver. The number is GL
    // state, so each receiver needs a draw of its own.
    glStencilFunc(GL_ALWAYS, static_cast<GLint>(i + 1), 0xFF);
    drawRuns({draws[list.receivers[i]]});
  }
  glDisable(GL_STENCIL_TEST);
  // The other opaque meshes, as few draws as their meshes, textures and windings allow (meshes in
  // their listed order: `buffers` point into meshes_).
  std::vector<MeshDraw> opaque = pick(list.opaque);
  // Sorting by what sameDraw() compares puts equal items side by side for drawRuns(). Opaque
  // meshes may be reordered freely, as the depth test settles what is seen.
  std::sort(opaque.begin(), opaque.end(), [](const MeshDraw& a, const MeshDraw& b) {
    return std::tie(a.buffers, a.item->detail, a.texture, a.item->mirrored) <
           std::tie(b.buffers, b.item->detail, b.texture, b.item->mirrored);
  });
  drawRuns(opaque);
  drawShadows(list.shadows, lighting.direction);

  // Transparent meshes, far to near.
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  // Transparent surfaces are still hidden by opaque ones but write no depth, so they cannot cut
  // out what is drawn after them.
  glDepthMask(GL_FALSE);
  // drawShadows() may have switched programs. The uniforms set earlier stay with the program and
  // need no resending.
  lit_.use();
  drawRuns(pick(list.transparent));

  // Lines, 3D texts and particles: unlit, see-through, facing every way.
  glDisable(GL_CULL_FACE);
  batch_.setTransform(viewProjection_);
  for (engine::LineRenderer* l : list.lines) drawLine(*l, list.cameraPosition);
  for (engine::TextMesh* t : list.texts) drawTextMesh(*t);
  drawParticles(list.effects, list.cameraRight, list.cameraUp);
  // Must come before the state below is restored, or the remaining batched vertices would be drawn
  // with the wrong blending and depth settings.
  batch_.flush();
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glFrontFace(GL_CW);
}

}  // namespace desktop
