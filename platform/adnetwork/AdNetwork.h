#pragma once
// A simulated ad network SDK: initialised with an application id, it makes ad objects per
// placement id, answers their loads later with a configured fill rate, latency and error
// kinds, covers the game while an ad is shown, and reports everything as listener notices on
// a worker thread of its own.
//
// Its clock is the host's: the host calls advanceTo(t) once a frame with its own time, and the
// worker delivers, in due order, every notice due by then before advanceTo returns. Outcomes
// are drawn from a seeded generator in the order of the calls that cause them (four draws per
// load, one per show), so a run with the same seed and the same calls gets the same notices at
// the same host times. Notices are never delivered while the host is outside advanceTo.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/adnetwork/Ads.h"
#include "platform/adnetwork/NetworkSettings.h"

namespace adnetwork {

// An ad covering the game now.
struct ShownAd {
  std::uint64_t id = 0;
  AdKind kind = AdKind::RewardVideo;
  std::string posId;
  double shownAt = 0;  // network time
  double seconds = 0;  // it closes by itself this long after shownAt
};

class AdNetwork {
 public:
  AdNetwork();
  ~AdNetwork();
  AdNetwork(const AdNetwork&) = delete;
  AdNetwork& operator=(const AdNetwork&) = delete;

  // The network the application uses.
  static AdNetwork& shared();

  // Starts over with these settings and the clock at `now`: pending notices are dropped, nothing
  // is shown and the network is not initialised. Ad objects made before stay usable.
  void restart(const NetworkSettings& settings, double now);
  NetworkSettings settings() const;
  // Changes how later loads and shows behave; what is pending stays as it was.
  void setSettings(const NetworkSettings& settings);

  void initialise(const std::string& appId);
  bool initialised() const;
  int initialiseCount() const;

  std::shared_ptr<RewardVideoAd> createRewardVideoAd(const std::string& posId);
  std::shared_ptr<InterstitialAd> createInterstitialAd(const std::string& posId);
  std::shared_ptr<SplashAd> createSplashAd(const std::string& posId);

  // Host thread. Moves the clock to `now` (never back) and returns once every notice due by then
  // has been delivered on the worker thread.
  void advanceTo(double now);
  double now() const;
  std::size_t pendingNotices() const;
  int loadsStarted() const;

  // The ads covering the game, the latest last.
  std::vector<ShownAd> shown() const;
  // The player closes the latest shown ad before its end (its close button, a script click):
  // it closes without its reward. False when nothing is shown.
  bool closeShown();

 private:
  friend class Ad;
  struct Due {
    double at;
    std::uint64_t order;
    bool operator<(const Due& other) const { return at != other.at ? at < other.at : order < other.order; }
  };

  void load(const std::shared_ptr<Ad>& ad, AdKind as);
  void show(const std::shared_ptr<Ad>& ad, AdKind as);
  // Locked: schedules a notice `delay` seconds from now, with the faults applied.
  void post(const std::shared_ptr<Ad>& ad, double delay, Notice notice, AdError error = {}, int value = 0);
  // Locked: schedules work on the worker thread, exactly `delay` seconds from now.
  void at(double delay, std::function<void()> work);
  bool somethingDue() const;
  double draw();  // uniform in [0, 1)
  void work();

  mutable std::mutex mutex_;
  std::condition_variable wake_;  // the worker: something is due, or stop
  std::condition_variable idle_;  // the host: nothing due is left
  NetworkSettings settings_;
  std::uint64_t state_ = 0;  // the generator's state
  double clock_ = 0;
  std::uint64_t order_ = 0;
  std::map<Due, std::function<void()>> due_;
  bool delivering_ = false;
  bool stop_ = false;
  bool initialised_ = false;
  int initialiseCount_ = 0;
  int loadsStarted_ = 0;
  std::uint64_t lastShowId_ = 0;
  struct Showing {
    ShownAd view;
    std::shared_ptr<Ad> ad;
  };
  std::vector<Showing> showing_;
  std::thread worker_;
};

}  // namespace adnetwork
