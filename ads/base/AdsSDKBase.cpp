/*
 * Supplies the neutral behaviour behind each provider operation: readiness queries say no, and
 * loads, shows and hides do nothing. A provider that overrides only part of the interface thus
 * never appears ready for the kinds it leaves out.
 */
#include "ads/base/AdsSDKBase.h"

#include "ads/base/ADdata.h"
#include "engine/describe/Describe.h"

namespace ads {

ZURO_DEFINE_COMPONENT(AdsSDKBase)

void AdsSDKBase::describe(engine::TypeBuilder<AdsSDKBase>& t) {
  t.field("isDebug", &AdsSDKBase::isDebug).field("isRewarded", &AdsSDKBase::isRewarded);
}

// The destructor is pure virtual in the header but still needs this body, since the destructor of
// each derived provider calls it.
AdsSDKBase::~AdsSDKBase() {}

void AdsSDKBase::Init() {}
bool AdsSDKBase::IsRewardAdReady() { return false; }
bool AdsSDKBase::IsRewardAdLoading() { return false; }
void AdsSDKBase::LoadRewardAd() {}
void AdsSDKBase::ShowRewardAd(const std::string&) {}
// The callback is dropped without being called, so a caller gets no result from the base version.
void AdsSDKBase::ShowRewardAd(const std::string&, const AdsCallBack&) {}
// The flag starts true and nothing in this class clears it; a provider that must tell unearned
// rewards apart has to set it to false itself.
void AdsSDKBase::Rewarded() { isRewarded = true; }
bool AdsSDKBase::IsFullScreenAdReady() { return false; }
void AdsSDKBase::LoadFullScreenAd() {}
void AdsSDKBase::ShowFullScreenAd(const std::string&) {}
void AdsSDKBase::ShowFullScreenAd(const std::string&, const AdsCallBack&) {}
bool AdsSDKBase::IsInterstitialAdReady() { return false; }
void AdsSDKBase::LoadInterstitialAd() {}
void AdsSDKBase::ShowInterstitialAd(const std::string&) {}
void AdsSDKBase::ShowInterstitialAd(const std::string&, const AdsCallBack&) {}
bool AdsSDKBase::IsBannerAdReady() { return false; }
void AdsSDKBase::LoadBannerAd() {}
void AdsSDKBase::ShowBannerAd(const std::string&) {}
void AdsSDKBase::HideBannerAd(const std::string&) {}
void AdsSDKBase::RemoveBannerAd(const std::string&) {}
bool AdsSDKBase::IsSplashAdReady() { return false; }
void AdsSDKBase::LoadSplashAd() {}
void AdsSDKBase::ShowSplashAd(const std::string&) {}
bool AdsSDKBase::IsNativeAdReady() { return false; }
void AdsSDKBase::LoadNativeAd() {}
void AdsSDKBase::ShowNativeAd(const std::string&) {}
void AdsSDKBase::HideNativeAd(const std::string&) {}
void AdsSDKBase::RemoveNativeAd(const std::string&) {}
void AdsSDKBase::SetId(const ADdata&) {}
std::string AdsSDKBase::WhyNotReady(int) { return "not ready"; }

}  // namespace ads
