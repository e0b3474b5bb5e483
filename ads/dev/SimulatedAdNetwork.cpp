/*
 * Copies the authored settings into the shared ad network, restarts it at the current unscaled
 * time and moves it forward on each update. One component at a time holds the file-wide driver
 * reference: awake() takes it when it is free, update() works only for its holder and onDestroy()
 * gives it up. Click() and the shown text go straight to the shared network, so they answer on a
 * component that does not drive as well.
 */
#include "ads/dev/SimulatedAdNetwork.h"

#include <cmath>
#include <cstdio>

#include "engine/base/Log.h"
#include "engine/describe/Describe.h"
#include "engine/runtime/Engine.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/adnetwork/Host.h"

namespace ads {

namespace {
engine::Ref<SimulatedAdNetwork> driver;
}

ZURO_DEFINE_COMPONENT(SimulatedAdNetwork)

void SimulatedAdNetwork::describe(engine::TypeBuilder<SimulatedAdNetwork>& t) {
  using Self = SimulatedAdNetwork;
  t.field("seed", &Self::seed)
      .field("fillRate", &Self::fillRate)
      .field("networkFailureRate", &Self::networkFailureRate)
      .field("renderFailureRate", &Self::renderFailureRate)
      .field("loadLatency", &Self::loadLatency)
      .atLeast(0)
      .field("latencyJitter", &Self::latencyJitter)
      .atLeast(0)
      .field("videoSeconds", &Self::videoSeconds)
      .atLeast(0)
      .field("interstitialSeconds", &Self::interstitialSeconds)
      .atLeast(0)
      .field("splashSeconds", &Self::splashSeconds)
      .atLeast(0)
      .field("lateNotices", &Self::lateNotices)
      .header("Faults")
      .atLeast(0)
      .field("noticesTwice", &Self::noticesTwice)
      .field("lateClose", &Self::lateClose)
      .atLeast(0)
      .field("loadsNeverAnswer", &Self::loadsNeverAnswer)
      .runtimeField("shown", &Self::shownText)
      .op("Click", &Self::Click);
}

bool SimulatedAdNetwork::drives() const { return driver.get() == this; }

void SimulatedAdNetwork::awake() {
  // A component that finds the place taken returns before its settings are applied. It does not
  // step in later either, since awake is the only place that claims the role.
  if (driver) return;
  driver = this;
  adnetwork::NetworkSettings settings;
  // The step through 32 bits stops a negative seed from being sign-extended: -1 becomes
  // 4294967295, not 18446744073709551615.
  settings.seed = static_cast<std::uint64_t>(static_cast<std::uint32_t>(seed));
  settings.fillRate = fillRate;
  settings.networkFailureRate = networkFailureRate;
  settings.renderFailureRate = renderFailureRate;
  settings.loadLatency = loadLatency;
  settings.latencyJitter = latencyJitter;
  settings.videoSeconds = videoSeconds;
  settings.interstitialSeconds = interstitialSeconds;
  settings.splashSeconds = splashSeconds;
  // Filled by position: exchanging the two float values would still compile and quietly swap the
  // two delays.
  settings.faults = {lateNotices, noticesTwice, lateClose, loadsNeverAnswer};
  // The start time must come from the same clock that update() passes to advanceTo.
  adnetwork::AdNetwork::shared().restart(settings, engine::Engine::current().time().unscaledTime);
  adnetwork::Host::shared().clear();
}

void SimulatedAdNetwork::update() {
  if (drives()) adnetwork::AdNetwork::shared().advanceTo(engine::Engine::current().time().unscaledTime);
}

void SimulatedAdNetwork::onDestroy() {
  // Only the holder may clear the reference; otherwise the end of an idle duplicate would stop the
  // clock for the real driver.
  if (drives()) driver = nullptr;
}

void SimulatedAdNetwork::Click() {
  if (!adnetwork::AdNetwork::shared().closeShown()) warn("no ad on screen to close");
}

std::string SimulatedAdNetwork::shownText() const {
  adnetwork::AdNetwork& network = adnetwork::AdNetwork::shared();
  const auto shown = network.shown();
  if (shown.empty()) return {};
  const adnetwork::ShownAd& top = shown.back();
  char left[32];
  // An ad shown at 10 for 5 seconds has "2.5" left when the network's clock is at 12.5. Once the
  // clock passes 15 the result is held at 0.0 instead of going negative.
  std::snprintf(left, sizeof left, "%.1f", std::max(0.0, top.shownAt + top.seconds - network.now()));
  return std::string(adnetwork::toString(top.kind)) + " " + top.posId + ", " + left + " s left";
}

}  // namespace ads
