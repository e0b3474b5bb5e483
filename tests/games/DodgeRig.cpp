/*
 * Builds an engine with the Dodge scene loaded and, unless told otherwise, an ad manager wired to
 * test providers, then drives it tick by tick. play() installs an input source shifted to the
 * current frame; run(), runUntil() and idleUntil() advance the engine, which polls that source for
 * touches and calls the input-step hook for script commands. The lookups at the end search the
 * loaded scenes afresh, so they still work after a restart.
 */
#include "DodgeRig.h"

#include <stdexcept>
#include <string>

#include "ads/SdkManager.h"
#include "engine/audio/AudioClip.h"
#include "engine/base/Log.h"
#include "engine/runtime/Time.h"
#include "engine/debug/ScriptCommands.h"
#include "games/dodge/CharacterControl_Dodge.h"
#include "games/dodge/GameSettings_Dodge.h"
#include "kit/spawn/Zuro_Spawn.h"

namespace Velk::ZURO_KIT {

// A script whose frame 1 is the tick after it was handed over.
class DodgeRig::RelativeInput : public engine::InputSource {
 public:
  RelativeInput(engine::InputScript script, int offset) : scripted(std::move(script)), offset(offset) {}
  // Frame numbers shift by the count at play(): for a script handed over at frame 100, engine
  // frame 101 polls script frame 1.
  void poll(int frame, engine::InputState& state) override { scripted.poll(frame - offset, state); }

  engine::ScriptedInput scripted;
  int offset;
};

DodgeRig::DodgeRig(Ads ads) {
  engine.setSettings(settings_.make());
  // The application's synthesised sounds that the scene names (the window defines them at start).
  for (const char* sound : {"Coin", "Hit", "Lose", "Music", "Win"}) engine::AudioClip::define(sound, 0.5f);
  engine.buildList().add("Dodge", kScene);
  engine.loadSceneFileNow(kScene, 0);
  // The hook captures this, so the rig must stay at its address. Until the first play() there is
  // no script and the step does nothing.
  engine.onInputStep = [this](std::uint64_t frame) {
    if (input_)
      engine::runScriptCommands(engine, input_->scripted.script(), static_cast<int>(frame) - input_->offset);
  };
  if (ads == Ads::None) return;
  engine::SceneObject& root = engine::SceneObject::create("Ads");
  engine::SceneObject& network = engine::SceneObject::create("GDT", &root.transform());
  adsProvider = &network.addComponent<ads::SimulatedAdsSDK>();
  analytics = &root.addComponent<ads::RecordingAnalytics>();
  auto& manager = root.addComponent<ads::SdkManager>();
  manager.adsSdk = adsProvider;
  manager.gameAnalytics = analytics;
}

DodgeRig::~DodgeRig() = default;  // here, where RelativeInput is complete

void DodgeRig::play(std::string_view script) {
  // The old source is detached first, because the assignment below destroys it while the engine
  // would still point to it.
  engine.setInputSource(nullptr);
  input_ = std::make_unique<RelativeInput>(engine::InputScript::parse(script, "dodge test"),
                                           static_cast<int>(engine::Time::frameCount()));
  engine.setInputSource(input_.get());
}

void DodgeRig::run(int frames) {
  for (int i = 0; i < frames; ++i) engine.tick(kStep);
}

int DodgeRig::runUntil(const std::function<bool()>& done, int limit) {
  for (int ticks = 1; ticks <= limit; ++ticks) {
    // The tick comes before the question: a condition that already holds still costs one tick, and
    // a limit of 0 gives -1.
    engine.tick(kStep);
    if (done()) return ticks;
  }
  return -1;
}

// Needs a running game clock: during a pause the time stands still and the loop would not end.
void DodgeRig::idleUntil(double seconds) {
  while (engine::Time::timeAsDouble() < seconds) engine.tick(0.25f);
}

double DodgeRig::now() const { return engine::Time::timeAsDouble(); }

engine::SceneObject& DodgeRig::find(std::string_view path) const {
  for (const auto& scene : engine.scenes())
    if (engine::SceneObject* o = scene->findByPath(path)) return *o;
  throw std::runtime_error("no object at " + std::string(path));
}

GameSettings_Dodge& DodgeRig::game() const { return *find("Game").getComponent<GameSettings_Dodge>(); }
CharacterControl_Dodge& DodgeRig::character() const {
  return *find("Player").getComponent<CharacterControl_Dodge>();
}
Zuro_Spawn& DodgeRig::spawner() const { return *find("BullSpawner").getComponent<Zuro_Spawn>(); }

}  // namespace Velk::ZURO_KIT
