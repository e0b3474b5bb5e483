/*
 * Builds the draw list for one frame in a single walk over the components, followed by a pass over
 * the mesh renderers found. That pass culls each mesh against the camera's frustum, picks its
 * level of detail, turns it into a MeshItem and files its index under receivers, opaque or
 * transparent. Shadow casters are collected on the way, even out of view, and matched with the
 * receivers once both are complete. Between frames only the record of problems already logged is
 * kept.
 */
#include "platform/desktop/SceneGather.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/math/Mathf.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleEffect.h"
#include "engine/render/TextMesh.h"
#include "platform/desktop/MeshBuilder.h"

namespace desktop {

using engine::Color;
using engine::Vector2;
using engine::Vector3;

namespace {

constexpr std::size_t kMaximumReceivers = 255;  // stencil marks
constexpr float kLowDetailShare = 0.06f;

// The six planes of what a camera sees, from its view-projection matrix; a sphere wholly outside
// one of them is not drawn.
class Frustum {
 public:
  // A point is inside when its clip x, y and z each lie between -w and w, so adding a row of the
  // matrix to the w row, or subtracting it, gives a plane whose normal points inward. Dividing by
  // the normal's length makes the plane give distances in world units, which sees() can compare
  // with a radius.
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
  // The test errs towards drawing: a sphere near a corner of the frustum can pass all the planes
  // and still be out of view.
  bool sees(Vector3 centre, float radius) const {
    for (const auto& p : planes_)
      if (p[0] * centre.x + p[1] * centre.y + p[2] * centre.z + p[3] < -radius) return false;
    return true;
  }

 private:
  std::vector<std::array<float, 4>> planes_;
};

// The built-in mesh of that name, which the drawing rules single out.
const engine::Mesh* builtIn(const char* name) { return engine::Mesh::find(name).get(); }

bool isReceiver(const engine::MeshRenderer& m) {
  static const engine::Mesh* const plane = builtIn("Plane");
  // For a unit up vector, 0.9 admits planes tilted by up to about 25 degrees.
  return m.mesh.get() == plane && m.transform().up().y > 0.9f;
}

}  // namespace

Matrix4 SceneGather::worldMatrix(const engine::Transform& t) {
  const Matrix4 local = Matrix4::trs(t.localPosition(), t.localRotation(), t.localScale());
  // The parent's matrix stands on the left so that the local placement applies first: a child at x
  // = 3 under an unrotated root at x = 10 with scale 2 lands at 16. Multiplying whole matrices
  // also keeps the shear that a rotated child gets from an unevenly scaled parent.
  return t.parent() ? worldMatrix(*t.parent()) * local : local;
}

SceneLighting SceneGather::lightingOf(const engine::Light* light) {
  if (!light) {
    // No light in the scene: a soft light from above and behind the viewer, no shadows.
    return {Vector3(0.3f, -0.8f, 0.5f).normalized(), Color(0.55f, 0.55f, 0.55f), Color(0.5f, 0.5f, 0.5f), false};
  }
  const Color c = light->color * light->intensity;
  // Intensity scales the light's colour but not the ambient colour, and alpha is set back to 1
  // because the product above may have scaled it too.
  return {light->transform().forward().normalized(), Color(c.r, c.g, c.b, 1), light->ambientColor, light->shadows};
}

MeshItem SceneGather::itemOf(engine::MeshRenderer& r, Vector3 cameraPosition, Vector3 depthAxis, bool small) {
  MeshItem item{&r,
                worldMatrix(r.transform()),
                Vector3::dot(r.transform().position() - cameraPosition, depthAxis),
                MeshItem::Texture::White,
                nullptr,
                false,
                static_cast<int>(small ? MeshBuilder::Detail::Low : MeshBuilder::Detail::High),
                {}};
  const std::shared_ptr<engine::Material>& material = r.sharedMaterial();
  Color color = Color::white();
  Vector2 scale{1, 1}, offset;
  if (!material) {
    // The insert succeeds only the first time a path is seen, so the error is logged once per path
    // and not every frame.
    if (reportedNoMaterial_.insert(r.sceneObject().path()).second)
      engine::Log::error("mesh renderer on \"" + r.sceneObject().path() + "\" has no material; drawing a placeholder");
    item.texture = MeshItem::Texture::Placeholder;
  } else {
    color = material->color;
    scale = material->mainTextureScale;
    offset = material->mainTextureOffset;
    if (!material->mainTexture.empty()) {
      item.texture = MeshItem::Texture::Named;
      // This points at the material's own string, so the item must not be used after the material
      // is gone.
      item.textureName = &material->mainTexture;
    }
  }
  // A scale of (-1, 1, 1), for example, gives a negative determinant and turns the triangles'
  // winding around.
  item.mirrored = item.model.determinant3() < 0;
  std::copy(item.model.m.begin(), item.model.m.end(), item.instance.model);
  const std::array<float, 9> normal = item.model.normalMatrix();
  std::copy(normal.begin(), normal.end(), item.instance.normal);
  const float look[4] = {color.r, color.g, color.b, color.a}, uv[4] = {scale.x, scale.y, offset.x, offset.y};
  std::copy(look, look + 4, item.instance.color);
  std::copy(uv, uv + 4, item.instance.uvTransform);
  return item;
}

void SceneGather::gatherShadows(SceneDrawList& list, const std::vector<MeshItem>& casters) {
  const Vector3 light = list.lighting.direction;
  // The light's y is a divisor below, and a nearly level light would stretch shadows without
  // limit, so such a light throws none.
  if (!list.lighting.shadows || light.y > -0.05f || list.receivers.empty()) return;
  const Frustum frustum(list.viewProjection);
  for (std::size_t receiver : list.receivers) {
    const engine::Bounds ground = list.meshes[receiver].renderer->bounds();
    // A pass is added even if no caster reaches this receiver, which keeps shadows in step with
    // receivers index by index.
    ShadowPass& pass = list.shadows.emplace_back();
    pass.height = ground.center.y;
    for (const MeshItem& caster : casters) {
      const engine::Bounds b = caster.renderer->bounds();
      // Flattening would lift whatever is below the plane up onto it. The 0.01 tolerance still
      // lets an object resting on the plane cast its shadow.
      if (b.min().y < pass.height - 0.01f) continue;
      // Where the shadow lands, roughly: the box's centre carried down the light, widened by the box.
      const Vector3 centre = b.center + light * ((b.center.y - pass.height) / -light.y);
      // With light (0.6, -0.8, 0), a unit box centred 2 above the plane has its shadow centred 1.5
      // along x, with a spread of 0.5 * (1 + 1 + 0.75) = 1.375. Summing both widths and the slant
      // makes the spread large enough in every horizontal direction.
      const float spread = 0.5f * (b.size.x + b.size.z + b.size.y * std::hypot(light.x, light.z) / -light.y);
      if (centre.x + spread < ground.min().x || centre.x - spread > ground.max().x ||
          centre.z + spread < ground.min().z || centre.z - spread > ground.max().z ||
          !frustum.sees(Vector3(centre.x, pass.height, centre.z), spread))
        continue;
      pass.byMesh[caster.renderer->mesh.get()].push_back(caster.instance);
    }
  }
}

SceneDrawList SceneGather::gather(float aspect) {
  SceneDrawList list;
  std::vector<engine::MeshRenderer*> meshes;
  engine::Engine::current().forEachComponent([&](engine::Component& c) {
    if (auto* e = dynamic_cast<engine::ParticleEffect*>(&c)) {
      list.effects.push_back(e);  // the simulation also follows the inactive ones, to clear them
      return;
    }
    if (!c.isActiveAndEnabled()) return;
    if (auto* m = dynamic_cast<engine::MeshRenderer*>(&c)) {
      if (m->mesh) meshes.push_back(m);
    }
    else if (auto* l = dynamic_cast<engine::LineRenderer*>(&c)) list.lines.push_back(l);
    else if (auto* t = dynamic_cast<engine::TextMesh*>(&c)) list.texts.push_back(t);
  });

  engine::Camera* camera = engine::Camera::main();
  if (!camera) {
    // The warning is given once and again only after a camera has been found in between. The list
    // returned here still holds the lines, texts and effects.
    if (!reportedNoCamera_) engine::Log::warning("no main camera (an enabled Camera on an object tagged MainCamera): the world is not drawn");
    reportedNoCamera_ = true;
    return list;
  }
  reportedNoCamera_ = false;
  list.hasCamera = true;
  list.background = camera->backgroundColor;
  const Matrix4 projection = camera->orthographic
                                 ? Matrix4::orthographic(camera->orthographicSize, aspect, camera->nearClip, camera->farClip)
                                 : Matrix4::perspective(camera->fieldOfView, aspect, camera->nearClip, camera->farClip);
  const Vector3 cameraPosition = camera->transform().position();
  list.cameraPosition = cameraPosition;
  list.cameraRight = camera->transform().right();
  list.cameraUp = camera->transform().up();
  list.viewProjection = projection * Matrix4::view(cameraPosition, camera->transform().rotation());
  list.lighting = lightingOf(engine::Light::main());

  std::vector<MeshItem> casters;
  const Vector3 depthAxis = camera->transform().forward();
  const Frustum frustum(list.viewProjection);
  // A mesh whose radius is less than this share of half the screen's height is drawn in low detail.
  const float halfHeight = camera->orthographic ? camera->orthographicSize : std::tan(camera->fieldOfView * 0.5f * engine::Mathf::Deg2Rad);
  static const engine::Mesh* const quad = builtIn("Quad");
  for (engine::MeshRenderer* m : meshes) {
    const bool receiver = isReceiver(*m);
    // A receiver does not cast, so planes throw no shadows on each other.
    const bool caster = !receiver && m->castShadows && m->mesh.get() != quad;
    const engine::Bounds bounds = m->bounds();
    const float radius = bounds.size.magnitude() * 0.5f;
    const bool seen = frustum.sees(bounds.center, radius);
    // Casters out of sight may still throw a shadow into it; gatherShadows sorts those out.
    if (!seen && !caster) continue;
    // Clamping to the near distance keeps the division below from meeting zero or a negative depth
    // when a mesh is beside or behind the camera.
    const float depth = std::max(Vector3::dot(bounds.center - cameraPosition, depthAxis), camera->nearClip);
    // With a 60 degree field of view, a 1 x 1 x 1 box has radius 0.87 and a share of about 0.05 at
    // depth 30, so low detail; at depth 20 it is about 0.075, so high detail.
    const float share = radius / (halfHeight * (camera->orthographic ? 1.0f : depth));
    const MeshItem item = itemOf(*m, cameraPosition, depthAxis, share < kLowDetailShare);
    if (caster) casters.push_back(item);
    const std::size_t index = list.meshes.size();
    list.meshes.push_back(item);
    // A caster out of view stays in meshes, but no index list names it, so it is not drawn itself.
    if (!seen) continue;
    const bool seeThrough = item.instance.color[3] < 1;
    // Only the material colour's alpha decides this. A see-through plane is therefore no receiver,
    // and receivers beyond the maximum are drawn as plain opaque meshes without shadows.
    if (seeThrough) list.transparent.push_back(index);
    else if (receiver && list.receivers.size() < kMaximumReceivers) list.receivers.push_back(index);
    else list.opaque.push_back(index);
  }
  // Transparent meshes, far to near.
  std::sort(list.transparent.begin(), list.transparent.end(),
            [&](std::size_t a, std::size_t b) { return list.meshes[a].depth > list.meshes[b].depth; });
  // This has to follow the loop, since it needs the full lists of receivers and casters as well as
  // the lighting and view set above.
  gatherShadows(list, casters);
  return list;
}

}  // namespace desktop
