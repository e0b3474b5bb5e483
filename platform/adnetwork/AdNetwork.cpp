/*
 * Runs the simulated network as a queue of timed jobs. Loads and shows settle their outcome at the
 * call and put the resulting notices in due_, ordered by time and then by posting order.
 * advanceTo() moves the clock, wakes the worker and blocks until the due jobs have run. mutex_
 * guards the network's state and is released while a job runs, so listeners can call load or show
 * again. Where an ad's own mutex is needed as well, mutex_ is taken first; keep that order to
 * avoid a deadlock.
 */
#include "platform/adnetwork/AdNetwork.h"

#include <algorithm>
#include <cmath>

namespace adnetwork {

namespace {

bool isVideo(AdKind kind) { return kind == AdKind::RewardVideo || kind == AdKind::FullScreen; }

// Reward, completion and close: the notices that the lateClose fault holds back.
bool isClosing(Notice notice) {
  return notice == Notice::Reward || notice == Notice::VideoCompleted || notice == Notice::Closed;
}

// The bounds are inclusive: 600 gives A, 599 and 250 give B, 249 gives C.
const char* levelOf(int ecpm) { return ecpm >= 600 ? "A" : ecpm >= 250 ? "B" : "C"; }

}  // namespace

// The thread starts using the other members at once, so worker_ has to stay the last one declared.
AdNetwork::AdNetwork() : worker_([this] { work(); }) {}

AdNetwork::~AdNetwork() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so the worker can't miss it between testing its condition and going to
    // sleep. Jobs still queued are dropped; one already running finishes before join() returns.
    stop_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

AdNetwork& AdNetwork::shared() {
  static AdNetwork network;
  return network;
}

void AdNetwork::restart(const NetworkSettings& settings, double now) {
  std::unique_lock lock(mutex_);
  // Waits out a running job so that it can't post into the fresh state. A listener must not call
  // this: it would wait for its own delivery to end.
  idle_.wait(lock, [&] { return !delivering_; });
  settings_ = settings;
  state_ = settings.seed;
  clock_ = now;
  due_.clear();
  showing_.clear();
  initialised_ = false;
  initialiseCount_ = 0;
  loadsStarted_ = 0;
}

NetworkSettings AdNetwork::settings() const {
  std::lock_guard lock(mutex_);
  return settings_;
}

void AdNetwork::setSettings(const NetworkSettings& settings) {
  std::lock_guard lock(mutex_);
  settings_ = settings;
}

void AdNetwork::initialise(const std::string& appId) {
  std::lock_guard lock(mutex_);
  if (appId.empty()) return;
  initialised_ = true;
  ++initialiseCount_;
}

bool AdNetwork::initialised() const {
  std::lock_guard lock(mutex_);
  return initialised_;
}

int AdNetwork::initialiseCount() const {
  std::lock_guard lock(mutex_);
  return initialiseCount_;
}

// Ads have to be owned by a shared_ptr, because loading and showing call shared_from_this().
std::shared_ptr<RewardVideoAd> AdNetwork::createRewardVideoAd(const std::string& posId) {
  return std::make_shared<RewardVideoAd>(*this, posId);
}

std::shared_ptr<InterstitialAd> AdNetwork::createInterstitialAd(const std::string& posId) {
  return std::make_shared<InterstitialAd>(*this, posId);
}

std::shared_ptr<SplashAd> AdNetwork::createSplashAd(const std::string& posId) {
  return std::make_shared<SplashAd>(*this, posId);
}

// ---------------------------------------------------------------- the clock

void AdNetwork::advanceTo(double now) {
  std::unique_lock lock(mutex_);
  clock_ = std::max(clock_, now);
  if (!somethingDue()) return;
  wake_.notify_one();
  // An empty queue isn't enough: the last job has left due_ while its listener is still running,
  // which delivering_ covers.
  idle_.wait(lock, [&] { return !somethingDue() && !delivering_; });
}

double AdNetwork::now() const {
  std::lock_guard lock(mutex_);
  return clock_;
}

// Counts queued jobs, including the end of a running show: a rewarded video just shown without
// faults has 4, namely Shown, Exposed, VideoStarted and its end.
std::size_t AdNetwork::pendingNotices() const {
  std::lock_guard lock(mutex_);
  return due_.size();
}

int AdNetwork::loadsStarted() const {
  std::lock_guard lock(mutex_);
  return loadsStarted_;
}

bool AdNetwork::somethingDue() const { return !due_.empty() && due_.begin()->first.at <= clock_; }

void AdNetwork::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [&] { return stop_ || somethingDue(); });
    if (stop_) return;
    std::function<void()> job = std::move(due_.begin()->second);
    due_.erase(due_.begin());
    delivering_ = true;
    lock.unlock();
    // Runs unlocked, since the job that ends a show locks mutex_ itself. Work it posts without
    // delay is due at once and runs before the host is released.
    job();
    lock.lock();
    delivering_ = false;
    if (!somethingDue()) idle_.notify_all();
  }
}

double AdNetwork::draw() {
  // SplitMix64: small, fast and the same everywhere.
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // Keeps the top 53 bits, which a double holds exactly, and scales them by 2^-53, so 1.0 is never
  // reached.
  return static_cast<double>(z >> 11) * 0x1.0p-53;
}

void AdNetwork::at(double delay, std::function<void()> work) {
  // Time counts from clock_, which already holds the host's new time during delivery: when
  // advanceTo(10) runs a job due at 9.5, work it posts with delay 0 is due at 10. The rising
  // order_ keeps jobs of equal time in posting order.
  due_.emplace(Due{clock_ + std::max(delay, 0.0), ++order_}, std::move(work));
}

void AdNetwork::post(const std::shared_ptr<Ad>& ad, double delay, Notice notice, AdError error, int value) {
  const Faults& faults = settings_.faults;
  // With lateNotices 1 and lateClose 2, a Shown posted with no delay comes after 1 second and a
  // Closed after 3.
  delay += faults.lateNotices + (isClosing(notice) ? faults.lateClose : 0);
  const int copies = faults.noticesTwice ? 2 : 1;
  for (int i = 0; i < copies; ++i) {
    at(delay, [ad, notice, error, value] {
      if (notice == Notice::Loaded) {
        std::lock_guard lock(ad->mutex_);
        // Copies filled_ rather than setting true, so a late answer to an older load can't mark
        // the ad loaded once a newer load has failed. The lock ends before deliver(), letting the
        // listener query the ad.
        ad->loaded_ = ad->filled_;
      }
      ad->deliver(notice, error, value);
    });
  }
}

// ---------------------------------------------------------------- loads and shows

void AdNetwork::load(const std::shared_ptr<Ad>& ad, AdKind as) {
  std::lock_guard lock(mutex_);
  ++loadsStarted_;
  // Always four draws, whatever the outcome, so later outcomes do not depend on this one's.
  const double latency = settings_.loadLatency + settings_.latencyJitter * draw();
  const bool networkFails = draw() < settings_.networkFailureRate;
  const bool fills = draw() < settings_.fillRate;
  // Gives 50 to 999; a draw of 0.5 gives 50 + 475 = 525, level B.
  const int ecpm = 50 + static_cast<int>(std::floor(draw() * 950));
  {
    std::lock_guard adLock(ad->mutex_);
    ad->loaded_ = false;
    ad->filled_ = initialised_ && !networkFails && fills;
    if (ad->filled_) {
      ad->ecpm_ = ecpm;
      ad->ecpmLevel_ = levelOf(ecpm);
    }
  }
  if (settings_.faults.loadsNeverAnswer) return;
  if (!initialised_) {
    post(ad, 0, Notice::Error, AdError::of(AdErrorKind::NotInitialised));
  } else if (networkFails) {
    post(ad, latency, Notice::Error, AdError::of(AdErrorKind::NetworkFailure));
  } else if (!fills) {
    post(ad, latency, Notice::Error, AdError::of(AdErrorKind::NoFill));
  } else {
    post(ad, latency, Notice::Loaded);
    if (isVideo(as)) post(ad, latency, Notice::VideoCached);
  }
}

void AdNetwork::show(const std::shared_ptr<Ad>& ad, AdKind as) {
  std::lock_guard lock(mutex_);
  // Drawn before the loaded check, so a refused show uses up its draw too.
  const bool rendered = draw() >= settings_.renderFailureRate;  // one draw per show
  if (!ad->isLoaded()) {
    post(ad, 0, Notice::Error, AdError::of(AdErrorKind::NotLoaded));
    return;
  }
  if (!rendered) {
    post(ad, 0, Notice::Error, AdError::of(AdErrorKind::RenderFailure));
    return;
  }
  const double seconds = as == AdKind::Splash         ? settings_.splashSeconds
                         : as == AdKind::Interstitial ? settings_.interstitialSeconds
                                                      : settings_.videoSeconds;
  const std::uint64_t id = ++lastShowId_;
  showing_.push_back({{id, as, ad->posId(), clock_, seconds}, ad});
  post(ad, 0, Notice::Shown);
  post(ad, 0, Notice::Exposed);
  if (isVideo(as)) post(ad, 0, Notice::VideoStarted);
  // A splash of 2.5 seconds ticks at 0, 1 and 2 seconds with 2500, 1500 and 500 milliseconds left.
  if (as == AdKind::Splash)
    for (int second = 0; second < seconds; ++second)
      post(ad, second, Notice::Tick, {}, static_cast<int>(std::lround((seconds - second) * 1000)));
  // Queued with at(), so the faults delay the closing notices but not the moment the ad leaves
  // showing_.
  at(seconds, [this, ad, id, as] {
    std::lock_guard finish(mutex_);
    // Looked up by show id because the same ad may be shown more than once.
    const auto it = std::find_if(showing_.begin(), showing_.end(), [id](const Showing& s) { return s.view.id == id; });
    if (it == showing_.end()) return;  // closed by the player before its end
    showing_.erase(it);
    if (as == AdKind::RewardVideo) post(ad, 0, Notice::Reward);
    if (as != AdKind::Splash) post(ad, 0, Notice::VideoCompleted);
    post(ad, 0, Notice::Closed);
  });
}

std::vector<ShownAd> AdNetwork::shown() const {
  std::lock_guard lock(mutex_);
  std::vector<ShownAd> views;
  for (const Showing& s : showing_) views.push_back(s.view);
  return views;
}

bool AdNetwork::closeShown() {
  std::lock_guard lock(mutex_);
  if (showing_.empty()) return false;
  const std::shared_ptr<Ad> ad = showing_.back().ad;
  // With the entry gone, the job queued for the ad's end finds no match and posts neither a reward
  // nor a second close.
  showing_.pop_back();
  post(ad, 0, Notice::Closed);
  return true;
}

}  // namespace adnetwork
