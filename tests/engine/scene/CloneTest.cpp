// Cloning live objects and templates: names, remapped references, wiring, set-up, placement.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/runtime/Engine.h"
#include "engine/describe/Describe.h"
#include "engine/scene/SceneReader.h"

using namespace engine;

namespace {

// Checks Engine::instantiate with a probe component that writes its life-cycle calls to this
// shared log. The fixture builds a small live tree whose parts refer to objects inside and outside
// it, and the tests compare the clone's references, listeners, placement and call order with the
// original's. A last test clones a template read from JSON instead of a live object. The log is
// global, so it has to be cleared before the step whose calls a test compares.
std::vector<std::string> cloneLog;

// Has a field for each kind of reference a clone must handle: object, transform, component, list
// and event. Fields registered in describe are copied, while the others start from their defaults
// in the clone.
class ClonePart : public Component {
  ZURO_COMPONENT(ClonePart)

 public:
  std::int32_t Count = 0;
  Ref<SceneObject> Other;
  Ref<Transform> Pivot;
  Ref<ClonePart> Partner;
  std::vector<Ref<SceneObject>> Group;
  Event<int> OnHit;
  int hits = 0;  // runtime state: not copied
  // Set through the Point operation, to show which object a constant event argument led to.
  SceneObject* pointed = nullptr;
  // Recorded in awake, so a test can tell whether the clone was already placed by then.
  Vector3 positionAtAwake;

  void awake() override {
    positionAtAwake = transform().position();
    // Logging Count here shows whether the copied values are in place before awake runs.
    cloneLog.push_back(name() + " awake Count=" + std::to_string(Count));
  }
  void onEnable() override { cloneLog.push_back(name() + " onEnable"); }
  void start() override { cloneLog.push_back(name() + " start"); }
  void Hit(int n) { hits += n; }
  void Point(SceneObject* o) { pointed = o; }
};

ZURO_DEFINE_COMPONENT(ClonePart)
void ClonePart::describe(TypeBuilder<ClonePart>& t) {
  // These names are also the keys that the scene JSON below uses. hits, pointed and
  // positionAtAwake are left out, so cloning does not carry them over.
  t.field("Count", &ClonePart::Count)
      .field("Other", &ClonePart::Other)
      .field("Pivot", &ClonePart::Pivot)
      .field("Partner", &ClonePart::Partner)
      .field("Group", &ClonePart::Group)
      .field("OnHit", &ClonePart::OnHit)
      .op("Hit", &ClonePart::Hit)
      .op("Point", &ClonePart::Point);
}

void expectNear(Vector3 actual, Vector3 expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f);
  EXPECT_NEAR(actual.y, expected.y, 1e-4f);
  EXPECT_NEAR(actual.z, expected.z, 1e-4f);
}

// Original
//   Child        (ClonePart: references inside and outside the tree)
//     Grandchild (ClonePart)
// World          (outside)
class Clone : public testing::Test {
 protected:
  void SetUp() override {
    cloneLog.clear();
    world = &SceneObject::create("World");
    original = &SceneObject::create("Original");
    original->setTag("Enemy");
    original->setLayer(5);
    child = &SceneObject::create("Child", &original->transform());
    grandchild = &SceneObject::create("Grandchild", &child->transform());
    childPart = &child->addComponent<ClonePart>();
    grandchildPart = &grandchild->addComponent<ClonePart>();
    childPart->Count = 7;
    childPart->Other = Ref<SceneObject>(world);
    childPart->Pivot = Ref<Transform>(&grandchild->transform());
    childPart->Partner = Ref<ClonePart>(grandchildPart);
    childPart->Group = {Ref<SceneObject>(original), Ref<SceneObject>(world)};
    // A persistent call is held as a target component and a described operation, which lets a
    // clone point it at the copied grandchild. The lambda added next has no such target to remap.
    childPart->OnHit.addPersistentCall({Ref<Component>(grandchildPart), ClonePart::staticType().findOp("Hit"), false, {}});
    childPart->OnHit.addListener([](int) { cloneLog.push_back("code listener"); });
    // A reference up the tree, from grandchild to child, so remapping cannot depend on the target
    // lying below the part that refers to it.
    grandchildPart->Other = Ref<SceneObject>(child);
    // Any value but 0 will do: a clone that copied runtime state would show it.
    childPart->hits = 99;
    // Drops whatever building the tree has logged.
    cloneLog.clear();
  }

  Engine engine;
  SceneObject* world = nullptr;
  SceneObject* original = nullptr;
  SceneObject* child = nullptr;
  SceneObject* grandchild = nullptr;
  ClonePart* childPart = nullptr;
  ClonePart* grandchildPart = nullptr;
};

TEST_F(Clone, OnlyTheRootIsNamedAsAClone) {
  SceneObject& copy = *engine.instantiate(*original);
  EXPECT_EQ(copy.name(), "Original(Clone)");
  ASSERT_EQ(copy.children().size(), 1u);
  EXPECT_EQ(copy.children()[0]->name(), "Child");
  EXPECT_EQ(copy.children()[0]->children()[0]->name(), "Grandchild");
  EXPECT_EQ(copy.tag(), "Enemy");
  EXPECT_EQ(copy.layer(), 5);
  // The suffix is added to the source's current name, so cloning a clone adds a second one.
  EXPECT_EQ(engine.instantiate(copy)->name(), "Original(Clone)(Clone)");
}

TEST_F(Clone, ReferencesInsideTheTreePointAtTheCopiesAndOutsideOnesAreKept) {
  SceneObject& copy = *engine.instantiate(*original);
  SceneObject& copyChild = *copy.children()[0];
  SceneObject& copyGrandchild = *copyChild.children()[0];
  ClonePart* part = copyChild.getComponent<ClonePart>();
  ClonePart* grandPart = copyGrandchild.getComponent<ClonePart>();
  ASSERT_NE(part, childPart);
  EXPECT_EQ(part->Count, 7);
  EXPECT_EQ(part->Other.get(), world);
  EXPECT_EQ(part->Pivot.get(), &copyGrandchild.transform());
  EXPECT_EQ(part->Partner.get(), grandPart);
  ASSERT_EQ(part->Group.size(), 2u);
  // The first list element named the original root and now names the clone's root; the second
  // names World, outside the tree, and stays. List elements are remapped one by one.
  EXPECT_EQ(part->Group[0].get(), &copy);
  EXPECT_EQ(part->Group[1].get(), world);
  EXPECT_EQ(grandPart->Other.get(), &copyChild);
  EXPECT_EQ(part->hits, 0) << "runtime state is not authored and not copied";
  // The original is untouched.
  EXPECT_EQ(childPart->Pivot.get(), &grandchild->transform());
  EXPECT_EQ(childPart->Partner.get(), grandchildPart);
}

TEST_F(Clone, WiredListenersAreRemappedAndCodeListenersAreNotCopied) {
  SceneObject& copy = *engine.instantiate(*original);
  ClonePart* part = copy.children()[0]->getComponent<ClonePart>();
  ClonePart* grandPart = copy.children()[0]->children()[0]->getComponent<ClonePart>();
  cloneLog.clear();
  part->OnHit.invoke(3);
  EXPECT_EQ(grandPart->hits, 3);
  EXPECT_EQ(grandchildPart->hits, 0);
  EXPECT_TRUE(cloneLog.empty()) << "the code listener stays with the original";
  // Also checks the other direction: the original's event reaches its own grandchild, and the
  // clone's count stays at 3.
  childPart->OnHit.invoke(1);
  EXPECT_EQ(grandchildPart->hits, 1);
  EXPECT_EQ(grandPart->hits, 3);
}

TEST_F(Clone, SetUpCallsAreMadeAtOnceWithTheCopiedValues) {
  // Lets the fixture's own parts receive their start calls now, so the later log holds the clone's
  // calls alone.
  engine.tick(1.0f / 60);
  cloneLog.clear();
  engine.instantiate(*original);
  // Each object gets awake and onEnable before its child gets anything. start waits for the next
  // tick.
  EXPECT_EQ(cloneLog, (std::vector<std::string>{"Child awake Count=7", "Child onEnable", "Grandchild awake Count=0",
                                                "Grandchild onEnable"}));
  cloneLog.clear();
  engine.tick(1.0f / 60);
  EXPECT_EQ(cloneLog, (std::vector<std::string>{"Child start", "Grandchild start"}));
}

TEST_F(Clone, AnInactiveObjectIsClonedInactiveWithoutSetUpCalls) {
  child->setActive(false);
  childPart->setEnabled(false);
  cloneLog.clear();
  SceneObject& copy = *engine.instantiate(*original);
  SceneObject& copyChild = *copy.children()[0];
  EXPECT_FALSE(copyChild.activeSelf());
  // The clone's root is active, but its Child is not, and that keeps Grandchild from being set up
  // too.
  EXPECT_TRUE(cloneLog.empty());
  EXPECT_FALSE(copyChild.getComponent<ClonePart>()->enabled());
  copyChild.setActive(true);
  // Activation runs the delayed set-up at once. Child's part is disabled, so it gets awake without
  // onEnable, while the enabled part below it gets both.
  EXPECT_EQ(cloneLog, (std::vector<std::string>{"Child awake Count=7", "Grandchild awake Count=0", "Grandchild onEnable"}));
}

TEST_F(Clone, TakesTheGivenWorldPlacementAndParentAndKeepsTheLocalScale) {
  original->transform().setPosition(Vector3(5, 0, 0));
  original->transform().setLocalScale(Vector3(2, 2, 2));
  child->transform().setLocalPosition(Vector3(0, 1, 0));
  SceneObject& holder = SceneObject::create("Holder");
  holder.transform().setPosition(Vector3(0, 0, 10));
  holder.transform().setEulerAngles(Vector3(0, 90, 0));

  const Quaternion rotation = Quaternion::euler(0, 180, 0);
  // Position and rotation are world values even under a parent that is itself moved and turned, so
  // the original's x of 5 must not show up.
  SceneObject& copy = *engine.instantiate(*original, Vector3(1, 2, 3), rotation, &holder.transform());
  EXPECT_EQ(copy.parent(), &holder);
  expectNear(copy.transform().position(), Vector3(1, 2, 3));
  // A turn of 180 degrees about y takes forward from +z to -z.
  expectNear(copy.transform().forward(), Vector3(0, 0, -1));
  expectNear(copy.transform().localScale(), Vector3(2, 2, 2));
  // The child sits 1 above its parent, and the kept scale of 2 doubles that: 2 + 1 * 2 = 4. A turn
  // about y does not move a point on that axis.
  expectNear(copy.children()[0]->transform().position(), Vector3(1, 4, 3));
  EXPECT_EQ(copy.scene(), holder.scene());
}

TEST_F(Clone, UnderAParentWithoutPlacementKeepsTheOriginalsLocalValues) {
  original->transform().setLocalPosition(Vector3(1, 0, 0));
  original->transform().setLocalEulerAngles(Vector3(0, 90, 0));
  SceneObject& holder = SceneObject::create("Holder");
  holder.transform().setPosition(Vector3(0, 0, 10));
  original->addComponent<ClonePart>();
  SceneObject& copy = *engine.instantiate(*original, &holder.transform());
  // The local (1, 0, 0) under a holder at (0, 0, 10) gives (1, 0, 10). Seeing it in awake means
  // the parent was attached before the set-up calls.
  expectNear(copy.getComponent<ClonePart>()->positionAtAwake, Vector3(1, 0, 10));
  EXPECT_EQ(copy.transform().localPosition(), Vector3(1, 0, 0));
  expectNear(copy.transform().position(), Vector3(1, 0, 10));
  expectNear(copy.transform().forward(), Vector3(1, 0, 0));
  SceneObject& loose = *engine.instantiate(*original);
  EXPECT_EQ(loose.parent(), nullptr);
  // With no parent, the local position is the world position.
  expectNear(loose.transform().position(), Vector3(1, 0, 0));
}

// Bull's event has three listeners: its own child, an object outside the template, and itself with
// a constant reference as argument. Arena's Other names the template, which is how the test gets
// hold of it.
const char* const kTemplateScene = R"({
  "templates": {
    "Bull": { "name": "Bull", "position": [0, 0, 0],
              "components": [ { "type": "ClonePart", "Count": 3, "Other": { "ref": "Bull/Horn" },
                                "Partner": { "ref": "Bull/Horn" },
                                "OnHit": [ { "target": "Bull/Horn", "op": "ClonePart.Hit" },
                                           { "target": "Arena", "op": "ClonePart.Hit" },
                                           { "target": "Bull", "op": "ClonePart.Point", "args": [ { "ref": "Bull/Horn" } ] } ] } ],
              "children": [ { "name": "Horn", "components": [ { "type": "ClonePart", "Other": { "ref": "Arena" } } ] } ] }
  },
  "objects": [ { "name": "Arena", "components": [ { "type": "ClonePart", "Other": { "template": "Bull" } } ] } ]
})";

TEST(CloneTemplate, ACloneOfATemplateIsLiveAndPointsIntoItselfAndTheScene) {
  cloneLog.clear();
  Engine engine;
  // Building the scene does not make it live; addScene does, and Arena's calls are logged from
  // there.
  engine.addScene(SceneReader::fromJson(nlohmann::json::parse(kTemplateScene), "bull.json", -1), LoadSceneMode::Single);
  SceneObject* arena = SceneObject::find("Arena");
  ASSERT_NE(arena, nullptr);
  SceneObject* bull = arena->getComponent<ClonePart>()->Other.get();
  ASSERT_NE(bull, nullptr);
  EXPECT_TRUE(bull->isTemplate());
  EXPECT_FALSE(bull->isLive());
  EXPECT_EQ(cloneLog, (std::vector<std::string>{"Arena awake Count=0", "Arena onEnable"})) << "templates get no calls";

  cloneLog.clear();
  SceneObject& copy = *engine.instantiate(*bull, Vector3(4, 0, 0), Quaternion::identity());
  EXPECT_TRUE(copy.isLive());
  EXPECT_FALSE(copy.isTemplate());
  EXPECT_EQ(copy.name(), "Bull(Clone)");
  EXPECT_EQ(SceneObject::find("Bull(Clone)"), &copy);
  ClonePart* part = copy.getComponent<ClonePart>();
  SceneObject& horn = *copy.children()[0];
  EXPECT_EQ(part->Other.get(), &horn);
  EXPECT_EQ(horn.getComponent<ClonePart>()->Other.get(), arena);
  // One call with 2 reaches the clone's Horn and Arena, but not the template's Horn. Point ignores
  // the 2 and receives its constant argument.
  part->OnHit.invoke(2);
  EXPECT_EQ(horn.getComponent<ClonePart>()->hits, 2);
  EXPECT_EQ(bull->children()[0]->getComponent<ClonePart>()->hits, 0);
  EXPECT_EQ(arena->getComponent<ClonePart>()->hits, 2) << "a listener outside the tree is kept";
  EXPECT_EQ(part->pointed, &horn) << "a constant argument inside the tree is remapped";
  EXPECT_EQ(cloneLog, (std::vector<std::string>{"Bull(Clone) awake Count=3", "Bull(Clone) onEnable", "Horn awake Count=0",
                                                "Horn onEnable"}));
}

}  // namespace
