/*
 * Runs the ad manager, one GDT provider and a simulated network inside a real engine, so that a
 * test can make requests and read back callbacks, analytics and log lines. The constructor resets
 * state that outlives a rig, builds the scene, wires the manager and runs one tick. After that a
 * test advances game time in quarter-second ticks and looks at the captured log or the public
 * members.
 */
#include "GdtRig.h"

#include "engine/core/SceneObject.h"
#include "engine/runtime/Time.h"
#include "platform/adnetwork/Host.h"

namespace ads {

GdtRig::GdtRig(const adnetwork::NetworkSettings& settings, bool debug) : engine(std::make_unique<engine::Engine>()) {
  // The log capture and GDTSDK's class state are static and outlive a rig, so they are reset
  // before any component exists; otherwise an earlier rig's lines would be counted here.
  engine::Log::clearCapture();
  engine::Log::startCapture();
  GDTSDK::resetClassState();
  engine::SceneObject& root = engine::SceneObject::create("Ads");
  engine::SceneObject& gdt = engine::SceneObject::create("GDT", &root.transform());
  sdk = &gdt.addComponent<GDTSDK>();
  gdt.addComponent<GDTRewardVideo>();
  gdt.addComponent<GDTFullScreen>();
  gdt.addComponent<GDTIntersititial>();
  gdt.addComponent<GDTSplash>();
  network = &gdt.addComponent<SimulatedAdNetwork>();
  adnetwork::AdNetwork::shared().restart(settings, 0);
  analytics = &root.addComponent<RecordingAnalytics>();
  manager = &root.addComponent<SdkManager>();
  manager->isDebug = debug;
  manager->adsSdk = sdk;
  manager->gameAnalytics = analytics;
  tick();  // start calls: GDTSDK finds its adapters and copies the manager's isDebug
}

GdtRig::~GdtRig() {
  // The engine is destroyed while capture is still on, so lines logged during its teardown are
  // dropped by the clear below.
  engine.reset();
  engine::Log::stopCapture();
  engine::Log::clearCapture();
}

// The 1e-9 margin keeps a rounding error from costing an extra tick: from time 0, runUntil(1.0)
// makes four ticks. A time already reached makes none.
void GdtRig::runUntil(double seconds) {
  while (engine::Time::timeAsDouble() < seconds - 1e-9) engine->tick(0.25f);
}

void GdtRig::tick(int count) {
  for (int i = 0; i < count; ++i) engine->tick(0.25f);
}

std::vector<std::string> GdtRig::lines(engine::LogLevel level) const {
  std::vector<std::string> found;
  for (const engine::LogLine& line : engine::Log::captured())
    if (line.level == level) found.push_back(line.text);
  return found;
}

int GdtRig::count(const std::string& text) const {
  int n = 0;
  // The comparison adds 0 or 1, so a line that contains the text twice still counts once.
  for (const std::string& line : lines(engine::LogLevel::Info)) n += line.find(text) != std::string::npos;
  return n;
}

ADdata GdtRig::config(const std::string& splash, const std::string& reward, const std::string& fullScreen) {
  ADdata data;
  data.appID = "1110000001";
  data.splashVideoPosId = splash;
  if (!reward.empty()) data.rewardVideoPosId = {reward};
  if (!fullScreen.empty()) data.FullScreenVideoPosId = {fullScreen};
  return data;
}

void GdtRig::request(EAdsType kind, EAdsPos pos, bool isForce) {
  manager->ShowAds(kind, pos, isForce, [this](bool finished) { heard.push_back(finished); });
}

}  // namespace ads
