#pragma once
// How the simulated network behaves: how often it fills, how long it takes, how its ads
// play, and the faults it can be told to make. Times are seconds of the network's clock,
// which the host advances (AdNetwork::advanceTo), so that a seeded run repeats exactly.
#include <cstdint>

namespace adnetwork {

// Faults a real network is known for, to test against and to show a player.
struct Faults {
  double lateNotices = 0;   // every notice arrives this many seconds later
  bool noticesTwice = false; // every notice arrives twice
  double lateClose = 0;     // reward, completion and close notices arrive this much later still,
                            // long enough for the game to have moved on
  bool loadsNeverAnswer = false;  // a load gets neither a loaded nor an error notice
};

struct NetworkSettings {
  std::uint64_t seed = 1;
  double fillRate = 1;            // share of answered loads that get an ad
  double networkFailureRate = 0;  // share of loads that fail on the network (drawn before the fill)
  double renderFailureRate = 0;   // share of shows that fail to draw
  double loadLatency = 0.5;       // from a load to its answer
  double latencyJitter = 0;       // plus up to this much, drawn per load
  double videoSeconds = 5;        // a rewarded or full-screen video plays this long
  double interstitialSeconds = 3; // an interstitial stays this long
  double splashSeconds = 3;       // a splash stays this long
  Faults faults;
};

}  // namespace adnetwork
