/*
 * Gives each load a new serial and uses it to tell which ad a network notice belongs to. A load
 * replaces the ad object and its listener; a show then marks that ad as open, and its close
 * reports the outcome to the ad manager. The loaded flag, the error text and the two class-wide
 * serials are shared by all instances, while the ad object and its own serial belong to one.
 */
#include "ads/gdt/GDTRewardVideo.h"

#include "ads/SdkManager.h"
#include "ads/gdt/GDTConstants.h"
#include "ads/gdt/OnMainThread.h"
#include "engine/describe/Describe.h"
#include "platform/adnetwork/AdNetwork.h"

namespace ads {

bool GDTRewardVideo::isLoaded = false;
std::string GDTRewardVideo::lastError;
bool GDTRewardVideo::isComplate = false;
std::string GDTRewardVideo::pos;
// Loads increment before use, so serials start at 1 and 0 matches no ad.
std::uint64_t GDTRewardVideo::currentAd_ = 0;
std::uint64_t GDTRewardVideo::openShow_ = 0;

// One per load; it knows the serial of its ad object and keeps no other state.
class GDTRewardVideo::Listener : public adnetwork::RewardVideoListener {
 public:
  explicit Listener(std::uint64_t ad) : ad_(ad) {}

  void onLoaded() override {
    onMainThread("rewarded video loaded", [ad = ad_] {
      if (ad == currentAd_) isLoaded = true;
    });
  }
  void onReward(const std::map<std::string, std::string>&) override { completed("rewarded video reward"); }
  void onVideoCompleted() override { completed("rewarded video completed"); }
  void onClosed() override {
    onMainThread("rewarded video closed", [ad = ad_] {
      // A close of an ad that is not on screen (a repeated or stale notice) is no close.
      if (ad != openShow_) return;
      // Cleared before the manager is told, so a repeated close is dropped and a show begun from
      // the callback keeps its own serial.
      openShow_ = 0;
      if (SdkManager* manager = SdkManager::Instance.get())
        manager->OnAdsCloseCallBack(isComplate, pos, EAdsType::Rewards);
    });
  }
  void onError(const adnetwork::AdError& error) override {
    onMainThread("rewarded video error", [ad = ad_, error] {
      if (ad != currentAd_) return;
      lastError = error.describe();
    });
  }

 private:
  void completed(const char* notice) {
    onMainThread(notice, [ad = ad_] {
      // Compared with the open show, so a reward handled after the close no longer counts.
      if (ad == openShow_) isComplate = true;
    });
  }
  const std::uint64_t ad_;
};

ZURO_DEFINE_COMPONENT(GDTRewardVideo)

void GDTRewardVideo::describe(engine::TypeBuilder<GDTRewardVideo>& t) {
  t.field("volumeOn", &GDTRewardVideo::volumeOn)
      .runtimeField("isLoaded", &GDTRewardVideo::loadedFlag)
      .runtimeField("lastError", &GDTRewardVideo::errorText)
      .runtimeField("isComplate", &GDTRewardVideo::completeFlag)
      .runtimeField("pos", &GDTRewardVideo::posText)
      .op("LoadRewardVideoAd", &GDTRewardVideo::LoadRewardVideoAd)
      .op("IsReady", &GDTRewardVideo::IsReady)
      .op("ShowRewardVideoAd", &GDTRewardVideo::ShowRewardVideoAd);
}

void GDTRewardVideo::resetClassState() {
  isLoaded = false;
  lastError.clear();
  isComplate = false;
  pos.clear();
  openShow_ = 0;
  // Moving on instead of going back to 0 leaves listeners of earlier ads without a match: after ad
  // 4 this becomes 5, and the next load makes 6.
  ++currentAd_;
}

void GDTRewardVideo::LoadRewardVideoAd(const std::string& posId) {
  isLoaded = false;
  lastError.clear();
  rewardVideoAd = adnetwork::AdNetwork::shared().createRewardVideoAd(posId);
  // If ad 1 is still on screen, a new load makes this 2: errors of ad 1 are then ignored, but its
  // close still matches openShow_.
  adSerial_ = ++currentAd_;
  rewardVideoAd->setListener(std::make_shared<Listener>(adSerial_));
  rewardVideoAd->setVideoMuted(!volumeOn);
  rewardVideoAd->load();
}

bool GDTRewardVideo::IsReady() { return isLoaded; }

void GDTRewardVideo::ShowRewardVideoAd(const std::string& placement, const std::string& adId, bool isDebug) {
  pos = placement;
  if (rewardVideoAd && isLoaded) {
    if (isDebug) {
      logTagged("ecpm=" + std::to_string(rewardVideoAd->ecpm()));
      logTagged("ecpm level=" + rewardVideoAd->ecpmLevel());
    }
    // Each show starts unfinished: only its own reward or completion finishes it.
    isComplate = false;
    // Set before show() so that notices raised during the call already match.
    openShow_ = adSerial_;
    rewardVideoAd->show();
    return;
  }
  if (!rewardVideoAd && isLoaded) LoadRewardVideoAd(adId);
  toastAndLog("等待广告加载完成");
}

}  // namespace ads
