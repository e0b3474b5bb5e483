/*
 * Loads one full-screen video at a time and shows it once its loaded notice has arrived. Each load
 * makes a new ad object and gives its listener the next serial number. The listener's notices are
 * passed to the main thread, where they change the class-wide flags only if their serial is still
 * the current one. IsReady() and the show method then read those flags.
 */
#include "ads/gdt/GDTFullScreen.h"

#include "ads/gdt/GDTConstants.h"
#include "ads/gdt/OnMainThread.h"
#include "engine/describe/Describe.h"
#include "platform/adnetwork/AdNetwork.h"

namespace ads {

bool GDTFullScreen::isLoaded = false;
std::string GDTFullScreen::lastError;
bool GDTFullScreen::isComplate = true;
std::string GDTFullScreen::pos;
std::uint64_t GDTFullScreen::currentAd_ = 0;

class GDTFullScreen::Listener : public adnetwork::InterstitialListener {
 public:
  explicit Listener(std::uint64_t ad) : ad_(ad) {}
  void onLoaded() override {
    // The serial is captured by value instead of the listener itself, so the task stays valid even
    // if the listener is gone when it runs.
    onMainThread("full-screen video loaded", [ad = ad_] {
      if (ad == currentAd_) isLoaded = true;
    });
  }
  void onVideoCompleted() override {
    onMainThread("full-screen video completed", [ad = ad_] {
      if (ad == currentAd_) isComplate = true;
    });
  }
  void onError(const adnetwork::AdError& error) override {
    onMainThread("full-screen video error", [ad = ad_, error] {
      // Checked when the task runs, not when it is queued, because a newer load may have begun in
      // between.
      if (ad != currentAd_) return;
      lastError = error.describe();
    });
  }

 private:
  const std::uint64_t ad_;
};

ZURO_DEFINE_COMPONENT(GDTFullScreen)

void GDTFullScreen::describe(engine::TypeBuilder<GDTFullScreen>& t) {
  t.runtimeField("isLoaded", &GDTFullScreen::loadedFlag)
      .runtimeField("lastError", &GDTFullScreen::errorText)
      .runtimeField("isComplate", &GDTFullScreen::completeFlag)
      .runtimeField("pos", &GDTFullScreen::posText)
      .op("LoadFullScreenVideoAd", &GDTFullScreen::LoadFullScreenVideoAd)
      .op("IsReady", &GDTFullScreen::IsReady)
      .op("ShowFullScreenVideoAd", &GDTFullScreen::ShowFullScreenVideoAd);
}

void GDTFullScreen::resetClassState() {
  isLoaded = false;
  lastError.clear();
  isComplate = true;
  pos.clear();
  // Raised, not zeroed: after serial 2 it becomes 3, which no listener holds, so notices still on
  // their way are dropped. The next load takes 4, and no number is used twice.
  ++currentAd_;
}

void GDTFullScreen::LoadFullScreenVideoAd(const std::string& adID) {
  isLoaded = false;
  lastError.clear();
  fullScreenVideoAd = adnetwork::AdNetwork::shared().createInterstitialAd(adID);
  // The serial and listener must be in place before the load starts, or an early notice could be
  // missed or taken for an outdated one.
  fullScreenVideoAd->setListener(std::make_shared<Listener>(++currentAd_));
  fullScreenVideoAd->setVideoMuted(false);
  fullScreenVideoAd->loadAsFullScreen();
}

bool GDTFullScreen::IsReady() { return isLoaded; }

void GDTFullScreen::ShowFullScreenVideoAd(const std::string& placement, bool isDebug) {
  pos = placement;
  // The flag belongs to the class but the ad object to this instance, so another instance's load
  // can set the flag while this one has no object to show.
  if (fullScreenVideoAd && isLoaded) {
    fullScreenVideoAd->showAsFullScreen();
    return;
  }
  if (isDebug) toastAndLog(isLoaded ? "等待广告加载完成" : "广告未加载");
}

}  // namespace ads
