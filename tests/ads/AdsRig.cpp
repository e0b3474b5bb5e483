/*
 * Builds the scene that the ad tests run in, advances its game time and sorts the captured log
 * into ordinary lines and "why no ad" records. The engine has to exist before any scene object is
 * created, so the constructor makes it first and then wires the manager to the first provider and
 * the analytics recorder. Both log filters test the same prefix, so every captured line belongs to
 * exactly one of the two groups.
 */
#include "AdsRig.h"

#include "engine/core/SceneObject.h"
#include "engine/runtime/Time.h"

namespace ads {

namespace {
// The position here becomes the index in the providers list, so reordering the names would give a
// channel another network's provider.
const char* const networkNames[] = {"GDT", "MetaApp", "TopOn", "Yomob", "ByteDance", "Vivo", "Oppo", "HuaWei", "XiaoMi"};
}

AdsRig::AdsRig() : engine(std::make_unique<engine::Engine>()) {
  root = &engine::SceneObject::create("Ads");
  for (const char* network : networkNames) {
    engine::SceneObject& child = engine::SceneObject::create(network, &root->transform());
    providers.push_back(&child.addComponent<SimulatedAdsSDK>());
  }
  analytics = &root->addComponent<RecordingAnalytics>();
  manager = &root->addComponent<SdkManager>();
  manager->isDebug = true;
  manager->adsSdk = providers[0];
  manager->gameAnalytics = analytics;
}

void AdsRig::tick(int count, float step) {
  for (int i = 0; i < count; ++i) engine->tick(step);
}

void AdsRig::runUntil(double seconds) {
  while (engine::Time::timeAsDouble() < seconds) engine->tick(0.5f);
}

// Leaving the records out lets a test compare the whole list of a level even though the manager
// runs with debug on.
std::vector<std::string> AdsRig::lines(engine::LogLevel level) const {
  std::vector<std::string> found;
  for (const engine::LogLine& line : log.lines())
    if (line.level == level && !line.text.starts_with(kWhyNoAd)) found.push_back(line.text);
  return found;
}

std::vector<std::string> AdsRig::whyNoAdLines() const {
  std::vector<std::string> found;
  for (const engine::LogLine& line : log.lines())
    if (line.text.starts_with(kWhyNoAd)) found.push_back(line.text);
  return found;
}

void AdsRig::clearRecords() {
  log.clear();
  analytics->clearEvents();
  for (SimulatedAdsSDK* p : providers) p->clearCalls();
}

}  // namespace ads
