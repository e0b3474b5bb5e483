#include "platform/desktop/SceneRenderer.h"

#include <algorithm>
#include <cmath>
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
using engine::Vector2;
using engine::Vector3;
using Mesh = engine::MeshRenderer::Mesh;

namespace {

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

constexpr std::size_t kMaximumReceivers = 255;  // stencil marks
constexpr float kLowDetailShare = 0.06f;
constexpr float kShadowStrength = 0.35f;  // how much of the light a shadow takes away
constexpr float kShadowLift = 0.002f;     // above the ground, so that the shadow wins the depth test
constexpr float kTextMeshRaster = 64;     // pixels per em of 3D text glyphs
constexpr int kDefaultTextMeshSize = 10;  // a text mesh of font size 0 and character size 1 is one unit tall per em

// The six planes of what a camera sees, from its view-projection matrix; a sphere wholly outside
// one of them is not drawn.
class Frustum {
 public:
  explicit Frustum(const Matrix4& clip) {
    for (int i = 0; i < 3; ++i)
      for (float sign : {1.0f, -1.0f}) {
        float plane[4];
        for (int c = 0; c < 4; ++c) plane[c] = clip.at(3, c) + sign * clip.at(i, c);
        const float length = std::sqrt(plane[0] * plane[0] + plane[1] * plane[1] + plane[2] * plane[2]);
        if (length > 0)
          for (float& v : plane) v /= length;
        planes_.push_back({plane[0], plane[1], plane[2], plane[3]});
      }
  }
  bool sees(Vector3 centre, float radius) const {
    for (const auto& p : planes_)
      if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
    return true;
  }

 private:
  std::vector<std::array<float, 4>> planes_;
};

bool isReceiver(const engine::MeshRenderer& m) {
  return m.mesh == Mesh::Plane && m.transform().up().y > 0.9f;
}

}  // namespace

SceneRenderer::SceneRenderer(TextureLibrary& textures, VertexBatch& batch, FontLibrary& fonts)
    : textures_(textures),
      batch_(batch),
      fonts_(fonts),
      lit_("lit", kLitVertex, kLitFragment),
      shadow_("shadow", kShadowVertex, kShadowFragment) {
  for (Mesh mesh : {Mesh::Cube, Mesh::Sphere, Mesh::Capsule, Mesh::Cylinder, Mesh::Plane, Mesh::Quad})
    for (MeshBuilder::Detail detail : {MeshBuilder::Detail::High, MeshBuilder::Detail::Low})
      meshes_[static_cast<int>(mesh)][static_cast<int>(detail)] = std::make_unique<GpuMesh>(MeshBuilder::build(mesh, detail));
  litUniforms_ = {lit_.uniform("viewProjection"), lit_.uniform("toLight"), lit_.uniform("lightColor"),
                  lit_.uniform("ambient")};
  shadowUniforms_ = {shadow_.uniform("transform"), shadow_.uniform("color")};
}

Matrix4 SceneRenderer::worldMatrix(const engine::Transform& t) {
  const Matrix4 local = Matrix4::trs(t.localPosition(), t.localRotation(), t.localScale());
  return t.parent() ? worldMatrix(*t.parent()) * local : local;
}

SceneRenderer::Lighting SceneRenderer::lightingOf(const engine::Light* light) {
  if (!light) {
    // No light in the scene: a soft light from above and behind the viewer, no shadows.
    return {Vector3(0.3f, -0.8f, 0.5f).normalized(), Color(0.55f, 0.55f, 0.55f), Color(0.5f, 0.5f, 0.5f), false};
  }
  const Color c = light->color * light->intensity;
  return {light->transform().forward().normalized(), Color(c.r, c.g, c.b, 1), light->ambientColor, light->shadows};
}

SceneRenderer::MeshItem SceneRenderer::prepare(engine::MeshRenderer& r, Vector3 cameraPosition, Vector3 depthAxis,
                                               bool small) {
  MeshItem item{&r,
                worldMatrix(r.transform()),
                Vector3::dot(r.transform().position() - cameraPosition, depthAxis),
                textures_.white(),
                false,
                static_cast<int>(small ? MeshBuilder::Detail::Low : MeshBuilder::Detail::High),
                {}};
  const std::shared_ptr<engine::Material>& material = r.sharedMaterial();
  Color color = Color::white();
  Vector2 scale{1, 1}, offset;
  if (!material) {
    if (reportedNoMaterial_.insert(r.sceneObject().path()).second)
      engine::Log::error("mesh renderer on \"" + r.sceneObject().path() + "\" has no material; drawing a placeholder");
    item.texture = textures_.placeholder();
  } else {
    color = material->color;
    scale = material->mainTextureScale;
    offset = material->mainTextureOffset;
    if (!material->mainTexture.empty()) item.texture = textures_.named(material->mainTexture);
  }
  item.mirrored = item.model.determinant3() < 0;
  std::copy(item.model.m.begin(), item.model.m.end(), item.instance.model);
  const std::array<float, 9> normal = item.model.normalMatrix();
  std::copy(normal.begin(), normal.end(), item.instance.normal);
  const float look[4] = {color.r, color.g, color.b, color.a}, uv[4] = {scale.x, scale.y, offset.x, offset.y};
  std::copy(look, look + 4, item.instance.color);
  std::copy(uv, uv + 4, item.instance.uvTransform);
  return item;
}

bool SceneRenderer::sameDraw(const MeshItem& a, const MeshItem& b) {
  return a.renderer->mesh == b.renderer->mesh && a.detail == b.detail && a.texture == b.texture && a.mirrored == b.mirrored;
}

void SceneRenderer::drawRuns(const std::vector<MeshItem>& items) {
  std::vector<MeshInstance> instances;
  for (std::size_t first = 0; first < items.size();) {
    std::size_t last = first;
    instances.clear();
    while (last < items.size() && sameDraw(items[first], items[last])) instances.push_back(items[last++].instance);
    glBindTexture(GL_TEXTURE_2D, items[first].texture);
    // A mirroring placement turns the triangles' winding around.
    glFrontFace(items[first].mirrored ? GL_CCW : GL_CW);
    meshes_[static_cast<int>(items[first].renderer->mesh)][items[first].detail]->draw(instances);
    stats_.meshes += static_cast<int>(instances.size());
    ++stats_.drawCalls;
    first = last;
  }
}

void SceneRenderer::drawShadows(const std::vector<MeshItem>& receivers, const std::vector<MeshItem>& casters,
                                const Lighting& lighting) {
  const Vector3 light = lighting.direction;
  if (!lighting.shadows || light.y > -0.05f || receivers.empty()) return;
  const Frustum frustum(viewProjection_);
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
  std::array<std::vector<MeshInstance>, 6> byMesh;
  for (std::size_t i = 0; i < receivers.size(); ++i) {
    const engine::Bounds ground = receivers[i].renderer->bounds();
    const float height = ground.center.y;
    for (auto& list : byMesh) list.clear();
    for (const MeshItem& caster : casters) {
      const engine::Bounds b = caster.renderer->bounds();
      if (b.min().y < height - 0.01f) continue;
      // Where the shadow lands, roughly: the box's centre carried down the light, widened by the box.
      const Vector3 centre = b.center + light * ((b.center.y - height) / -light.y);
      const float spread = 0.5f * (b.size.x + b.size.z + b.size.y * std::hypot(light.x, light.z) / -light.y);
      if (centre.x + spread < ground.min().x || centre.x - spread > ground.max().x ||
          centre.z + spread < ground.min().z || centre.z - spread > ground.max().z ||
          !frustum.sees(Vector3(centre.x, height, centre.z), spread))
        continue;
      byMesh[static_cast<int>(caster.renderer->mesh)].push_back(caster.instance);
    }
    const Matrix4 transform = viewProjection_ * Matrix4::planarShadow(light, height + kShadowLift);
    glUniformMatrix4fv(shadowUniforms_.transform, 1, GL_FALSE, transform.data());
    glStencilFunc(GL_EQUAL, static_cast<GLint>(i + 1), 0xFF);
    for (std::size_t kind = 0; kind < byMesh.size(); ++kind) {
      if (byMesh[kind].empty()) continue;
      meshes_[kind][static_cast<int>(MeshBuilder::Detail::Low)]->draw(byMesh[kind]);
      stats_.shadows += static_cast<int>(byMesh[kind].size());
      ++stats_.drawCalls;
    }
  }
  glDisable(GL_STENCIL_TEST);
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glEnable(GL_CULL_FACE);
}

void SceneRenderer::drawLine(engine::LineRenderer& line, Vector3 cameraPosition) {
  const std::size_t count = line.positions.size();
  if (count < 2) return;
  const Matrix4 toWorld = line.useWorldSpace ? Matrix4() : worldMatrix(line.transform());
  std::vector<Vector3> points;
  points.reserve(count);
  for (const Vector3& p : line.positions) points.push_back(toWorld.transformPoint(p));
  std::vector<float> along(count, 0);
  for (std::size_t i = 1; i < count; ++i) along[i] = along[i - 1] + Vector3::distance(points[i - 1], points[i]);
  const float total = along.back() > 0 ? along.back() : 1;
  const std::shared_ptr<engine::Material>& material = line.sharedMaterial();
  const Color tint = material ? material->color : Color::white();
  batch_.setTexture(material && !material->mainTexture.empty() ? textures_.named(material->mainTexture) : textures_.white());
  // Each point gets two vertices across the line, facing the camera.
  std::vector<Vector3> left(count), right(count);
  std::vector<Color> colors(count);
  for (std::size_t i = 0; i < count; ++i) {
    const float t = along[i] / total;
    const Vector3 tangent = (points[std::min(i + 1, count - 1)] - points[i > 0 ? i - 1 : 0]).normalized();
    Vector3 side = Vector3::cross(tangent, cameraPosition - points[i]).normalized();
    if (side.sqrMagnitude() == 0) side = Vector3::up();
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

void SceneRenderer::drawTextMesh(engine::TextMesh& text) {
  if (text.text.empty()) return;
  const TextBlock block = fonts_.layout(FontLibrary::kDefaultFont, static_cast<int>(kTextMeshRaster), text.text, 0);
  const int size = text.fontSize > 0 ? text.fontSize : kDefaultTextMeshSize;
  const float unitsPerPixel = text.characterSize * size * 0.1f / kTextMeshRaster;
  const int anchor = static_cast<int>(text.anchor);
  const float horizontal = (anchor % 3) * 0.5f;  // 0 left, 0.5 centre, 1 right
  const float vertical = (anchor / 3) * 0.5f;    // 0 upper, 0.5 middle, 1 lower
  float width = 0;
  for (float w : block.lineWidths) width = std::max(width, w);
  const Matrix4 toWorld = worldMatrix(text.transform());
  batch_.setTexture(fonts_.texture());
  for (const GlyphQuad& q : block.glyphs) {
    // Lines line up by the anchor's side; the block's anchor point sits at the object.
    const float lineShift = (width - block.lineWidths[q.line]) * horizontal;
    const float x0 = q.left + lineShift - width * horizontal, x1 = q.right + lineShift - width * horizontal;
    const float y0 = block.height() * vertical - q.bottom, y1 = block.height() * vertical - q.top;
    const Vector3 corners[4] = {toWorld.transformPoint({x0 * unitsPerPixel, y0 * unitsPerPixel, 0}),
                                toWorld.transformPoint({x0 * unitsPerPixel, y1 * unitsPerPixel, 0}),
                                toWorld.transformPoint({x1 * unitsPerPixel, y1 * unitsPerPixel, 0}),
                                toWorld.transformPoint({x1 * unitsPerPixel, y0 * unitsPerPixel, 0})};
    batch_.quad(corners, q.region.uv0, q.region.uv1, text.color);
  }
}

void SceneRenderer::drawParticles(const std::vector<engine::ParticleEffect*>& effects, const engine::Camera& camera) {
  const std::shared_ptr<const engine::Sprite> circle = engine::Sprite::find("Circle");
  if (!circle) return;
  batch_.setTexture(textures_.sprite(circle));
  const Vector3 right = camera.transform().right(), up = camera.transform().up();
  for (engine::ParticleEffect* e : effects)
    for (const Particle& p : particles_.particles(*e)) {
      const Vector3 r = right * (p.size * 0.5f), u = up * (p.size * 0.5f);
      const Vector3 corners[4] = {p.position - r - u, p.position - r + u, p.position + r + u, p.position + r - u};
      batch_.quad(corners, {0, 0}, {1, 1}, p.color);
    }
}

void SceneRenderer::draw(float aspect, float step) {
  stats_ = {};
  engine::Engine& engine = engine::Engine::current();
  std::vector<engine::MeshRenderer*> meshes;
  std::vector<engine::LineRenderer*> lines;
  std::vector<engine::TextMesh*> texts;
  std::vector<engine::ParticleEffect*> effects;
  engine.forEachComponent([&](engine::Component& c) {
    if (auto* e = dynamic_cast<engine::ParticleEffect*>(&c)) {
      effects.push_back(e);  // the simulation also follows the inactive ones, to clear them
      return;
    }
    if (!c.isActiveAndEnabled()) return;
    if (auto* m = dynamic_cast<engine::MeshRenderer*>(&c)) meshes.push_back(m);
    else if (auto* l = dynamic_cast<engine::LineRenderer*>(&c)) lines.push_back(l);
    else if (auto* t = dynamic_cast<engine::TextMesh*>(&c)) texts.push_back(t);
  });
  particles_.update(effects, step);

  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    if (!reportedNoCamera_) engine::Log::warning("no main camera (an enabled Camera on an object tagged MainCamera): the world is not drawn");
    reportedNoCamera_ = true;
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    return;
  }
  reportedNoCamera_ = false;
  const Color background = camera->backgroundColor;
  glClearColor(background.r, background.g, background.b, 1);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  const Matrix4 projection = camera->orthographic
                                 ? Matrix4::orthographic(camera->orthographicSize, aspect, camera->nearClip, camera->farClip)
                                 : Matrix4::perspective(camera->fieldOfView, aspect, camera->nearClip, camera->farClip);
  const Vector3 cameraPosition = camera->transform().position();
  viewProjection_ = projection * Matrix4::view(cameraPosition, camera->transform().rotation());
  const Lighting lighting = lightingOf(engine::Light::main());

  std::vector<MeshItem> opaque, transparent, receivers, casters;
  const Vector3 depthAxis = camera->transform().forward();
  const Frustum frustum(viewProjection_);
  // A mesh whose radius is less than this share of half the screen's height is drawn in low detail.
  const float halfHeight = camera->orthographic ? camera->orthographicSize : std::tan(camera->fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
  for (engine::MeshRenderer* m : meshes) {
    const bool receiver = isReceiver(*m);
    const bool caster = !receiver && m->castShadows && m->mesh != Mesh::Quad;
    const engine::Bounds bounds = m->bounds();
    const float radius = bounds.size.magnitude() * 0.5f;
    const bool seen = frustum.sees(bounds.center, radius);
    // Casters out of sight may still throw a shadow into it; drawShadows sorts those out.
    if (!seen && !caster) continue;
    const float depth = std::max(Vector3::dot(bounds.center - cameraPosition, depthAxis), camera->nearClip);
    const float share = radius / (halfHeight * (camera->orthographic ? 1.0f : depth));
    const MeshItem item = prepare(*m, cameraPosition, depthAxis, share < kLowDetailShare);
    if (caster) casters.push_back(item);
    if (!seen) continue;
    const bool seeThrough = item.instance.color[3] < 1;
    if (seeThrough) transparent.push_back(item);
    else if (receiver && receivers.size() < kMaximumReceivers) receivers.push_back(item);
    else opaque.push_back(item);
  }

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  lit_.use();
  glActiveTexture(GL_TEXTURE0);
  const Vector3 toLight = -lighting.direction;
  glUniformMatrix4fv(litUniforms_.viewProjection, 1, GL_FALSE, viewProjection_.data());
  glUniform3f(litUniforms_.toLight, toLight.x, toLight.y, toLight.z);
  glUniform3f(litUniforms_.lightColor, lighting.color.r, lighting.color.g, lighting.color.b);
  glUniform3f(litUniforms_.ambient, lighting.ambient.r, lighting.ambient.g, lighting.ambient.b);

  // The shadow receivers mark their pixels in the stencil with their numbers.
  glEnable(GL_STENCIL_TEST);
  glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
  for (std::size_t i = 0; i < receivers.size(); ++i) {
    glStencilFunc(GL_ALWAYS, static_cast<GLint>(i + 1), 0xFF);
    drawRuns({receivers[i]});
  }
  glDisable(GL_STENCIL_TEST);
  // The other opaque meshes, as few draws as their meshes, textures and windings allow.
  std::sort(opaque.begin(), opaque.end(), [](const MeshItem& a, const MeshItem& b) {
    return std::tie(a.renderer->mesh, a.detail, a.texture, a.mirrored) < std::tie(b.renderer->mesh, b.detail, b.texture, b.mirrored);
  });
  drawRuns(opaque);
  drawShadows(receivers, casters, lighting);

  // Transparent meshes, far to near.
  std::sort(transparent.begin(), transparent.end(), [](const MeshItem& a, const MeshItem& b) { return a.depth > b.depth; });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  lit_.use();
  drawRuns(transparent);

  // Lines, 3D texts and particles: unlit, see-through, facing every way.
  glDisable(GL_CULL_FACE);
  batch_.setTransform(viewProjection_);
  for (engine::LineRenderer* l : lines) drawLine(*l, cameraPosition);
  for (engine::TextMesh* t : texts) drawTextMesh(*t);
  drawParticles(effects, *camera);
  batch_.flush();
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glFrontFace(GL_CW);
}

}  // namespace desktop
