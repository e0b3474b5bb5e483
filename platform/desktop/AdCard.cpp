/*
 * Reads the ad network's state afresh for the window and keeps nothing of its own. current()
 * builds the card from the last ad shown, and panelLines() reuses it for its closing line after
 * asking the ad manager's provider about each kind. Close requests and the toast sink go straight
 * to the shared network and host.
 */
#include "platform/desktop/AdCard.h"

#include <cmath>

#include "ads/SdkManager.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/adnetwork/Host.h"
#include "platform/desktop/ToastOverlay.h"

namespace desktop {

std::optional<AdCard::Card> AdCard::current() {
  adnetwork::AdNetwork& network = adnetwork::AdNetwork::shared();
  const std::vector<adnetwork::ShownAd> shown = network.shown();
  if (shown.empty()) return std::nullopt;
  const adnetwork::ShownAd& top = shown.back();
  // Counted on the network's clock, then rounded up and held at 0: an ad shown at 10 s for 5 s has
  // 3.2 s left at 11.8 s and reads 4.
  const double left = top.shownAt + top.seconds - network.now();
  return Card{adnetwork::toString(top.kind), top.posId, static_cast<int>(std::ceil(std::max(0.0, left)))};
}

bool AdCard::onCloseButton(engine::Vector2 p, float width, float height) {
  // Both edges derive from the width, so the corner is square: on a 1000 by 2000 screen it starts
  // at x 820 and y 1820, with y growing upwards.
  return p.x >= width * 0.82f && p.y >= height - width * 0.18f;
}

void AdCard::close() { adnetwork::AdNetwork::shared().closeShown(); }

void AdCard::connectToasts(ToastOverlay& toasts) {
  // The sink holds a reference, so the overlay has to stay alive while it is connected.
  adnetwork::Host::shared().setToastSink([&toasts](const std::string& text) { toasts.show(text); });
}

void AdCard::disconnectToasts() { adnetwork::Host::shared().setToastSink(nullptr); }

std::vector<std::string> AdCard::panelLines() {
  std::vector<std::string> lines;
  ads::SdkManager* manager = ads::SdkManager::Instance.get();
  if (!manager) return {"ads: no ad manager"};
  ads::AdsSDKBase* sdk = manager->adsSdk.get();
  if (!sdk) return {"ads: no ad provider"};
  struct Kind {
    ads::EAdsType kind;
    bool ready;
  };
  const Kind kinds[] = {{ads::EAdsType::Splash, sdk->IsSplashAdReady()},
                        {ads::EAdsType::Interstitial, sdk->IsInterstitialAdReady()},
                        {ads::EAdsType::FullScreen, sdk->IsFullScreenAdReady()},
                        {ads::EAdsType::Rewards, sdk->IsRewardAdReady()}};
  lines.push_back("ads: " + sdk->name() + " (" + std::string(sdk->typeName()) + ")");
  for (const Kind& k : kinds) {
    const std::string& why = manager->whyNoAd(k.kind);
    // The reason is appended only when the manager has one, even for a kind that is ready by now.
    lines.push_back("  " + ads::toString(k.kind) + (k.ready ? " ready" : " not ready") +
                    (why.empty() ? "" : "   last request: " + why));
  }
  if (const std::optional<Card> card = current())
    lines.push_back("  on screen: " + card->title + " " + card->placement + ", " + std::to_string(card->secondsLeft) + " s");
  return lines;
}

}  // namespace desktop
