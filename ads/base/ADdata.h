#pragma once
// Provider configuration: the application id registered with the ad network and the
// placement ids it is to use. Filled from the remote configuration, handed to a provider
// through AdsSDKBase::SetId; also usable as an authored value. Field names are the
// configuration's own (intersititialVideoPosId, FullScreenVideoPosId).
#include <string>
#include <vector>

namespace engine {
template <class T>
class TypeBuilder;
}

namespace ads {

struct ADdata {
  std::string appID;
  std::string splashVideoPosId;
  std::vector<std::string> intersititialVideoPosId;
  std::vector<std::string> FullScreenVideoPosId;  // the first one is used
  std::vector<std::string> rewardVideoPosId;      // the first one is used

  bool operator==(const ADdata&) const = default;
  static void describe(engine::TypeBuilder<ADdata>& t);
};

}  // namespace ads
