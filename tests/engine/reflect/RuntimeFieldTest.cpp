// Run-time fields: values read through getters that the dump shows under
// "runtime" (the authored fields stay as they were), that scene files cannot set.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <string>

#include "engine/anim/Animation.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/debug/StateDump.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/TypeInfo.h"
#include "engine/render/ParticleEffect.h"
#include "engine/scene/SceneReader.h"
#include "engine/base/LoadError.h"

namespace engine {
namespace {

using nlohmann::json;

// One simulated frame in seconds; the tests step the engine by this fixed amount, so the expected
// times can be counted in frames.
constexpr float kFrame = 1.0f / 60;

class RuntimeFields : public testing::Test {
 protected:
  // Builds a scene with one object for each kind of component under test. The clip is defined
  // before the scene is read because Speaker's AudioSource refers to it by name.
  RuntimeFields() {
    AudioClip::define("RuntimeOneSecond", 1);
    // The playing times are short on purpose: the sound lasts 1 s, the animation 0.5 s, and the
    // non-looping effect 0.25 s of emission plus 0.25 s of particle life, so a 1.1 s wait outlasts
    // them all.
    const json scene = json::parse(R"({ "name": "Runtime", "objects": [
      { "name": "Ball", "position": [0, 10, 0], "components": [ { "type": "RigidBody" }, { "type": "SphereCollider" } ] },
      { "name": "Speaker", "components": [ { "type": "AudioSource", "clip": "RuntimeOneSecond" } ] },
      { "name": "Gate", "components": [ { "type": "Animation", "clips": [ { "name": "Open", "length": 0.5 } ], "clip": "Open" } ] },
      { "name": "Sparks", "components": [ { "type": "ParticleEffect", "looping": false, "duration": 0.25, "startLifetime": 0.25 } ] }
    ] })");
    engine.addScene(SceneReader::fromJson(scene, "runtime.json", -1), LoadSceneMode::Single);
  }
  // Rounds to the nearest whole number of frames, so 1.1 s gives 66 ticks. Without the added 0.5 a
  // quotient just under 66 would be cut to 65.
  void tickFor(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kFrame + 0.5f); i < n; ++i) engine.tick(kFrame);
  }
  // The dump's entry of the object's first component.
  json dumped(const std::string& path) {
    const json dump = dumpState(engine);
    for (const json& o : dump["scenes"][0]["objects"])
      if (o["path"] == path) return o["components"][0];
    // An ASSERT macro cannot be used in a function that returns a value, so the failure is
    // recorded and a null value goes back, which then fails the caller's comparison too.
    ADD_FAILURE() << "no " << path << " in the dump";
    return json();
  }
  // The path must exist in the active scene, because the result of the search is dereferenced
  // directly.
  SceneObject& object(const std::string& path) { return *engine.activeScene().findByPath(path); }

  Engine engine;
};

TEST_F(RuntimeFields, TheDumpShowsWhatPlaysAndHowOftenItStarted) {
  engine.tick(kFrame);
  // Comparing the whole "runtime" object also catches surplus keys, not just wrong values.
  EXPECT_EQ(dumped("Speaker")["runtime"], (json{{"isPlaying", true}, {"playCount", 1}}));
  EXPECT_EQ(dumped("Gate")["runtime"], (json{{"isPlaying", true}, {"playingClip", "Open"}, {"playCount", 1}}));
  EXPECT_EQ(dumped("Sparks")["runtime"], (json{{"isPlaying", true}, {"playCount", 1}}));

  object("Gate").getComponent<Animation>()->play("Open");
  EXPECT_EQ(dumped("Gate")["runtime"]["playCount"], 1) << "a clip already playing goes on: no new play";

  // These 66 ticks run past the end of the sound, the animation and the effect. Their counts must
  // stay at 1, since ending is not a new start.
  tickFor(1.1f);
  EXPECT_EQ(dumped("Speaker")["runtime"], (json{{"isPlaying", false}, {"playCount", 1}}));
  EXPECT_EQ(dumped("Gate")["runtime"], (json{{"isPlaying", false}, {"playingClip", ""}, {"playCount", 1}}));
  EXPECT_EQ(dumped("Sparks")["runtime"], (json{{"isPlaying", false}, {"playCount", 1}}));

  // No tick passes between these calls, so the counts change at play() itself. The source goes
  // from 1 to 3; the effect goes from 1 to 2, because its second call finds it already playing.
  object("Speaker").getComponent<AudioSource>()->play();
  object("Speaker").getComponent<AudioSource>()->play();
  object("Gate").getComponent<Animation>()->play();
  object("Sparks").getComponent<ParticleEffect>()->play();
  object("Sparks").getComponent<ParticleEffect>()->play();
  EXPECT_EQ(dumped("Speaker")["runtime"]["playCount"], 3) << "each play of a source starts its clip again";
  EXPECT_EQ(dumped("Gate")["runtime"]["playCount"], 2);
  EXPECT_EQ(dumped("Sparks")["runtime"]["playCount"], 2) << "an effect already playing goes on";
}

TEST_F(RuntimeFields, ARigidBodyShowsItsVelocities) {
  RigidBody& body = *object("Ball").getComponent<RigidBody>();
  tickFor(0.5f);
  // Set after the ticks, so no physics step can alter the value before it is dumped.
  body.setAngularVelocity({0, 2, 0});
  const json runtime = dumped("Ball")["runtime"];
  // The expected value goes through the same Vector3 writer as the dump, which allows an exact
  // comparison. The cast yields something whose address write() can take.
  EXPECT_EQ(runtime["velocity"], typeDesc<Vector3>().write(&static_cast<const Vector3&>(body.velocity())));
  EXPECT_LT(runtime["velocity"][1].get<float>(), -4) << "falling";
  EXPECT_EQ(runtime["angularVelocity"], (json{0, 2, 0}));
}

// Existing dumps only grow: every authored field keeps its key, run-time values come under "runtime".
TEST_F(RuntimeFields, AuthoredFieldsKeepTheirKeysAndComponentsWithoutRunTimeFieldsHaveNone) {
  engine.tick(kFrame);
  const json dump = dumpState(engine);
  for (const json& o : dump["scenes"][0]["objects"])
    for (const json& c : o["components"]) {
      const TypeInfo* type = TypeRegistry::find(c["type"].get<std::string>());
      ASSERT_NE(type, nullptr);
      // "type" and "enabled" are expected on every component, so they are put in before the
      // declared fields; a set absorbs any repeat.
      std::set<std::string> authored{"type", "enabled"}, runtime;
      for (const FieldInfo* f : type->allFields()) authored.insert(f->name);
      for (const RuntimeFieldInfo* f : type->allRuntimeFields()) runtime.insert(f->name);
      std::set<std::string> keys, runtimeKeys;
      for (const auto& [key, unused] : c.items())
        if (key != "runtime") keys.insert(key);
      if (c.contains("runtime"))
        for (const auto& [key, unused] : c["runtime"].items()) runtimeKeys.insert(key);
      EXPECT_EQ(keys, authored) << type->name;
      EXPECT_EQ(runtimeKeys, runtime) << type->name;
      // The set comparison above would also accept an empty "runtime" object. This one demands
      // that the key be absent when the type has no run-time fields.
      EXPECT_EQ(c.contains("runtime"), !runtime.empty()) << type->name;
    }
}

TEST(RuntimeFieldsInSceneFiles, AreRefusedWithTheFieldAndItsPath) {
  Engine engine;
  struct Case {
    const char* what;
    const char* text;
    const char* path;
    const char* message;
  };
  // The two cases reach a component by different routes, straight from its own entry and through a
  // template instance's overrides, and both must refuse the field.
  for (const Case& c : {
           Case{"a component's field", R"({ "objects": [ { "name": "A", "components": [ { "type": "RigidBody", "velocity": [0, 1, 0] } ] } ] })",
                "$.objects[0].components[0].velocity", "RigidBody's \"velocity\" is a run-time value (read-only)"},
           Case{"an instance's override", R"({ "templates": { "T": { "components": [ { "type": "Animation" } ] } },
                  "objects": [ { "instance": "T", "overrides": { "Animation": { "playCount": 3 } } } ] })",
                "$.objects[0].overrides.Animation.playCount", "Animation's \"playCount\" is a run-time value (read-only)"},
       }) {
    SCOPED_TRACE(c.what);
    try {
      SceneReader::fromJson(json::parse(c.text), "fields.json", -1);
      ADD_FAILURE() << "loaded";
    } catch (const LoadError& e) {
      const std::string message = e.what();
      // Looks for file, path and reason as one joined piece, so their order and separators are
      // checked while text around them may vary.
      EXPECT_NE(message.find(std::string("fields.json: ") + c.path + ": " + c.message), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace engine
