#include "platform/desktop/MeshBuilder.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

namespace desktop {

namespace {

using engine::Vector3;

constexpr float kPi = std::numbers::pi_v<float>;
// Around the round meshes, and from pole to pole of a sphere, by level of detail.
struct Resolution {
  int segments;
  int rings;
};
constexpr Resolution kHigh{24, 12};
constexpr Resolution kLow{10, 6};

void addVertex(MeshData& d, Vector3 p, Vector3 n, float u, float v) {
  d.vertices.push_back({{p.x, p.y, p.z}, {n.x, n.y, n.z}, {u, v}});
}

// Two triangles a-b-c and a-c-d; the caller orders the corners so that they face out.
void addQuad(MeshData& d, std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t e) {
  d.indices.insert(d.indices.end(), {a, b, c, a, c, e});
}

// A flat face of the given normal spanned by `right` and `up` (seen from outside, right x up = -normal
// in these axes, so the corners bottom-left, top-left, top-right, bottom-right face out).
void addFace(MeshData& d, Vector3 centre, Vector3 right, Vector3 up, Vector3 normal) {
  const auto first = static_cast<std::uint32_t>(d.vertices.size());
  addVertex(d, centre - right - up, normal, 0, 0);
  addVertex(d, centre - right + up, normal, 0, 1);
  addVertex(d, centre + right + up, normal, 1, 1);
  addVertex(d, centre + right - up, normal, 1, 0);
  addQuad(d, first, first + 1, first + 2, first + 3);
}

MeshData cube() {
  MeshData d;
  const float h = 0.5f;
  // For each face: seen from outside, `right` runs to the viewer's right and `up` upward.
  addFace(d, {0, 0, -h}, {h, 0, 0}, {0, h, 0}, {0, 0, -1});   // front, seen from -z
  addFace(d, {0, 0, h}, {-h, 0, 0}, {0, h, 0}, {0, 0, 1});    // back
  addFace(d, {h, 0, 0}, {0, 0, h}, {0, h, 0}, {1, 0, 0});     // right
  addFace(d, {-h, 0, 0}, {0, 0, -h}, {0, h, 0}, {-1, 0, 0});  // left
  addFace(d, {0, h, 0}, {h, 0, 0}, {0, 0, h}, {0, 1, 0});     // top
  addFace(d, {0, -h, 0}, {h, 0, 0}, {0, 0, -h}, {0, -1, 0});  // bottom
  return d;
}

// Rings of a surface of revolution about y: each ring has a height, a radius and a normal
// (as radial part and y part); rings go from bottom to top.
struct Ring {
  float y;
  float radius;
  float normalRadial;
  float normalY;
  float v;
};

void addRevolution(MeshData& d, const std::vector<Ring>& rings, int segments) {
  const auto first = static_cast<std::uint32_t>(d.vertices.size());
  for (const Ring& r : rings)
    for (int s = 0; s <= segments; ++s) {
      const float angle = 2 * kPi * s / segments;
      // Going round from +z toward -x keeps (next ring up) x (next segment) pointing outward.
      const float cx = -std::sin(angle), cz = std::cos(angle);
      addVertex(d, {cx * r.radius, r.y, cz * r.radius}, Vector3(cx * r.normalRadial, r.normalY, cz * r.normalRadial),
                static_cast<float>(s) / segments, r.v);
    }
  const auto count = static_cast<std::uint32_t>(segments);
  const std::uint32_t stride = count + 1;
  for (std::uint32_t ring = 0; ring + 1 < rings.size(); ++ring)
    for (std::uint32_t s = 0; s < count; ++s) {
      const std::uint32_t a = first + ring * stride + s;
      addQuad(d, a, a + stride, a + stride + 1, a + 1);
    }
}

// A disc facing up (+1) or down (-1) at height y.
void addDisc(MeshData& d, float y, float radius, float facing, int segments) {
  const auto centre = static_cast<std::uint32_t>(d.vertices.size());
  addVertex(d, {0, y, 0}, {0, facing, 0}, 0.5f, 0.5f);
  for (int s = 0; s <= segments; ++s) {
    const float angle = 2 * kPi * s / segments;
    const float cx = -std::sin(angle), cz = std::cos(angle);
    addVertex(d, {cx * radius, y, cz * radius}, {0, facing, 0}, 0.5f + cx * 0.5f, 0.5f + cz * 0.5f);
  }
  for (std::uint32_t s = 0; s < static_cast<std::uint32_t>(segments); ++s) {
    if (facing > 0) d.indices.insert(d.indices.end(), {centre, centre + 2 + s, centre + 1 + s});
    else d.indices.insert(d.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
  }
}

// Half a sphere's rings from its equator (or to it), moved up or down by `offset`.
std::vector<Ring> hemisphere(float radius, float offset, bool upper, float v0, float v1, int rings) {
  std::vector<Ring> out;
  const int half = rings / 2;
  for (int i = 0; i <= half; ++i) {
    // From the south pole to the equator (lower), or from the equator to the north pole (upper).
    const float latitude = upper ? kPi * 0.5f * i / half : -kPi * 0.5f + kPi * 0.5f * i / half;
    const float c = std::cos(latitude), s = std::sin(latitude);
    out.push_back({offset + s * radius, c * radius, c, s, v0 + (v1 - v0) * i / half});
  }
  return out;
}

MeshData sphere(Resolution r) {
  MeshData d;
  std::vector<Ring> rings = hemisphere(0.5f, 0, false, 0, 0.5f, r.rings);
  std::vector<Ring> top = hemisphere(0.5f, 0, true, 0.5f, 1, r.rings);
  rings.insert(rings.end(), top.begin() + 1, top.end());
  addRevolution(d, rings, r.segments);
  return d;
}

MeshData capsule(Resolution r) {
  MeshData d;
  std::vector<Ring> rings = hemisphere(0.5f, -0.5f, false, 0, 0.25f, r.rings);
  std::vector<Ring> top = hemisphere(0.5f, 0.5f, true, 0.75f, 1, r.rings);
  rings.insert(rings.end(), top.begin(), top.end());
  addRevolution(d, rings, r.segments);
  return d;
}

MeshData cylinder(Resolution r) {
  MeshData d;
  addRevolution(d, {{-1, 0.5f, 1, 0, 0}, {1, 0.5f, 1, 0, 1}}, r.segments);
  addDisc(d, 1, 0.5f, 1, r.segments);
  addDisc(d, -1, 0.5f, -1, r.segments);
  return d;
}

MeshData plane() {
  MeshData d;
  addFace(d, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
  return d;
}

MeshData quad() {
  MeshData d;
  addFace(d, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
  return d;
}

}  // namespace

MeshData MeshBuilder::build(const engine::Mesh& mesh, Detail detail) {
  const Resolution r = detail == Detail::High ? kHigh : kLow;
  const std::string& name = mesh.name();
  if (name == "Cube") return cube();
  if (name == "Sphere") return sphere(r);
  if (name == "Capsule") return capsule(r);
  if (name == "Cylinder") return cylinder(r);
  if (name == "Plane") return plane();
  if (name == "Quad") return quad();
  throw std::invalid_argument("no geometry for mesh \"" + name + "\"");
}

}  // namespace desktop
