// Cloning at run time is bounded: a template that clones itself, or a burst of clones in one
// frame tick, is refused with one error line naming the template, and the game goes on.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/JsonDocument.h"
#include "engine/base/Log.h"
#include "engine/describe/Describe.h"
#include "engine/runtime/Engine.h"
#include "engine/scene/SceneReader.h"

using namespace engine;

namespace {

// In its start, clones `Prefab` `Copies` times under its own object.
class SelfCloner : public Component {
  ZURO_COMPONENT(SelfCloner)

 public:
  Ref<SceneObject> Prefab;
  std::int32_t Copies = 1;
  int refused = 0;

  void start() override {
    for (std::int32_t i = 0; i < Copies; ++i)
      if (!Engine::current().instantiate(*Prefab, &transform())) ++refused;
  }
};

ZURO_DEFINE_COMPONENT(SelfCloner)
void SelfCloner::describe(TypeBuilder<SelfCloner>& t) {
  t.field("Prefab", &SelfCloner::Prefab).field("Copies", &SelfCloner::Copies);
}

class CloneLimits : public testing::Test {
 protected:
  void SetUp() override {
    Log::clearCapture();
    Log::startCapture();
  }
  void TearDown() override { Log::stopCapture(); }

  void load(const std::string& text) {
    engine.addScene(SceneReader::fromJson(parseJsonDocument(text, "clones.json"), "clones.json", -1),
                    LoadSceneMode::Single);
  }
  std::vector<std::string> errors() const {
    std::vector<std::string> lines;
    for (const LogLine& line : Log::captured())
      if (line.level == LogLevel::Error) lines.push_back(line.text);
    return lines;
  }

  Engine engine;
};

TEST_F(CloneLimits, AMenuWhoseButtonTemplateIsItsOwnTemplateStopsAtTheLiveLimit) {
  // Each clone clones the template ten times more: once 3.5 GB by frame 20.
  load(R"({ "templates": { "Menu": { "name": "Menu", "components": [
              { "type": "SelfCloner", "Copies": 10, "Prefab": { "template": "Menu" } } ] } },
            "objects": [ { "instance": "Menu" } ] })");
  for (int frame = 1; frame <= 20; ++frame) {
    engine.tick(1.0f / 60);
    EXPECT_LE(engine.liveObjectCount(), Engine::kMaxLiveObjects) << "frame " << frame;
  }
  EXPECT_EQ(engine.time().frameCount, 20u) << "the game goes on";
  EXPECT_EQ(engine.liveObjectCount(), Engine::kMaxLiveObjects);
  const std::vector<std::string> lines = errors();
  ASSERT_FALSE(lines.empty());
  EXPECT_LE(lines.size(), 20u) << "one line per frame tick";
  // The template's reference to itself points at each clone itself, which clones itself in turn.
  for (const std::string& line : lines) EXPECT_EQ(line.rfind("clone of \"Menu(Clone)", 0), 0u) << line;
  EXPECT_TRUE(Log::capturedContains(LogLevel::Error, "more than 10000 objects cloned in one frame tick (the limit"));
  EXPECT_TRUE(Log::capturedContains(LogLevel::Error, "more than 100000 live objects (the limit"));
}

TEST_F(CloneLimits, OneTickClonesAtMostTheTickLimitAndTheNextTickClonesAgain) {
  load(R"({ "templates": { "Bit": { "name": "Bit" },
                           "Pair": { "name": "Pair", "children": [ { "name": "Half" } ] } },
            "objects": [ { "name": "Burst", "components": [
              { "type": "SelfCloner", "Copies": 9999, "Prefab": { "template": "Bit" } },
              { "type": "SelfCloner", "Copies": 1, "Prefab": { "template": "Pair" } },
              { "type": "SelfCloner", "Copies": 3, "Prefab": { "template": "Bit" } } ] } ] })");
  engine.tick(1.0f / 60);
  const auto cloners = engine.activeScene().findByPath("Burst")->getComponents<SelfCloner>();
  EXPECT_EQ(cloners[0]->refused, 0);
  EXPECT_EQ(cloners[1]->refused, 1) << "two objects where one is left";
  EXPECT_EQ(cloners[2]->refused, 2);
  EXPECT_EQ(engine.liveObjectCount(), 1u + 10000u);
  EXPECT_EQ(errors(), (std::vector<std::string>{
                          "clone of \"Pair\" (2 objects) refused: it would make more than 10000 objects cloned in one "
                          "frame tick (the limit; further refusals in this frame tick are not reported)"}));

  engine.tick(1.0f / 60);
  EXPECT_NE(engine.instantiate(*engine.activeScene().findTemplate("Pair")), nullptr);
}

}  // namespace
