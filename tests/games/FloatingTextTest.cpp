// Score pop-ups are read whole: one that would be cut by the screen's edge moves inside it,
// pop-ups shown at one place stack instead of covering each other, and they rise.
#include "games/shell/FloatingText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "tests/games/ShellRig.h"

namespace Velk::ZURO_KIT {
namespace {

// The Dodge game's camera and pop-up; the original waits behind the camera, off the screen.
const char* const kScene = R"("objects": [
  { "name": "Main Camera", "tag": "MainCamera", "position": [0, 26, -6.8], "rotation": [70, 0, 0],
    "components": [ { "type": "Camera", "fieldOfView": 60 } ] },
  { "name": "Popup", "position": [0, 2, -100], "components": [ { "type": "FloatingText" } ],
    "children": [ { "name": "Label", "rotation": [55, 0, 0],
      "components": [ { "type": "TextMesh", "text": "PERFECT +5", "anchor": "MiddleCenter", "characterSize": 0.7 } ] } ] } ])";

class FloatingTextTest : public testing::Test {
 protected:
  FloatingTextTest() {
    // The load is immediate, so the original can be looked up right after it; popup is set here
    // and not in an initialiser for that reason.
    rig.engine.loadSceneFileNow(writeSceneFile("Popups", kScene));
    popup = rig.find("Popup");
  }
  // Clones the pop-up at the given place. The placement tests check it without a tick in between,
  // so they see the position it got while being shown.
  FloatingText& show(engine::Vector3 at) {
    engine::SceneObject& clone = *rig.engine.instantiate(*popup, at, engine::Quaternion::identity());
    return *clone.getComponent<FloatingText>();
  }

  ShellRig rig;
  const engine::SceneObject* popup = nullptr;
};

TEST_F(FloatingTextTest, APopupThatFitsStaysWhereItWasShown) {
  const FloatingText& text = show({0, 2, 0});
  EXPECT_EQ(text.transform().position(), engine::Vector3(0, 2, 0));
  const FloatingText::ScreenRect rect = text.screenRect();
  EXPECT_FALSE(rect.empty());
  // The pop-up and the camera share x = 0, so its centre falls on 540, half of the 1080 pixel
  // width.
  EXPECT_NEAR((rect.left + rect.right) / 2, 540, 1);
}

TEST_F(FloatingTextTest, PopupsAtTheEdgeMoveInsideAndStackWithoutOverlapping) {
  std::vector<FloatingText*> texts;
  // Two at the same point near the right edge and one slightly off it must stack; the fourth, on
  // the opposite side, tries the left margin.
  for (engine::Vector3 at : {engine::Vector3(7.75f, 2, 2), engine::Vector3(7.75f, 2, 2), engine::Vector3(7.5f, 2, 2.2f),
                             engine::Vector3(-7.75f, 2, -8)})
    texts.push_back(&show(at));
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    const FloatingText::ScreenRect rect = texts[i]->screenRect();
    EXPECT_GE(rect.left, texts[i]->Margin - 0.5f);
    EXPECT_LE(rect.right, 1080 - texts[i]->Margin + 0.5f);
    EXPECT_LE(rect.top, 1920 - texts[i]->Margin + 0.5f);
    for (std::size_t j = 0; j < i; ++j) {
      const FloatingText::ScreenRect other = texts[j]->screenRect();
      // Two rectangles are apart when they are separated on one axis. Heights grow upwards, and
      // the half pixel forgives rounding where the later pop-up rests on the earlier.
      const bool apart = rect.right <= other.left || other.right <= rect.left || rect.top <= other.bottom ||
                         other.top <= rect.bottom + 0.5f;
      EXPECT_TRUE(apart) << "pop-ups " << j << " and " << i << " overlap";
    }
  }
  EXPECT_GT(texts[1]->screenRect().bottom, texts[0]->screenRect().top) << "the later one above the earlier";
}

TEST_F(FloatingTextTest, APopupRisesAndAGoneOneNoLongerPushesOthers) {
  FloatingText& first = show({0, 2, 0});
  rig.runTo(60);
  // The height grows by RiseSpeed times kStep a frame, from 2 over sixty frames.
  EXPECT_NEAR(first.transform().position().y, 2 + first.RiseSpeed * 60 * ShellRig::kStep, 1e-3f);
  rig.engine.destroy(first.sceneObject());
  rig.runTo(61);
  const FloatingText& next = show({0, 2.6f, 0});
  // The comparison has no tolerance, so a push from the destroyed pop-up would fail the test.
  EXPECT_EQ(next.transform().position(), engine::Vector3(0, 2.6f, 0));
}

}  // namespace
}  // namespace Velk::ZURO_KIT
