// Handles that read as absent once their target is destroyed, and finding objects by name.
#include "engine/base/Ref.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/runtime/Engine.h"
#include "engine/describe/Describe.h"
#include "engine/scene/SceneReader.h"

using namespace engine;

namespace {

// Has no state or behaviour; it gives the tests a component type to point handles at.
class RefTarget : public Component {
  ZURO_COMPONENT(RefTarget)
};

ZURO_DEFINE_COMPONENT(RefTarget)
void RefTarget::describe(TypeBuilder<RefTarget>&) {}

class References : public testing::Test {
 protected:
  void tick() { engine.tick(1.0f / 60); }
  Engine engine;
};

TEST_F(References, HandlesToAnObjectItsTransformAndItsComponentsReadAbsentAfterItIsDestroyed) {
  SceneObject& parent = SceneObject::create("Parent");
  SceneObject& child = SceneObject::create("Child", &parent.transform());
  Ref<SceneObject> object(&parent);
  Ref<Transform> transform(&parent.transform());
  Ref<RefTarget> component(&parent.addComponent<RefTarget>());
  // Made from the handle of the derived type, so it must read absent together with it.
  Ref<Component> anyComponent(component);
  Ref<SceneObject> childObject(&child);
  Ref<Transform> childTransform(&child.transform());

  // Only the parent is named here. The handles to its transform, its component, the child and the
  // child's transform must all turn absent with it, but not before the tick ends.
  engine.destroy(parent);
  EXPECT_EQ(object.get(), &parent) << "present until the end of the tick";
  EXPECT_EQ(transform.get(), &parent.transform());
  tick();
  EXPECT_FALSE(object);
  EXPECT_FALSE(transform);
  EXPECT_FALSE(component);
  EXPECT_FALSE(anyComponent);
  EXPECT_FALSE(childObject);
  EXPECT_FALSE(childTransform);
  EXPECT_EQ(component.get(), nullptr);
  // The operator is called by name to look at the pointer it returns; writing an arrow with a
  // member would go through that null pointer.
  EXPECT_EQ(component.operator->(), nullptr);
}

// The reverse case: the object outlives its component, so its own handle stays present while
// getComponent finds nothing.
TEST_F(References, AComponentHandleReadsAbsentWhenOnlyTheComponentIsDestroyed) {
  SceneObject& o = SceneObject::create("Holder");
  Ref<RefTarget> component(&o.addComponent<RefTarget>());
  Ref<SceneObject> object(&o);
  engine.destroy(*component);
  EXPECT_TRUE(component);
  tick();
  EXPECT_FALSE(component);
  EXPECT_TRUE(object);
  EXPECT_EQ(o.getComponent<RefTarget>(), nullptr);
}

TEST_F(References, HandlesCompareByTarget) {
  SceneObject& a = SceneObject::create("A");
  SceneObject& b = SceneObject::create("B");
  Ref<SceneObject> first(&a);
  Ref<SceneObject> second(&a);
  EXPECT_TRUE(first == second);
  EXPECT_TRUE(first == &a);
  EXPECT_FALSE(first == Ref<SceneObject>(&b));
  // Destroying the target changes how an existing handle compares: it equalled the address of A
  // before and equals an empty handle and null afterwards.
  engine.destroy(a);
  tick();
  EXPECT_TRUE(first == Ref<SceneObject>()) << "an absent handle equals an empty one";
  EXPECT_TRUE(first == nullptr);
}

// Uses no fixture, because the fixture's engine would still be alive at the checks. The handles
// are declared outside the block so that they outlast the engine and must not be left with stale
// addresses.
TEST(ReferencesOutlivingTheEngine, ReadAbsentOnceTheEngineIsGone) {
  Ref<SceneObject> object;
  Ref<Transform> transform;
  {
    Engine engine;
    SceneObject& o = SceneObject::create("Short-lived");
    object = Ref<SceneObject>(&o);
    transform = Ref<Transform>(&o.transform());
  }
  EXPECT_FALSE(object);
  EXPECT_FALSE(transform);
}

// The inactive "Target" was made first and is passed over. Of the two active ones the nested
// object wins over the later root, so depth does not count against it.
TEST_F(References, FindReturnsTheFirstActiveObjectOfThatName) {
  SceneObject& hidden = SceneObject::create("Target");
  hidden.setActive(false);
  SceneObject& parent = SceneObject::create("Parent");
  SceneObject& nested = SceneObject::create("Target", &parent.transform());
  SceneObject& later = SceneObject::create("Target");
  EXPECT_EQ(SceneObject::find("Target"), &nested) << "inactive objects are not found";
  EXPECT_EQ(SceneObject::find("Nothing"), nullptr);

  // The nested object stays active itself; the parent's state alone hides it, and the search moves
  // on to the next one.
  parent.setActive(false);
  EXPECT_EQ(SceneObject::find("Target"), &later) << "nor those under an inactive parent";
  later.setActive(false);
  EXPECT_EQ(SceneObject::find("Target"), nullptr);
  hidden.setActive(true);
  EXPECT_EQ(SceneObject::find("Target"), &hidden);
  engine.destroy(hidden);
  tick();
  EXPECT_EQ(SceneObject::find("Target"), nullptr);
}

// One object comes from an additively loaded scene and the other is marked to be kept across
// loads, so a search through a single scene would miss one of them.
TEST_F(References, FindLooksThroughEveryLoadedSceneAndTheKeptObjects) {
  engine.addScene(SceneReader::fromJson(nlohmann::json::parse(R"({ "objects": [ { "name": "Loaded" } ] })"), "a.json", -1),
                  LoadSceneMode::Additive);
  SceneObject& kept = SceneObject::create("Kept");
  engine.dontDestroyOnLoad(kept);
  EXPECT_NE(SceneObject::find("Loaded"), nullptr);
  EXPECT_EQ(SceneObject::find("Kept"), &kept);
}

}  // namespace
