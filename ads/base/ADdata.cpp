/*
 * Registers the five configuration fields with the engine under their member names, unusual
 * spelling included, because authored data refers to them by these strings.
 */
#include "ads/base/ADdata.h"

#include "engine/describe/Describe.h"

namespace ads {

void ADdata::describe(engine::TypeBuilder<ADdata>& t) {
  t.field("appID", &ADdata::appID)
      .field("splashVideoPosId", &ADdata::splashVideoPosId)
      .field("intersititialVideoPosId", &ADdata::intersititialVideoPosId)
      .field("FullScreenVideoPosId", &ADdata::FullScreenVideoPosId)
      .field("rewardVideoPosId", &ADdata::rewardVideoPosId);
}

}  // namespace ads
