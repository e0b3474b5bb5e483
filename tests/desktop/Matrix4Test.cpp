/*
 * Checks the matrices used for drawing against the engine's own camera and vector arithmetic. View
 * and projection together must put a world point at the pixel the camera reports. The other tests
 * check depth range, shadow flattening, placement and normals against results worked out by hand
 * or with Vector3 and Quaternion.
 */
#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "engine/render/Camera.h"
#include "platform/desktop/Matrix4.h"

namespace desktop {
namespace {

using engine::Quaternion;
using engine::Vector3;

// What the drawing shows at a screen point must be what the engine's camera says is there,
// or taps would land beside what the player sees.
TEST(Projection, DrawnPointsLandWhereTheEnginesCameraPutsThem) {
  engine::Engine engine;
  engine::SceneObject& o = engine::SceneObject::create("Camera");
  o.transform().setPosition({1, 6, -9});
  o.transform().setEulerAngles({28, 15, 3});
  auto& camera = o.addComponent<engine::Camera>();
  // Must be the screen size that worldToScreenPoint works with, since its pixels are compared with
  // these.
  const float width = 1080, height = 1920;
  for (bool orthographic : {false, true}) {
    camera.orthographic = orthographic;
    const Matrix4 projection = orthographic ? Matrix4::orthographic(camera.orthographicSize, width / height, camera.nearClip, camera.farClip)
                                            : Matrix4::perspective(camera.fieldOfView, width / height, camera.nearClip, camera.farClip);
    const Matrix4 viewProjection = projection * Matrix4::view(o.transform().position(), o.transform().rotation());
    for (Vector3 world : {Vector3(0, 0, 0), Vector3(-3, 1, 4), Vector3(2.5f, 0.5f, -2)}) {
      const Vector3 ndc = viewProjection.transformPoint(world);
      const Vector3 expected = camera.worldToScreenPoint(world);
      // Normalized coordinates run from -1 to 1 across the picture, so x = 0 lands on pixel 540
      // and x = 1 on 1080.
      EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * width, expected.x, 0.05f) << orthographic;
      EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * height, expected.y, 0.05f) << orthographic;
      EXPECT_GT(ndc.z, -1) << "in front of the near plane";
      EXPECT_LT(ndc.z, 1) << "before the far plane";
    }
  }
}

TEST(Projection, DepthRunsFromMinusOneAtTheNearPlaneToOneAtTheFarPlane) {
  const Matrix4 p = Matrix4::perspective(60, 0.5f, 0.3f, 1000);
  // The points are in view space, where forward is +z. For the perspective matrix, transformPoint
  // must also divide by w, or the depth would not come out as -1 and 1.
  EXPECT_NEAR(p.transformPoint({0, 0, 0.3f}).z, -1, 1e-4f);
  EXPECT_NEAR(p.transformPoint({0, 0, 1000}).z, 1, 1e-4f);
  const Matrix4 o = Matrix4::orthographic(5, 0.5f, 0.3f, 1000);
  EXPECT_NEAR(o.transformPoint({0, 0, 0.3f}).z, -1, 1e-4f);
  EXPECT_NEAR(o.transformPoint({0, 0, 1000}).z, 1, 1e-4f);
}

TEST(PlanarShadow, PointsSlideAlongTheLightOntoTheGround) {
  const Vector3 light = Vector3(1, -2, 0.5f).normalized();
  const Matrix4 flatten = Matrix4::planarShadow(light, 0.25f);
  const Vector3 p(3, 4.25f, -1);
  // The point is 4 above the ground at 0.25 and the light falls 2 for each 1 it moves in x, so the
  // point moves by 2 * (1, -2, 0.5) and lands at (5, 0.25, 0).
  const Vector3 shadow = flatten.transformPoint(p);
  EXPECT_NEAR(shadow.y, 0.25f, 1e-5f);
  const Vector3 along = (shadow - p).normalized();
  // Both vectors have length one, so the product is 1 only when they point the same way; a shadow
  // thrown toward the light would give -1.
  EXPECT_NEAR(Vector3::dot(along, light), 1, 1e-5f) << "the shadow lies down the light from the point";
}

TEST(Placement, TrsAndNormalMatrixFollowTheTransform) {
  const Quaternion turn = Quaternion::euler(10, 40, 70);
  const Matrix4 m = Matrix4::trs({1, 2, 3}, turn, {2, 1, 0.5f});
  const Vector3 p = m.transformPoint({1, 1, 1});
  // The order is scale, then turn, then move: (1, 1, 1) is first stretched to (2, 1, 0.5).
  const Vector3 expected = Vector3(1, 2, 3) + turn * Vector3(2, 1, 0.5f);
  EXPECT_NEAR(p.x, expected.x, 1e-5f);
  EXPECT_NEAR(p.y, expected.y, 1e-5f);
  EXPECT_NEAR(p.z, expected.z, 1e-5f);
  // The determinant is the product of the scales, here 2 * 1 * 0.5 = 1, as a rotation leaves it
  // alone. One negative scale makes it negative, which tells a mirrored placement, whose triangles
  // wind the other way.
  EXPECT_GT(m.determinant3(), 0);
  EXPECT_LT(Matrix4::trs({}, turn, {-1, 1, 1}).determinant3(), 0) << "a mirrored placement";
  // A normal stays at right angles to the surface under a stretch.
  const std::array<float, 9> n = Matrix4::trs({}, Quaternion::identity(), {4, 1, 1}).normalMatrix();
  // Reads n as three columns and adds the first two. The inverse transpose turns (1, 1, 0) into a
  // multiple of (0.25, 1, 0), whose product with (4, -1, 0) is 1 - 1 = 0. Plain stretching would
  // give (4, 1, 0) and a product of 15.
  const Vector3 slopeNormal(n[0] + n[3], n[1] + n[4], n[2] + n[5]);  // the normal (1, 1, 0) of the plane x + y = 0, turned
  const Vector3 stretchedAlong = Vector3(4, -1, 0);  // the direction (1, -1, 0) stretched in x
  EXPECT_NEAR(Vector3::dot(slopeNormal, stretchedAlong), 0, 1e-5f);
}

}  // namespace
}  // namespace desktop
