#include <gtest/gtest.h>

#include "engine/runtime/Engine.h"
#include "games/shell/VerticalLayout.h"

namespace Velk::ZURO_KIT {
namespace {

// Active children stand Spacing apart downwards in sibling order, those added later included;
// an inactive child keeps its place and takes no slot.
TEST(VerticalLayout, StacksTheActiveChildrenTopDown) {
  engine::Engine engine;
  engine::SceneObject& column = engine::SceneObject::create("Column");
  column.transform().setPosition({540, 1500, 0});
  column.addComponent<VerticalLayout>().Spacing = 100;
  engine::SceneObject& first = engine::SceneObject::create("First", &column.transform());
  engine::SceneObject& hidden = engine::SceneObject::create("Hidden", &column.transform());
  hidden.setActive(false);
  hidden.transform().setLocalPosition({7, 7, 0});
  engine::SceneObject& second = engine::SceneObject::create("Second", &column.transform());
  engine.tick(1.0f / 60);
  engine::SceneObject& late = engine::SceneObject::create("Late", &column.transform());
  engine.tick(1.0f / 60);

  EXPECT_EQ(first.transform().position(), engine::Vector3(540, 1500, 0));
  EXPECT_EQ(hidden.transform().localPosition(), engine::Vector3(7, 7, 0));
  EXPECT_EQ(second.transform().position(), engine::Vector3(540, 1400, 0));
  EXPECT_EQ(late.transform().position(), engine::Vector3(540, 1300, 0));
}

}  // namespace
}  // namespace Velk::ZURO_KIT
