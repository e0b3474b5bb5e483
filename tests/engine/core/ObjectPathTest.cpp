// Objects of one name under one parent are told apart in paths: the first keeps
// its plain path, the k-th is "Name[k]" from k = 2. The dump, references,
// input-script lines and Scene::findByPath read and write the same paths.
#include "engine/core/ObjectPath.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/debug/ScriptCommands.h"
#include "engine/debug/StateDump.h"
#include "engine/input/InputScript.h"
#include "engine/describe/Describe.h"
#include "engine/scene/SceneReader.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using nlohmann::json;

namespace {

class PathHolder : public Component {
  ZURO_COMPONENT(PathHolder)

 public:
  // Filled from the "ref" entry in the scene text, which holds the path of the wanted object.
  Ref<SceneObject> Target;
};

// The name given in describe below is the key under which the scene text supplies the reference
// and the dump writes it.
ZURO_DEFINE_COMPONENT(PathHolder)
void PathHolder::describe(TypeBuilder<PathHolder>& t) { t.field("Target", &PathHolder::Target); }

// Roots Coin, Coin (with two Gems), Box, Coin, a Box[2] named so, and a holder
// whose reference names the second gem of the second coin.
const char* const kScene = R"({ "name": "Paths", "objects": [
  { "name": "Coin", "components": [ { "type": "Probe", "Label": "first" } ] },
  { "name": "Coin", "children": [ { "name": "Gem" }, { "name": "Gem", "components": [ { "type": "Probe", "Label": "gem" } ] } ] },
  { "name": "Box" },
  { "name": "Coin", "components": [ { "type": "Probe", "Label": "third" },
      { "type": "Button", "onClick": [ { "target": "Coin[3]", "op": "Probe.Event", "args": ["clicked"] } ] } ] },
  { "name": "Box[2]" },
  { "name": "Holder", "components": [ { "type": "PathHolder", "Target": { "ref": "Coin[2]/Gem[2]" } } ] }
] })";

class ObjectPaths : public testing::Test {
 protected:
  ObjectPaths() {
    scene = &engine.addScene(SceneReader::fromJson(json::parse(kScene), "paths.json", -1), LoadSceneMode::Single);
  }
  // Takes the position among the roots, counted from 0; at() throws for a position out of range.
  SceneObject& root(std::size_t i) const { return *scene->roots().at(i); }

  // Declared before the engine, so capturing begins before the scene is loaded and ends after the
  // engine is gone.
  testing_support::LogCapture log;
  Engine engine;
  Scene* scene = nullptr;
};

// Counting goes by name, not by position: the Coins are roots 0, 1 and 3 but numbers 1, 2 and 3.
// Root 4 is literally named "Box[2]" and is found by that text because there is just one "Box".
// Each path is checked in both directions.
TEST_F(ObjectPaths, TheKthOfSiblingsOfOneNameIsNameK) {
  const SceneObject& second = root(1);
  const std::vector<std::pair<const SceneObject*, std::string>> expected = {
      {&root(0), "Coin"},           {&second, "Coin[2]"},  {second.children()[0].get(), "Coin[2]/Gem"},
      {second.children()[1].get(), "Coin[2]/Gem[2]"}, {&root(2), "Box"}, {&root(3), "Coin[3]"},
      {&root(4), "Box[2]"},         {&root(5), "Holder"}};
  for (const auto& [object, path] : expected) {
    EXPECT_EQ(object->path(), path);
    EXPECT_EQ(scene->findByPath(path), object) << path;
  }
}

// A number beyond the last sibling finds nothing, and neither does [1], since the first has only
// its plain path, nor a leading zero. "Gem" is no root, the first Coin has no children, and a step
// without a name matches nothing.
TEST_F(ObjectPaths, StepsThatNameNoSiblingFindNothing) {
  for (const char* path : {"Coin[4]", "Coin[1]", "Coin[02]", "Coin[2]/Gem[3]", "Gem", "Coin/Gem", "Coin[2]/", "[2]"}) {
    SCOPED_TRACE(path);
    EXPECT_EQ(scene->findByPath(path), nullptr);
  }
  EXPECT_EQ(root(1).transform().find("Gem[2]"), &root(1).children()[1]->transform()) << "relative paths alike";
}

TEST_F(ObjectPaths, ReferencesAndTheDumpUseThePaths) {
  EXPECT_EQ(root(5).getComponent<PathHolder>()->Target.get(), root(1).children()[1].get());
  const json dump = dumpState(engine);
  std::vector<std::string> paths;
  for (const json& o : dump["scenes"][0]["objects"]) paths.push_back(o["path"]);
  // The dump lists a parent ahead of its children and then the next root. This puts Coin[3] at
  // index 5 and Holder at index 7, the places used below.
  EXPECT_EQ(paths, (std::vector<std::string>{"Coin", "Coin[2]", "Coin[2]/Gem", "Coin[2]/Gem[2]", "Box", "Coin[3]",
                                             "Box[2]", "Holder"}));
  EXPECT_EQ(dump["scenes"][0]["objects"][7]["components"][0]["Target"], (json{{"ref", "Coin[2]/Gem[2]"}}));
  EXPECT_EQ(dump["scenes"][0]["objects"][5]["components"][1]["onClick"][0]["target"], "Coin[3]");
}

// The probe lines carry the object's name and not its path, so the labels tell which Coin
// answered. The click reaches the probe through the button's onClick, which adds "clicked"; the
// other lines call it directly.
TEST_F(ObjectPaths, ScriptLinesReachTheKthSibling) {
  const InputScript script = InputScript::parse(
      "1 call Coin[3] Probe.Event\n1 call Coin[2]/Gem[2] Probe.Event\n1 click Coin[3]\n1 call Coin Probe.Event\n", "paths.input");
  runScriptCommands(engine, script, 1);
  std::vector<std::string> probes;
  for (const LogLine& line : log.lines())
    if (line.text.rfind("probe ", 0) == 0) probes.push_back(line.text);
  EXPECT_EQ(probes, (std::vector<std::string>{"probe Coin third @0", "probe Gem gem @0", "probe Coin third clicked @0",
                                              "probe Coin first @0"}));
}

// When a new sibling of the same name comes before, the later ones' paths move on.
TEST_F(ObjectPaths, ObjectsMadeAtRunTimeCountInChildOrder) {
  SceneObject& gem = SceneObject::create("Gem", &root(0).transform());
  SceneObject& again = SceneObject::create("Gem", &root(0).transform());
  EXPECT_EQ(gem.path(), "Coin/Gem");
  EXPECT_EQ(again.path(), "Coin/Gem[2]");
  // The path moves on only after the tick has removed the first Gem, and again.path() then gives
  // the plain form. A path kept as text can thus come to mean another object.
  engine.destroy(gem);
  engine.tick(1.0f / 60);
  EXPECT_EQ(again.path(), "Coin/Gem");
}

}  // namespace
