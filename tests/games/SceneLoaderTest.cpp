// The start-up loader: adds its scene on top of its own once, unless that build index is
// loaded already, and replaces every scene from a button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "games/shell/SceneLoader.h"
#include "tests/games/ShellRig.h"

namespace Velk::ZURO_KIT {
namespace {

using Strings = std::vector<std::string>;

// Build index 0 "Base" holds the loader (default index) and a button reloading index 2;
// 1 "Added" and 2 "Other" are empty scenes.
class SceneLoaderTest : public testing::Test {
 protected:
  SceneLoaderTest() : rig(buildList()) {}

  // The order of the paths handed to writeBuildList gives the build indexes, so Base must stay
  // first and Added second for the loader's default index to meet the empty scene.
  static std::string buildList() {
    const std::string base = writeSceneFile("Base", R"("objects": [
      { "name": "Loader", "components": [
          { "type": "SceneLoader" },
          { "type": "Button", "onClick": [ { "target": "Loader", "op": "SceneLoader.ReloadScene", "args": [2] } ] } ] } ])");
    return writeBuildList("loader", {base, writeSceneFile("Added", R"("objects": [])"),
                                      writeSceneFile("Other", R"("objects": [])")});
  }
  // Looks the loader up afresh on each call and dereferences the result unchecked, so call it only
  // while Base is loaded.
  SceneLoader& loader() { return *rig.find("Loader")->getComponent<SceneLoader>(); }

  ShellRig rig;
};

TEST_F(SceneLoaderTest, AddsBuildIndexOneOnTopOfItsSceneOnceAtStart) {
  rig.start(0);
  EXPECT_EQ(loader().sceneIndexToLoad, 1);
  // The first tick lets the loader ask for index 1; the scene itself arrives in the second.
  rig.runTo(1);
  EXPECT_EQ(SceneLoader::Instance.get(), &loader());
  EXPECT_EQ(rig.scenes(), (Strings{"Base:0"})) << "the load is asynchronous";
  rig.runTo(2);
  EXPECT_EQ(rig.scenes(), (Strings{"Base:0", "Added:1"}));
  EXPECT_EQ(rig.engine.activeScene().name(), "Base") << "an added scene does not become the active one";
  // Eight more frames would show a second copy of Added if the loader asked again.
  rig.runTo(10);
  EXPECT_EQ(rig.scenes(), (Strings{"Base:0", "Added:1"}));
  EXPECT_TRUE(rig.lines(engine::LogLevel::Info).empty());
}

TEST_F(SceneLoaderTest, AnIndexAlreadyLoadedIsOnlyLogged) {
  rig.start(1);
  // Base comes in on top of Added, so its loader starts with index 1 already present.
  rig.engine.loadSceneFileNow(rig.engine.buildList().at(0)->path, 0, engine::LoadSceneMode::Additive);
  rig.runTo(3);
  EXPECT_EQ(rig.scenes(), (Strings{"Added:1", "Base:0"}));
  EXPECT_EQ(rig.lines(engine::LogLevel::Info), (Strings{"场景 1 已经加载，无需再次加载。"}));
}

TEST_F(SceneLoaderTest, AButtonReplacesEveryRunningScene) {
  rig.start(0);
  rig.play("3 click Loader\n");
  rig.runTo(3);
  EXPECT_EQ(rig.scenes(), (Strings{"Base:0", "Added:1"})) << "the load is asynchronous";
  // The click of frame 3 takes effect one tick later and removes both Base and Added.
  rig.runTo(4);
  EXPECT_EQ(rig.scenes(), (Strings{"Other:2"}));
  EXPECT_FALSE(SceneLoader::Instance) << "the loader went with its scene";
}

TEST_F(SceneLoaderTest, ReloadingWithoutAnIndexStartsOverFromTheStartUpScene) {
  rig.start(2);
  rig.engine.loadSceneFileNow(rig.engine.buildList().at(1)->path, 1, engine::LoadSceneMode::Additive);
  SceneLoader& standalone = engine::SceneObject::create("Standalone").addComponent<SceneLoader>();
  standalone.sceneIndexToLoad = 2;  // loaded already: it only logs
  rig.runTo(1);
  // Called without an argument, it brings in build index 0 and not the sceneIndexToLoad of 2 set
  // above. The replaced scenes go, so the reference is not used after this call.
  standalone.ReloadScene();
  rig.runTo(3);
  EXPECT_EQ(rig.scenes(), (Strings{"Base:0"}));
  rig.runTo(5);
  EXPECT_EQ(rig.scenes(), (Strings{"Base:0", "Added:1"})) << "the start-up loader of the new scene adds the menu";
}

}  // namespace
}  // namespace Velk::ZURO_KIT
