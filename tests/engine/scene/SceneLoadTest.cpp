// Scene files: objects, templates, instances with overrides, references, the
// failures of a load, and single, additive and asynchronous loads.
#include "engine/scene/SceneReader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/runtime/Time.h"
#include "engine/describe/Describe.h"
#include "engine/scene/AsyncOperation.h"
#include "engine/base/JsonDocument.h"
#include "engine/base/LoadError.h"
#include "tests/support/LogCapture.h"

using namespace engine;

namespace {

// Reads scene JSON both without an engine, to inspect the built objects directly, and through an
// Engine, to follow set-up, replacement and failure of loads. A probe component writes its
// life-cycle calls to this shared log, so tests can check the order of calls and also that none
// were made. Loads requested from an Engine by index or name take effect in a tick, whereas
// loadSceneFileNow acts at once. The fixture clears the log and gives each test its own folder for
// scene files.
std::vector<std::string> loadLog;

// Has a field for each kind of value the tests read from JSON: numbers, flag, text, vector,
// colour, rotation, list, enumeration, references and an event.
class LoadedPart : public Component {
  ZURO_COMPONENT(LoadedPart)

 public:
  enum class Mode { Walk, Run, Fly };

  // Defaults matter here: tests expect 1 when the file gives no Speed and no listener has changed
  // it.
  float Speed = 1;
  std::int32_t Lives = 0;
  bool Armed = false;
  std::string Title;
  Vector3 Offset;
  Color Tint{1, 1, 1, 1};
  Quaternion Facing;
  std::vector<std::int32_t> Steps;
  Mode Gait = Mode::Walk;
  Ref<SceneObject> Target;
  Ref<Transform> Pivot;
  // Typed by component, so a reference that names just an object is resolved to that object's
  // LoadedPart.
  Ref<LoadedPart> Buddy;
  Ref<SceneObject> Prefab;
  Event<float> OnSpeed;

  void SetSpeed(float s) { Speed = s; }
  // Takes a bool, which a float event cannot supply. It can be wired to OnSpeed with a constant
  // argument, and a wiring without one is refused.
  void Arm(bool a) { Armed = a; }
  void awake() override { loadLog.push_back(name() + " awake"); }
  // Runs once a part's values have been read, even in a scene that no engine holds, so these lines
  // come before any awake of the same load.
  void onValidate() override { loadLog.push_back(name() + " onValidate"); }
  void onDestroy() override { loadLog.push_back(name() + " onDestroy"); }
};

}  // namespace

// The names follow the order of the enumerators. A file may give the name or the number: "Fly"
// reads as Mode::Fly and 1 as Mode::Run.
ZURO_ENUM(LoadedPart::Mode, "Walk", "Run", "Fly")

namespace {

ZURO_DEFINE_COMPONENT(LoadedPart)
void LoadedPart::describe(TypeBuilder<LoadedPart>& t) {
  // The names given here are the keys accepted in a component's JSON and in overrides. A key that
  // is not among them fails the load, as "Sped" does below.
  t.field("Speed", &LoadedPart::Speed)
      .field("Lives", &LoadedPart::Lives)
      .field("Armed", &LoadedPart::Armed)
      .field("Title", &LoadedPart::Title)
      .field("Offset", &LoadedPart::Offset)
      .field("Tint", &LoadedPart::Tint)
      .field("Facing", &LoadedPart::Facing)
      .field("Steps", &LoadedPart::Steps)
      .field("Gait", &LoadedPart::Gait)
      .field("Target", &LoadedPart::Target)
      .field("Pivot", &LoadedPart::Pivot)
      .field("Buddy", &LoadedPart::Buddy)
      .field("Prefab", &LoadedPart::Prefab)
      .field("OnSpeed", &LoadedPart::OnSpeed)
      .op("SetSpeed", &LoadedPart::SetSpeed)
      .op("Arm", &LoadedPart::Arm);
}

// Starts an asynchronous load from its update at a chosen frame and waits for it.
class SceneSwitcher : public Component {
  ZURO_COMPONENT(SceneSwitcher)

 public:
  // Compared with Time::frameCount(), which is 1 during an engine's first tick in these tests.
  std::uint64_t loadAtFrame = 0;
  int buildIndex = 0;
  // Kept as a member so that the test can look at the operation from outside while the routine is
  // still waiting on it.
  std::shared_ptr<AsyncOperation> operation;

  void update() override {
    // The test for equality starts the routine in one frame alone; a test for "at least" would
    // start another load each frame after it.
    if (Time::frameCount() == loadAtFrame) startRoutine(loadAndWait());
  }
  Routine loadAndWait() {
    operation = Engine::current().loadSceneAsync(buildIndex, LoadSceneMode::Single);
    // The routine is suspended here and goes on in a later tick than the one that completes the
    // load, so the frame logged below is one more than the frame of completion.
    co_await operation->completion();
    loadLog.push_back(std::string(operation->succeeded() ? "loaded" : "failed") + " @" +
                      std::to_string(Time::frameCount()));
  }
};

ZURO_DEFINE_COMPONENT(SceneSwitcher)
void SceneSwitcher::describe(TypeBuilder<SceneSwitcher>&) {}

// Rotations go through floating-point arithmetic, so vectors are compared with a small tolerance
// for each axis.
void expectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// The file name passed twice serves the messages of the parser and of the reader. No engine takes
// the scene, so its objects are built and their references resolved, but they are not live. -1
// stands for a scene with no place in a build list.
std::unique_ptr<Scene> fromText(const std::string& text) {
  return SceneReader::fromJson(parseJsonDocument(text, "test.json"), "test.json", -1);
}

// Gives null both for a null object and for one without the component, so a missing path does not
// crash here. A caller that follows the result still needs the object to exist.
LoadedPart* partOf(SceneObject* o) { return o ? o->getComponent<LoadedPart>() : nullptr; }

class SceneLoad : public testing::Test {
 protected:
  void SetUp() override {
    loadLog.clear();
    std::string pattern = (std::filesystem::temp_directory_path() / "zuro-sceneload-XXXXXX").string();
    // The call fills in the X characters of pattern itself, which is why folder is assigned
    // afterwards.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::string write(const std::string& file, const std::string& text) {
    const std::string path = (folder / file).string();
    // Closed at the end of the statement, so the text is on disk before a load reads it. The
    // folder is not created here, so file must be a plain name.
    std::ofstream(path) << text;
    return path;
  }

  testing_support::LogCapture log;
  std::filesystem::path folder;
};

// Player refers to Other and Hidden, which come later in the file, so references cannot be
// resolved while the objects are still being read one after another. The file also mixes the short
// reference form with the one that names a component.
const char* const kScene = R"({
  // comments are allowed
  "name": "Arena",
  "objects": [
    { "name": "Player", "tag": "Player", "layer": 8, "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": [2, 2, 2],
      "components": [ { "type": "LoadedPart", "Speed": 4.5, "Lives": 3, "Armed": true, "Title": "hero",
                        "Offset": [0, 1, 0], "Tint": [1, 0, 0, 0.5], "Facing": [0, 180, 0], "Steps": [1, 2, 3],
                        "Gait": "Fly", "Target": { "ref": "Player/Model" }, "Pivot": { "ref": "Hidden" },
                        "Buddy": { "ref": "Other" }, "OnSpeed": [ { "target": "Other", "op": "LoadedPart.SetSpeed" } ] } ],
      "children": [ { "name": "Model", "components": [ { "type": "LoadedPart", "Gait": 1, "enabled": false } ] } ] },
    { "name": "Other", "components": [ { "type": "LoadedPart", "Buddy": { "ref": "Player/Model", "component": "LoadedPart" } } ] },
    { "name": "Hidden", "active": false, "components": [ { "type": "LoadedPart" } ] }
  ]
})";

TEST_F(SceneLoad, ReadsObjectsPlacementAndAuthoredValues) {
  std::unique_ptr<Scene> scene = fromText(kScene);
  EXPECT_EQ(scene->name(), "Arena");
  ASSERT_EQ(scene->roots().size(), 3u);
  // Player, Model, Other and Hidden hold one part each, which makes four onValidate lines. An
  // awake would make the count larger.
  EXPECT_TRUE(loadLog.size() == 4u && loadLog[0] == "Player onValidate") << "values are checked, nothing is set up";

  SceneObject* player = scene->findByPath("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->tag(), "Player");
  EXPECT_EQ(player->layer(), 8);
  EXPECT_FALSE(player->isLive());
  expectNear(player->transform().localPosition(), Vector3(1, 2, 3));
  // A rotation of 90 degrees about y turns forward from +z to +x.
  expectNear(player->transform().forward(), Vector3(1, 0, 0));
  expectNear(player->transform().localScale(), Vector3(2, 2, 2));

  LoadedPart* p = partOf(player);
  EXPECT_FLOAT_EQ(p->Speed, 4.5f);
  EXPECT_EQ(p->Lives, 3);
  EXPECT_TRUE(p->Armed);
  EXPECT_EQ(p->Title, "hero");
  expectNear(p->Offset, Vector3(0, 1, 0));
  EXPECT_FLOAT_EQ(p->Tint.a, 0.5f);
  // A rotation field is written as three angles in degrees. 180 about y sends (0, 0, 1) to (0, 0,
  // -1).
  expectNear(p->Facing * Vector3(0, 0, 1), Vector3(0, 0, -1));
  EXPECT_EQ(p->Steps, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(p->Gait, LoadedPart::Mode::Fly);
  LoadedPart* model = partOf(scene->findByPath("Player/Model"));
  EXPECT_EQ(model->Gait, LoadedPart::Mode::Run);
  EXPECT_FALSE(model->enabled());
  EXPECT_FALSE(scene->findByPath("Hidden")->activeSelf());
}

TEST_F(SceneLoad, ReferencesByPathResolveToObjectsTransformsAndComponents) {
  std::unique_ptr<Scene> scene = fromText(kScene);
  LoadedPart* p = partOf(scene->findByPath("Player"));
  SceneObject* model = scene->findByPath("Player/Model");
  EXPECT_EQ(p->Target.get(), model);
  EXPECT_EQ(p->Pivot.get(), &scene->findByPath("Hidden")->transform()) << "inactive objects can be referenced";
  EXPECT_EQ(p->Buddy.get(), partOf(scene->findByPath("Other"))) << "the field's type picks the component";
  EXPECT_EQ(partOf(scene->findByPath("Other"))->Buddy.get(), partOf(model));
  // Wired listeners work although the scene is not live: the event's 8 goes to SetSpeed on Other.
  p->OnSpeed.invoke(8);
  EXPECT_FLOAT_EQ(partOf(scene->findByPath("Other"))->Speed, 8);
}

TEST_F(SceneLoad, LiveLoadSetsUpActiveObjectsInFileOrder) {
  Engine engine;
  // Takes effect without a tick, and the scene keeps the given build index 3 although the engine's
  // build list has no entries.
  engine.loadSceneFileNow(write("Arena.json", kScene), 3);
  EXPECT_EQ(engine.activeScene().name(), "Arena");
  EXPECT_EQ(engine.activeScene().buildIndex(), 3);
  // Skips the four onValidate lines, one for each part in the file, to leave what came after them.
  const std::vector<std::string> awakes(loadLog.begin() + 4, loadLog.end());
  // A parent is set up before its child, and a root's whole tree before the next root. Hidden is
  // inactive and gets no awake.
  EXPECT_EQ(awakes, (std::vector<std::string>{"Player awake", "Model awake", "Other awake"}));
  // find passes over inactive objects, whereas findByPath on the scene still reaches them.
  EXPECT_EQ(SceneObject::find("Hidden"), nullptr);
  engine.activeScene().findByPath("Hidden")->setActive(true);
  // Activating the object wakes it at once, without waiting for a tick.
  EXPECT_EQ(loadLog.back(), "Hidden awake");
}

// An override key is the path below the instance's root, a colon and the component type; with no
// path it means the root's own component. "Horn/Tip:LoadedPart" therefore reaches the grandchild.
// The second instance gives no overrides and shows what the template alone provides.
const char* const kTemplates = R"({
  "templates": {
    "Bull": { "name": "Bull", "position": [0, 0, 5],
              "components": [ { "type": "LoadedPart", "Speed": 1, "Target": { "ref": "Bull/Horn" },
                                "Prefab": { "template": "Bull" },
                                "OnSpeed": [ { "target": "Bull/Horn", "op": "LoadedPart.SetSpeed" } ] } ],
              "children": [ { "name": "Horn", "components": [ { "type": "LoadedPart", "Lives": 2,
                                                                "Target": { "ref": "Arena" } } ],
                              "children": [ { "name": "Tip", "components": [ { "type": "LoadedPart" } ] } ] } ] }
  },
  "objects": [
    { "name": "Arena", "components": [ { "type": "LoadedPart", "Prefab": { "template": "Bull" },
                                         "Target": { "template": "Bull/Horn" } } ] },
    { "instance": "Bull", "name": "Bull 1", "position": [4, 0, 0],
      "overrides": { "LoadedPart": { "Speed": 3, "Title": "first" }, "Horn:LoadedPart": { "Lives": 9 },
                     "Horn/Tip:LoadedPart": { "Title": "tip" } } },
    { "instance": "Bull" }
  ]
})";

TEST_F(SceneLoad, InstancesCopyTheirTemplateAndTakeTheirOverrides) {
  std::unique_ptr<Scene> scene = fromText(kTemplates);
  ASSERT_EQ(scene->roots().size(), 3u);
  SceneObject* first = scene->findByPath("Bull 1");
  SceneObject* second = scene->findByPath("Bull");
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  expectNear(first->transform().localPosition(), Vector3(4, 0, 0));
  // No position was given for this instance, so it keeps the template's z of 5.
  expectNear(second->transform().localPosition(), Vector3(0, 0, 5));

  EXPECT_FLOAT_EQ(partOf(first)->Speed, 3);
  EXPECT_EQ(partOf(first)->Title, "first");
  EXPECT_EQ(partOf(scene->findByPath("Bull 1/Horn"))->Lives, 9);
  EXPECT_FLOAT_EQ(partOf(second)->Speed, 1);
  // The other instance was overridden to 9; this one still has the template's 2, so overrides act
  // on the copy and not on what is shared.
  EXPECT_EQ(partOf(scene->findByPath("Bull/Horn"))->Lives, 2);
  EXPECT_EQ(partOf(scene->findByPath("Bull 1/Horn/Tip"))->Title, "tip");
  EXPECT_EQ(partOf(scene->findByPath("Bull/Horn/Tip"))->Title, "");

  // References inside the template point into each instance; outside ones stay.
  EXPECT_EQ(partOf(first)->Target.get(), scene->findByPath("Bull 1/Horn"));
  EXPECT_EQ(partOf(second)->Target.get(), scene->findByPath("Bull/Horn"));
  EXPECT_EQ(partOf(scene->findByPath("Bull 1/Horn"))->Target.get(), scene->findByPath("Arena"));
  // Bull 1's event must reach Bull 1's Horn. The Horn of the other instance stays at its default
  // of 1.
  partOf(first)->OnSpeed.invoke(6);
  EXPECT_FLOAT_EQ(partOf(scene->findByPath("Bull 1/Horn"))->Speed, 6);
  EXPECT_FLOAT_EQ(partOf(scene->findByPath("Bull/Horn"))->Speed, 1);

  // The template itself is not a root and stays as authored.
  SceneObject* bull = scene->findTemplate("Bull");
  ASSERT_NE(bull, nullptr);
  EXPECT_TRUE(bull->isTemplate());
  // Being a template extends to the children and not just to the template's root.
  EXPECT_TRUE(bull->children()[0]->isTemplate());
  EXPECT_FLOAT_EQ(partOf(bull)->Speed, 1);
  // The same reference to "Bull" ends in two places: on the template and on Arena it means the
  // template, but in an instance it means that instance, because copying remaps references inside
  // the tree.
  EXPECT_EQ(partOf(bull)->Prefab.get(), bull);
  EXPECT_EQ(partOf(scene->findByPath("Arena"))->Prefab.get(), bull);
  // A template reference can go on with a path, so "Bull/Horn" gives the template's child.
  EXPECT_EQ(partOf(scene->findByPath("Arena"))->Target.get(), bull->children()[0].get());
  EXPECT_EQ(partOf(first)->Prefab.get(), first) << "a self reference of a template points at the instance";
}

TEST_F(SceneLoad, AnOverriddenEventListReplacesTheTemplatesListeners) {
  std::unique_ptr<Scene> scene = fromText(R"({
    "templates": { "Bull": { "components": [ { "type": "LoadedPart",
        "OnSpeed": [ { "target": "Bull", "op": "LoadedPart.SetSpeed" } ] } ] } },
    "objects": [ { "name": "Judge", "components": [ { "type": "LoadedPart" } ] },
                 { "instance": "Bull", "name": "Calm", "overrides": { "LoadedPart": {
                     "OnSpeed": [ { "target": "Judge", "op": "LoadedPart.Arm", "args": [true] } ] } } } ]
  })");
  LoadedPart* calm = partOf(scene->findByPath("Calm"));
  // The template's listener would have set Speed to 5. It stays 1, so the override replaced the
  // list instead of adding to it.
  calm->OnSpeed.invoke(5);
  EXPECT_TRUE(partOf(scene->findByPath("Judge"))->Armed);
  EXPECT_FLOAT_EQ(calm->Speed, 1) << "the template's listener was replaced";
  // One listener, not two, also shows that nothing was appended to the template's list.
  EXPECT_EQ(calm->OnSpeed.listenerCount(), 1u);
}

TEST_F(SceneLoad, TemplatesAreKnownByTheirKeyEvenWhenNamedOtherwise) {
  std::unique_ptr<Scene> scene = fromText(R"({
    "templates": { "BullTemplate": { "name": "Bull", "components": [ { "type": "LoadedPart" } ] } },
    "objects": [ { "instance": "BullTemplate" }, { "instance": "BullTemplate", "name": "Second" },
                 { "name": "Spawner", "components": [ { "type": "LoadedPart", "Prefab": { "template": "BullTemplate" } } ] } ]
  })");
  // The file refers to the template by its key "BullTemplate", while findTemplate is given the
  // object's name "Bull".
  SceneObject* bull = scene->findTemplate("Bull");
  ASSERT_NE(bull, nullptr);
  EXPECT_EQ(partOf(scene->findByPath("Spawner"))->Prefab.get(), bull);
  EXPECT_NE(scene->findByPath("Bull"), nullptr);
  // Three parts are validated: the template's and one for each instance. The renamed instance logs
  // "Second", so its new name is set before onValidate runs.
  EXPECT_EQ(std::count(loadLog.begin(), loadLog.end(), "Bull onValidate"), 2) << "one template, one instance named Bull";
  EXPECT_EQ(std::count(loadLog.begin(), loadLog.end(), "Second onValidate"), 1);
}

// Fields typed by component may name a component of a template object (a spawner's prefab).
TEST_F(SceneLoad, AComponentReferenceCanNameATemplatesComponent) {
  std::unique_ptr<Scene> scene = fromText(R"({
    "templates": { "Bull": { "components": [ { "type": "LoadedPart" } ], "children": [ { "name": "Horn", "components": [ { "type": "LoadedPart" } ] } ] } },
    "objects": [ { "name": "Spawner", "components": [
      { "type": "LoadedPart", "Buddy": { "template": "Bull", "component": "LoadedPart" } },
      { "type": "LoadedPart", "Buddy": { "template": "Bull/Horn" } } ] } ]
  })");
  // The template gives no "name", and its key serves as the object's name.
  SceneObject* bull = scene->findTemplate("Bull");
  ASSERT_NE(bull, nullptr);
  const auto& parts = scene->findByPath("Spawner")->getComponents<LoadedPart>();
  ASSERT_EQ(parts.size(), 2u);
  // The first part spells out the component type. The second leaves it out, and the field's own
  // type decides.
  EXPECT_EQ(parts[0]->Buddy.get(), partOf(bull));
  ASSERT_NE(bull->transform().find("Horn"), nullptr);
  EXPECT_EQ(parts[1]->Buddy.get(), partOf(&bull->transform().find("Horn")->sceneObject()));
  // The reference is written as template and component, not as a scene path, so that reading it
  // again leads to the template.
  EXPECT_EQ(typeDesc<Ref<LoadedPart>>().write(&parts[0]->Buddy), (nlohmann::json{{"template", "Bull"}, {"component", "LoadedPart"}}))
      << "written back in the form it is read";
}

struct LoadFailure {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  const char* text;
  const char* path;      // the JSON path named in the message ("" when the text does not parse)
  const char* expected;  // what the message says was expected or wrong
};
// gtest finds this by argument lookup and prints the case's short name instead of the raw contents
// of the struct.
void PrintTo(const LoadFailure& f, std::ostream* out) { *out << f.name; }

// Joins the folder and log of the SceneLoad fixture with a test parameter, so each case gets a new
// folder.
class SceneLoadFailure : public SceneLoad, public testing::WithParamInterface<LoadFailure> {};

TEST_P(SceneLoadFailure, FailsWithOneMessageNamingFilePathAndExpectation) {
  const LoadFailure& f = GetParam();
  const std::string file = write("Broken.json", f.text);
  try {
    // The reader is called directly, so the error reaches the test as an exception. An Engine
    // would turn it into a log line and keep its running scene.
    SceneReader::load(file, -1);
    FAIL() << "the load succeeded";
  } catch (const LoadError& e) {
    const std::string message = e.what();
    // Text that does not parse is reported with a line number right after the file name, as in
    // "Broken.json:1:". Other faults have a colon, a space and the JSON path there.
    EXPECT_EQ(message.rfind(file + (std::string(f.path).empty() ? ":" : ": "), 0), 0u) << message;
    if (*f.path) {
      // The path is looked for with a colon on both sides, so a longer path that merely starts the
      // same way does not match.
      EXPECT_NE(message.find(std::string(": ") + f.path + ": "), std::string::npos) << message;
    }
    EXPECT_NE(message.find(f.expected), std::string::npos) << message;
  }
}

// Each case carries a single fault, so the path and the message can be stated exactly. The path
// goes down to the faulty element, such as Steps[1] for the second entry of a list, and a key with
// a colon in it is written in brackets and quotes. A new case needs a text, its path and a telling
// part of the message.
INSTANTIATE_TEST_SUITE_P(
    SceneLoad, SceneLoadFailure,
    testing::Values(
        LoadFailure{"BadJson", R"({ "objects": [ { "name": "A" } )", "", "Broken.json:1:"},
        LoadFailure{"UnknownTopLevelKey", R"({ "objcts": [] })", "$.objcts", "unknown scene field \"objcts\""},
        LoadFailure{"UnknownObjectKey", R"({ "objects": [ { "name": "A", "colour": 1 } ] })", "$.objects[0].colour",
                    "unknown object field"},
        LoadFailure{"UnknownComponentType", R"({ "objects": [ { "name": "A", "components": [ { "type": "Nope" } ] } ] })",
                    "$.objects[0].components[0].type", "unknown component type \"Nope\""},
        LoadFailure{"UnknownField", R"({ "objects": [ { "name": "A", "components": [ { "type": "LoadedPart", "Sped": 1 } ] } ] })",
                    "$.objects[0].components[0].Sped", "LoadedPart has no field \"Sped\""},
        LoadFailure{"WrongValueType", R"({ "objects": [ { "name": "A", "components": [ { "type": "LoadedPart", "Speed": "fast" } ] } ] })",
                    "$.objects[0].components[0].Speed", "expected a number, found \"fast\""},
        LoadFailure{"WrongListElement", R"({ "objects": [ { "name": "A", "components": [ { "type": "LoadedPart", "Steps": [1, "x"] } ] } ] })",
                    "$.objects[0].components[0].Steps[1]", "expected a whole number"},
        LoadFailure{"UnknownEnumerationName", R"({ "objects": [ { "name": "A", "components": [ { "type": "LoadedPart", "Gait": "Swim" } ] } ] })",
                    "$.objects[0].components[0].Gait", "expected one of \"Walk\", \"Run\", \"Fly\""},
        LoadFailure{"ShortPosition", R"({ "objects": [ { "name": "A", "position": [1, 2] } ] })", "$.objects[0].position",
                    "expected [x, y, z]"},
        LoadFailure{"UnresolvedReference", R"({ "objects": [ { "name": "A", "components": [ { "type": "LoadedPart", "Target": { "ref": "Nowhere" } } ] } ] })",
                    "$.objects[0].components[0].Target.ref", "no object at path \"Nowhere\""},
        LoadFailure{"ReferenceWithoutTheComponent", R"({ "objects": [ { "name": "A", "components": [ { "type": "LoadedPart", "Buddy": { "ref": "B" } } ] }, { "name": "B" } ] })",
                    "$.objects[0].components[0].Buddy", "object \"B\" has no component"},
        LoadFailure{"UnknownTemplateReference", R"({ "objects": [ { "name": "A", "components": [ { "type": "LoadedPart", "Prefab": { "template": "Cow" } } ] } ] })",
                    "$.objects[0].components[0].Prefab.template", "no template named \"Cow\""},
        LoadFailure{"OperationThatDoesNotFitTheEvent", R"({ "objects": [ { "name": "A", "components": [ { "type": "LoadedPart", "OnSpeed": [ { "target": "A", "op": "LoadedPart.Arm" } ] } ] } ] })",
                    "$.objects[0].components[0].OnSpeed[0].op", "operation Arm(bool) does not fit this event list's arguments (float)"},
        LoadFailure{"UnknownOperation", R"({ "objects": [ { "name": "A", "components": [ { "type": "LoadedPart", "OnSpeed": [ { "target": "A", "op": "LoadedPart.Fly" } ] } ] } ] })",
                    "$.objects[0].components[0].OnSpeed[0].op", "LoadedPart has no operation \"Fly\""},
        LoadFailure{"ConstantArgumentsOfTheWrongCount", R"({ "objects": [ { "name": "A", "components": [ { "type": "LoadedPart", "OnSpeed": [ { "target": "A", "op": "LoadedPart.Arm", "args": [true, false] } ] } ] } ] })",
                    "$.objects[0].components[0].OnSpeed[0].args", "does not take 2 argument(s)"},
        LoadFailure{"ConstantArgumentOfTheWrongType", R"({ "objects": [ { "name": "A", "components": [ { "type": "LoadedPart", "OnSpeed": [ { "target": "A", "op": "LoadedPart.Arm", "args": ["yes"] } ] } ] } ] })",
                    "$.objects[0].components[0].OnSpeed[0].args[0]", "expected true or false"},
        LoadFailure{"InstanceOfAnUnknownTemplate", R"({ "objects": [ { "instance": "Cow" } ] })", "$.objects[0].instance",
                    "no template named \"Cow\""},
        LoadFailure{"OverrideOfAMissingChild", R"({ "templates": { "Bull": { "components": [ { "type": "LoadedPart" } ] } },
                      "objects": [ { "instance": "Bull", "overrides": { "Tail:LoadedPart": { "Speed": 2 } } } ] })",
                    "$.objects[0].overrides[\"Tail:LoadedPart\"]", "the instance has no object \"Tail\""},
        LoadFailure{"TemplateComponentOfAnUnknownTemplate", R"({ "objects": [ { "name": "A", "components": [ { "type": "LoadedPart", "Buddy": { "template": "Cow", "component": "LoadedPart" } } ] } ] })",
                    "$.objects[0].components[0].Buddy.template", "no template named \"Cow\""},
        LoadFailure{"TemplateWithoutTheComponent", R"({ "templates": { "Cow": { } },
                      "objects": [ { "name": "A", "components": [ { "type": "LoadedPart", "Buddy": { "template": "Cow", "component": "LoadedPart" } } ] } ] })",
                    "$.objects[0].components[0].Buddy", "object \"Cow\" has no LoadedPart"},
        LoadFailure{"ComponentReferenceWithRefAndTemplate", R"({ "templates": { "Cow": { } },
                      "objects": [ { "name": "A", "components": [ { "type": "LoadedPart", "Buddy": { "template": "Cow", "ref": "A" } } ] } ] })",
                    "$.objects[0].components[0].Buddy", "{ \"template\": \"Name\", \"component\": \"Type\" }"},
        LoadFailure{"OverrideOfAMissingComponent", R"({ "templates": { "Bull": { "name": "Bull" } },
                      "objects": [ { "instance": "Bull", "overrides": { "LoadedPart": { "Speed": 2 } } } ] })",
                    "$.objects[0].overrides.LoadedPart", "object \"Bull\" has no LoadedPart"},
        // Headless as well: no drawing layer is there to notice it later.
        LoadFailure{"UnknownTextureName", R"({ "objects": [ { "name": "A", "components": [ { "type": "MeshRenderer", "material": { "mainTexture": "Chequer" } } ] } ] })",
                    "$.objects[0].components[0].material.mainTexture", "unknown texture \"Chequer\" (known textures: Checker)"}),
    [](const testing::TestParamInfo<LoadFailure>& info) { return std::string(info.param.name); });

TEST_F(SceneLoad, AFailedLoadLeavesTheRunningSceneAsItWas) {
  Engine engine;
  engine.buildList().add("Arena", write("Arena.json", kScene));
  // Fails in another place than the next two: the text parses and both parts are known, but the
  // second part's reference leads nowhere. The next file does not parse, and the last does not
  // exist.
  engine.buildList().add("Unresolved", write("Unresolved.json", R"({ "objects": [ { "name": "A", "components": [
      { "type": "LoadedPart" }, { "type": "LoadedPart", "Target": { "ref": "Nowhere" } } ] } ] })"));
  engine.buildList().add("Unparsable", write("Unparsable.json", "{ \"objects\": ["));
  engine.buildList().add("Missing", (folder / "Missing.json").string());
  engine.loadSceneFileNow(engine.buildList().at(0)->path, 0);
  // Made in code and not by a file, so it could not come back if the scene were thrown away and
  // loaded again.
  SceneObject::create("Runtime");
  const std::size_t objects = engine.liveObjectCount();
  engine.tick(1.0f / 60);

  for (int index : {1, 2, 3}) {
    SCOPED_TRACE(engine.buildList().at(index)->name);
    // Both logs are cleared for each index, so a message from the previous failure cannot satisfy
    // the checks of this one.
    log.clear();
    loadLog.clear();
    engine.loadScene(index);
    // The request above is carried out in this tick, and the failure is logged here.
    engine.tick(1.0f / 60);
    EXPECT_TRUE(log.contains(LogLevel::Error, "scene load failed, the running scene stays"));
    EXPECT_TRUE(log.contains(LogLevel::Error, engine.buildList().at(index)->path));
    EXPECT_EQ(engine.activeScene().name(), "Arena");
    EXPECT_EQ(engine.scenes().size(), 1u);
    // The same count as before the failed load, so no object of the failed scene became live and
    // none of the old ones was lost.
    EXPECT_EQ(engine.liveObjectCount(), objects);
    EXPECT_NE(SceneObject::find("Player"), nullptr);
    EXPECT_NE(SceneObject::find("Runtime"), nullptr);
    // The unresolved scene does have a valid first part, yet not even its onValidate was logged.
    // Validation therefore waits until the references of the scene have been resolved.
    EXPECT_TRUE(loadLog.empty()) << "nothing of the failed scene was set up, nothing of the old one destroyed";
  }
}

TEST_F(SceneLoad, AnUnknownBuildIndexOrNameIsAnErrorLine) {
  Engine engine;
  // The build list is empty, so neither the index nor the name can be found. Both requests end in
  // an error line instead of an exception.
  engine.loadScene(5);
  engine.loadScene("Nowhere");
  EXPECT_TRUE(log.contains(LogLevel::Error, "build index 5"));
  EXPECT_TRUE(log.contains(LogLevel::Error, "\"Nowhere\""));
  // The refused requests must not leave anything behind that upsets the next tick.
  engine.tick(1.0f / 60);
}

TEST_F(SceneLoad, SingleLoadsReplaceAllScenesButTheKeptObjects) {
  Engine engine;
  engine.buildList().add("First", write("First.json", R"({ "objects": [ { "name": "First", "components": [ { "type": "LoadedPart" } ] } ] })"));
  engine.buildList().add("Second", write("Second.json", R"({ "objects": [ { "name": "Second", "components": [ { "type": "LoadedPart" } ] } ] })"));
  engine.buildList().add("Third", write("Third.json", R"({ "objects": [ { "name": "Third", "components": [ { "type": "LoadedPart" } ] } ] })"));
  engine.loadSceneFileNow(engine.buildList().at(0)->path, 0);
  SceneObject& keeper = SceneObject::create("Keeper");
  keeper.addComponent<LoadedPart>();
  // Moves the object into the engine's kept scene, which a single load does not clear.
  engine.dontDestroyOnLoad(keeper);
  Ref<SceneObject> first(SceneObject::find("First"));

  engine.loadScene("Second", LoadSceneMode::Additive);
  engine.tick(1.0f / 60);
  // The kept scene is not counted: these are First and the added Second.
  EXPECT_EQ(engine.scenes().size(), 2u);
  EXPECT_EQ(engine.activeScene().name(), "First") << "an additive load keeps the active scene";
  EXPECT_TRUE(first);
  Ref<SceneObject> second(SceneObject::find("Second"));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->scene()->name(), "Second");

  // Drops the calls of the first two loads and of Keeper, so the order checked below belongs to
  // the third load alone.
  loadLog.clear();
  // With no mode given, the load replaces the loaded scenes, the additive one included.
  engine.loadScene(2);
  EXPECT_TRUE(first) << "loads happen at the end of the tick";
  engine.tick(1.0f / 60);
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
  // The new scene is read and validated before anything old is destroyed, which is what allows a
  // failed load to leave the running scene alone. Its awake comes after the old objects are gone.
  // Keeper appears nowhere in the list, so it was neither destroyed nor set up again.
  EXPECT_EQ(loadLog, (std::vector<std::string>{"Third onValidate", "First onDestroy", "Second onDestroy", "Third awake"}));
  EXPECT_EQ(engine.scenes().size(), 1u);
  EXPECT_EQ(engine.activeScene().name(), "Third");
  EXPECT_EQ(SceneObject::find("Keeper"), &keeper);
  EXPECT_EQ(keeper.scene(), &engine.keptScene());
  // New objects go to the active scene and not to the kept one.
  EXPECT_EQ(SceneObject::create("Later").scene(), &engine.activeScene());
}

TEST_F(SceneLoad, AnAsynchronousLoadCompletesAfterAtLeastOneTickAndWakesItsWaiter) {
  Engine engine;
  engine.buildList().add("Next", write("Next.json", R"({ "objects": [ { "name": "Next" } ] })"));
  SceneObject& keeper = SceneObject::create("Keeper");
  auto& switcher = keeper.addComponent<SceneSwitcher>();
  switcher.loadAtFrame = 2;
  // A single load destroys the objects of the old scene. Without this the switcher would go with
  // them, and its routine could not report the result.
  engine.dontDestroyOnLoad(keeper);
  SceneObject::create("Old");

  engine.tick(1.0f / 60);
  engine.tick(1.0f / 60);  // the load is requested here
  ASSERT_TRUE(switcher.operation);
  // The request was made in this second tick, and the old scene must still be running at its end.
  EXPECT_FALSE(switcher.operation->isDone());
  EXPECT_NE(SceneObject::find("Old"), nullptr);
  engine.tick(1.0f / 60);
  EXPECT_TRUE(switcher.operation->isDone());
  EXPECT_TRUE(switcher.operation->succeeded());
  EXPECT_EQ(SceneObject::find("Old"), nullptr);
  EXPECT_NE(SceneObject::find("Next"), nullptr);
  // The operation is done, but the routine that waits for it has not gone on yet.
  EXPECT_TRUE(loadLog.empty());
  engine.tick(1.0f / 60);
  // Requested in frame 2, completed in frame 3, and the waiter goes on in frame 4.
  EXPECT_EQ(loadLog, (std::vector<std::string>{"loaded @4"}));
}

TEST_F(SceneLoad, AFailedAsynchronousLoadCompletesUnsuccessfully) {
  Engine engine;
  // The text parses, but a name must be a text and not the number 3, so the reader is what refuses
  // it.
  engine.buildList().add("Broken", write("Broken.json", R"({ "objects": [ { "name": 3 } ] })"));
  // Needs no dontDestroyOnLoad here: the failed load leaves the scene in place, so the waiting
  // routine survives.
  SceneObject& keeper = SceneObject::create("Keeper");
  auto& switcher = keeper.addComponent<SceneSwitcher>();
  switcher.loadAtFrame = 1;
  for (int i = 0; i < 3; ++i) engine.tick(1.0f / 60);
  // The same rhythm as a successful load: requested in frame 1, completed in frame 2 and reported
  // by the waiter in frame 3. A failure wakes the waiter too, which learns of it through
  // succeeded().
  EXPECT_EQ(loadLog, (std::vector<std::string>{"failed @3"}));
  EXPECT_TRUE(log.contains(LogLevel::Error, "$.objects[0].name"));
}

}  // namespace
