/*
 * Loads a splash ad and, once the network reports it loaded, asks the ad manager to show it, which
 * leads back to ShowSplashAd. The show lays a container view over the game and draws the ad into
 * it; the dismissal takes that view away. The loaded flag, the view and the serials are
 * class-wide, while the ad object belongs to the instance that loaded it.
 */
#include "ads/gdt/GDTSplash.h"

#include "ads/SdkManager.h"
#include "ads/gdt/GDTConstants.h"
#include "ads/gdt/OnMainThread.h"
#include "engine/describe/Describe.h"
#include "platform/adnetwork/AdNetwork.h"
#include "platform/adnetwork/Host.h"

namespace ads {

bool GDTSplash::isLoaded = false;
std::string GDTSplash::lastError;
std::shared_ptr<adnetwork::ContainerView> GDTSplash::container;
std::uint64_t GDTSplash::lastSerial_ = 0;
std::uint64_t GDTSplash::currentAd_ = 0;

namespace {
constexpr int kFetchDelayMilliseconds = 3000;
}

class GDTSplash::Listener : public adnetwork::SplashListener {
 public:
  explicit Listener(std::uint64_t ad) : ad_(ad) {}
  void onLoaded() override {
    onMainThread("splash loaded", [ad = ad_] {
      if (ad != currentAd_) return;
      // Set before the manager is asked, because ShowSplashAd shows nothing while the flag is
      // false.
      isLoaded = true;
      if (SdkManager* manager = SdkManager::Instance.get())
        manager->ShowAds(EAdsType::Splash, EAdsPos::Splash, true, nullptr);
    });
  }
  void onDismissed() override {
    onMainThread("splash dismissed", [] {
      // The splash's view goes with it, so nothing is left over the game.
      if (!container) return;
      // The view is taken off the screen while the handle still names it; the reset then makes a
      // second dismissal do nothing.
      adnetwork::Host::shared().removeFromContent(container);
      container.reset();
    });
  }
  void onError(const adnetwork::AdError& error) override {
    onMainThread("splash error", [ad = ad_, error] {
      if (ad != currentAd_) return;
      lastError = error.describe();
    });
  }

 private:
  const std::uint64_t ad_;
};

ZURO_DEFINE_COMPONENT(GDTSplash)

void GDTSplash::describe(engine::TypeBuilder<GDTSplash>& t) {
  t.runtimeField("isLoaded", &GDTSplash::loadedFlag)
      .runtimeField("lastError", &GDTSplash::errorText)
      .runtimeField("containerShown", &GDTSplash::containerShown)
      .op("InnerLoad", &GDTSplash::InnerLoad)
      .op("LoadSplash", &GDTSplash::LoadSplash)
      .op("LoadVideoSplash", &GDTSplash::LoadVideoSplash)
      .op("PreloadSplash", &GDTSplash::PreloadSplash)
      .op("IsReady", &GDTSplash::IsReady)
      .op("ShowSplashAd", &GDTSplash::ShowSplashAd);
}

void GDTSplash::resetClassState() {
  isLoaded = false;
  lastError.clear();
  container.reset();
  // No ad has serial 0, so notices of earlier ads stop matching. lastSerial_ is kept on purpose:
  // after ads 1 and 2 the next load gets 3, and a late notice of ad 1 cannot pass for the new one.
  currentAd_ = 0;
}

void GDTSplash::InnerLoad(const std::string& posId) {
  isLoaded = false;
  lastError.clear();
  ad = adnetwork::AdNetwork::shared().createSplashAd(posId);
  // The serial and the listener are in place before the load starts, so that even an immediate
  // notice finds its match.
  currentAd_ = ++lastSerial_;
  ad->setListener(std::make_shared<Listener>(currentAd_));
  ad->setFetchDelay(kFetchDelayMilliseconds);
  ad->loadAsFullScreen();
}

void GDTSplash::LoadSplash(const std::string& splashPosId) { InnerLoad(splashPosId); }

void GDTSplash::LoadVideoSplash(const std::string& splashVideoPosId) { InnerLoad(splashVideoPosId); }

// Works on a separate ad object without a listener, so the current ad, its flag and its serial
// stay as they are.
void GDTSplash::PreloadSplash(const std::string& splashPosId) {
  adnetwork::AdNetwork::shared().createSplashAd(splashPosId)->preload();
}

bool GDTSplash::IsReady() { return isLoaded; }

void GDTSplash::ShowSplashAd(bool isDebug) {
  if (ad && isLoaded) {
    if (isDebug) {
      logTagged("ecpm=" + std::to_string(ad->ecpm()));
      logTagged("ecpm level=" + ad->ecpmLevel());
    }
    adnetwork::Host& host = adnetwork::Host::shared();
    // The view must be part of the screen content before the ad is drawn into it, and it is kept
    // class-wide so that the dismissal can find it.
    container = host.createContainerView();
    host.addToContent(container, false);
    ad->showFullScreenIn(container);
    return;
  }
  if (isDebug) toastAndLog(ad || !isLoaded ? "等待广告加载完成" : "请先加载广告");
}

}  // namespace ads
