#pragma once
// Why an ad could not be loaded or shown, as the network reports it in an error notice.
#include <string>

namespace adnetwork {

enum class AdErrorKind {
  NoFill,          // the network had no ad for the placement
  NetworkFailure,  // the request did not get through
  RenderFailure,   // the ad could not be drawn when shown
  NotInitialised,  // a load before the network was initialised with an application id
  NotLoaded,       // a show of an ad object that has no loaded ad
};

struct AdError {
  AdErrorKind kind = AdErrorKind::NoFill;
  int code = 0;
  std::string message;

  static AdError of(AdErrorKind kind);
  // "no fill (5004)".
  std::string describe() const;
};

}  // namespace adnetwork
