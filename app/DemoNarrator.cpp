/*
 * Turns the engine's state into lines of text by comparing it, after each tick, with what was seen
 * the tick before. afterTick takes the time first, since each line is stamped with it, and then
 * looks at scenes, log, ads and the game in turn. The remembered flags make a lasting state
 * produce one line when it changes, and the counters gathered on the way feed the summary that
 * finish prints.
 */
#include "app/DemoNarrator.h"

#include <cstdio>
#include <optional>
#include <utility>

#include "engine/base/Log.h"
#include "engine/storage/Settings.h"
#include "games/dodge/CharacterControl_Dodge.h"
#include "games/shell/GameShell.h"
#include "games/shell/RoundScore.h"
#include "platform/adnetwork/AdNetwork.h"
#include "games/shell/StoredBest.h"

using Velk::ZURO_KIT::GameShell;

namespace {

// The ad manager's record of a request that showed nothing: "SDK no ad <kind> at <pos>: <reason>".
constexpr std::string_view kNoAd = "SDK no ad ";

std::string adKindName(adnetwork::AdKind kind) {
  switch (kind) {
    case adnetwork::AdKind::RewardVideo: return "rewarded video";
    case adnetwork::AdKind::Interstitial: return "interstitial";
    case adnetwork::AdKind::FullScreen: return "full-screen video";
    case adnetwork::AdKind::Splash: return "splash ad";
  }
  return "ad";
}

}  // namespace

// Console output is switched off so that log lines do not mix with the narration, and the capture
// is emptied first so that earlier lines are not told. The destructor undoes this and sends the
// log to standard output.
DemoNarrator::DemoNarrator(std::FILE* out) : out_(out) {
  engine::Log::setConsole(nullptr);
  engine::Log::clearCapture();
  engine::Log::startCapture();
}

DemoNarrator::~DemoNarrator() {
  engine::Log::stopCapture();
  engine::Log::clearCapture();
  engine::Log::setConsole(stdout);
}

void DemoNarrator::say(const std::string& text) {
  std::fprintf(out_, "[%6.2f s] %s\n", time_, text.c_str());
  std::fflush(out_);
}

void DemoNarrator::afterTick(engine::Engine& engine) {
  time_ = engine.time().time;
  followScenes(engine);
  followLog();
  followAds();
  followGame(engine);
}

// A scene is new when its name and index were not in the list of the last tick. One that is
// unloaded and loaded again between two ticks is therefore not announced.
void DemoNarrator::followScenes(engine::Engine& engine) {
  std::vector<std::string> now;
  for (const auto& scene : engine.scenes()) {
    const std::string key = scene->name() + ":" + std::to_string(scene->buildIndex());
    now.push_back(key);
    if (std::find(scenes_.begin(), scenes_.end(), key) == scenes_.end())
      say("scene loaded: " + scene->name() + " (build index " + std::to_string(scene->buildIndex()) + ")");
  }
  scenes_ = std::move(now);
}

void DemoNarrator::followGame(engine::Engine& engine) {
  // The reference is empty at first and again once the followed round is gone. Then the state of
  // the round starts afresh and the first shell found is followed; the totals for the summary are
  // kept.
  if (!shell_) {
    running_ = paused_ = over_ = hit_ = false;
    score_ = 0;
    engine.forEachComponent([&](engine::Component& c) {
      if (auto* shell = dynamic_cast<GameShell*>(&c); shell && !shell_) shell_ = shell;
    });
    if (!shell_) return;
    game_ = shell_->sceneObject().scene()->name();
  }
  GameShell& shell = *shell_;
  // Only a score in points is told as it changes; other kinds appear just in the final line.
  const bool points = dynamic_cast<const Velk::ZURO_KIT::RoundScore*>(shell.ScoreFrom.get()) &&
                      shell.ScoreKind == Velk::ZURO_KIT::StoredBest::Kind::Points;
  if (shell.running() && !running_) {
    const engine::BuildList::Entry* entry = engine.buildList().at(shell.sceneObject().scene()->buildIndex());
    // Without a build list entry this is an empty iterator, which must not be compared; the test
    // of entry below comes first for that reason.
    const auto rule = entry ? entry->menu.find("rule") : std::map<std::string, std::string>::const_iterator{};
    say("game started: " + game_ + (entry && rule != entry->menu.end() ? " (" + rule->second + ")" : ""));
    played_.push_back(game_);
  }
  running_ = shell.running();
  if (shell.paused() != paused_) say(shell.paused() ? "paused: the game clock stops" : "resumed");
  paused_ = shell.paused();
  if (points && shell.score() != score_) {
    // Going from 3 to 5 prints "score 5 (+2)"; a drop to 4 prints "(-1)", as the minus sign comes
    // with the number.
    const int gained = shell.score() - score_;
    score_ = shell.score();
    say("score " + std::to_string(score_) + " (" + (gained > 0 ? "+" : "") + std::to_string(gained) + ")");
  }
  engine.forEachComponent([&](engine::Component& c) {
    // hit_ stays set until another shell is followed, so a defeat that lasts many ticks counts as
    // one hit.
    if (auto* player = dynamic_cast<Velk::ZURO_KIT::CharacterControl_Dodge*>(&c); player && player->Defeat && !hit_) {
      hit_ = true;
      ++hits_;
      say("hit: a bull caught the player");
    }
  });
  if (shell.over() && !over_) {
    const std::optional<std::int32_t> best = Velk::ZURO_KIT::StoredBest::read(engine.settings(), game_);
    const std::string final = Velk::ZURO_KIT::StoredBest::format(shell.ScoreKind, shell.score());
    say("game over: final score " + final +
        (best ? ", best " + Velk::ZURO_KIT::StoredBest::format(shell.ScoreKind, *best) : "") +
        (best && *best == shell.score() ? " (a new best)" : ""));
    // Replaces the entry added when the round started, so the summary names the game once, with
    // its score.
    played_.back() = game_ + " (final score " + final + ")";
  }
  over_ = shell.over();
}

void DemoNarrator::followLog() {
  const std::vector<engine::LogLine> lines = engine::Log::captured();
  // Cleared after the copy is taken, so that the next tick does not tell the same lines again.
  engine::Log::clearCapture();
  for (const engine::LogLine& line : lines) {
    if (line.level != engine::LogLevel::Info) {
      ++problems_;
      say(std::string(line.level == engine::LogLevel::Warning ? "warning: " : "error: ") + line.text);
    } else if (line.text.starts_with(kNoAd)) {
      // Requests that showed nothing are counted here and those that showed an ad in followAds,
      // which together give the total.
      ++adRequests_;
      say("ad: " + line.text.substr(kNoAd.size()) + " (nothing shown)");
    }
  }
}

void DemoNarrator::followAds() {
  // The ads that came on screen since the last tick, as the ad network shows them.
  for (const adnetwork::ShownAd& ad : adnetwork::AdNetwork::shared().shown()) {
    // The list can still hold ads already told, so the highest id seen marks the border: with 2
    // remembered and ids 1, 2, 3 listed, only 3 is told. This relies on ids rising along the list.
    if (ad.id <= lastAdShown_) continue;
    lastAdShown_ = ad.id;
    ++adRequests_;
    ++adsShown_;
    say("ad: " + adKindName(ad.kind) + " shown");
  }
}

void DemoNarrator::finish(engine::Engine& engine, int frames) {
  time_ = engine.time().time;
  std::string games;
  for (const std::string& game : played_) games += (games.empty() ? "" : ", ") + game;
  // Only the numbers go through the fixed buffer; the list of games has no length limit and is
  // printed directly.
  char head[96];
  std::snprintf(head, sizeof head, "summary: %d frames, %.1f s of game time; ", frames, engine.time().time);
  std::fprintf(out_, "%s%s; %d hit%s; %d ad request%s, %d ad%s shown; %d warning%s or error%s\n", head,
               games.empty() ? "no game played" : ("played " + games).c_str(), hits_, hits_ == 1 ? "" : "s",
               adRequests_, adRequests_ == 1 ? "" : "s", adsShown_, adsShown_ == 1 ? "" : "s", problems_,
               problems_ == 1 ? "" : "s", problems_ == 1 ? "" : "s");
}
