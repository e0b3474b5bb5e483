/*
 * Runs two interstitial slots through one shared load and one shared show routine. Every load, of
 * either kind, draws a fresh serial, which is stored as the current one of its slot and given to
 * the ad's listener. Notices are moved to the main thread and count only while their serial is
 * current in one of the slots. The results go into a single set of class-wide flags, which the
 * show routine and IsReady() read.
 */
#include "ads/gdt/GDTIntersititial.h"

#include "ads/gdt/GDTConstants.h"
#include "ads/gdt/OnMainThread.h"
#include "engine/describe/Describe.h"
#include "platform/adnetwork/AdNetwork.h"

namespace ads {

bool GDTIntersititial::isLoaded = false;
std::string GDTIntersititial::lastError;
bool GDTIntersititial::isComplate = true;
std::string GDTIntersititial::pos;
std::uint64_t GDTIntersititial::lastSerial_ = 0;
std::uint64_t GDTIntersititial::currentVideoAd_ = 0;
std::uint64_t GDTIntersititial::currentNoVideoAd_ = 0;

class GDTIntersititial::Listener : public adnetwork::InterstitialListener {
 public:
  explicit Listener(std::uint64_t ad) : ad_(ad) {}
  void onLoaded() override {
    onMainThread("interstitial loaded", [ad = ad_] {
      if (current(ad)) isLoaded = true;
    });
  }
  void onVideoCompleted() override {
    onMainThread("interstitial completed", [ad = ad_] {
      if (current(ad)) isComplate = true;
    });
  }
  void onError(const adnetwork::AdError& error) override {
    // The error is copied into the task, since the reference is only sure to be valid during this
    // callback.
    onMainThread("interstitial error", [ad = ad_, error] {
      if (!current(ad)) return;
      lastError = error.describe();
    });
  }

 private:
  // A serial counts if it is the latest of either slot. With video at 3 and no-video at 2, notices
  // of both are accepted; loading video again as 4 makes those of 3 stale.
  static bool current(std::uint64_t ad) { return ad == currentVideoAd_ || ad == currentNoVideoAd_; }
  const std::uint64_t ad_;
};

ZURO_DEFINE_COMPONENT(GDTIntersititial)

void GDTIntersititial::describe(engine::TypeBuilder<GDTIntersititial>& t) {
  t.runtimeField("isLoaded", &GDTIntersititial::loadedFlag)
      .runtimeField("lastError", &GDTIntersititial::errorText)
      .runtimeField("isComplate", &GDTIntersititial::completeFlag)
      .runtimeField("pos", &GDTIntersititial::posText)
      .op("LoadVideoAd", &GDTIntersititial::LoadVideoAd)
      .op("ShowVideoAd", &GDTIntersititial::ShowVideoAd)
      .op("LoadNoVideoAd", &GDTIntersititial::LoadNoVideoAd)
      .op("ShowNoVideoAd", &GDTIntersititial::ShowNoVideoAd)
      .op("IsReady", &GDTIntersititial::IsReady);
}

void GDTIntersititial::resetClassState() {
  isLoaded = false;
  lastError.clear();
  isComplate = true;
  pos.clear();
  // Zero means no current ad, as serials start at 1. lastSerial_ is deliberately left alone:
  // restarting it would hand out old numbers again, and a late notice from an earlier ad could
  // pass for a new one.
  currentVideoAd_ = currentNoVideoAd_ = 0;
}

// The serial parameter refers to the slot's own current number, so writing it here retires the
// previous ad of that slot and leaves the other slot untouched. The loaded flag and error text are
// shared, however, so a load of one kind clears them for both.
std::shared_ptr<adnetwork::InterstitialAd> GDTIntersititial::load(const std::string& posId, std::uint64_t& serial) {
  isLoaded = false;
  lastError.clear();
  auto ad = adnetwork::AdNetwork::shared().createInterstitialAd(posId);
  serial = ++lastSerial_;
  // Attached after the slot has its number and before the load begins, so even an immediate notice
  // is matched correctly.
  ad->setListener(std::make_shared<Listener>(serial));
  ad->loadAsInterstitial();
  return ad;
}

void GDTIntersititial::LoadVideoAd(const std::string& posID) { videoAd = load(posID, currentVideoAd_); }

void GDTIntersititial::LoadNoVideoAd(const std::string& intersititialNoVideoPosId) {
  noVideoAd = load(intersititialNoVideoPosId, currentNoVideoAd_);
}

void GDTIntersititial::ShowVideoAd(const std::string& placement, bool isDebug) {
  pos = placement;
  show(videoAd, isDebug);
}

// Takes no placement, so pos keeps the value of the last ShowVideoAd call.
void GDTIntersititial::ShowNoVideoAd(bool isDebug) { show(noVideoAd, isDebug); }

void GDTIntersititial::show(const std::shared_ptr<adnetwork::InterstitialAd>& ad, bool isDebug) {
  // The object is tested as well as the flag, because the flag is class-wide and may have been set
  // by another slot or instance.
  if (ad && isLoaded) {
    // The debug switch covers only these price lines; the toast at the end appears whether it is
    // on or off.
    if (isDebug) {
      logTagged("ecpm=" + std::to_string(ad->ecpm()));
      logTagged("ecpm level=" + ad->ecpmLevel());
    }
    ad->showAsInterstitial();
    return;
  }
  toastAndLog(isLoaded ? "未加载" : "等待广告加载完成");
}

bool GDTIntersititial::IsReady() { return isLoaded; }

}  // namespace ads
