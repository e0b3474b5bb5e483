/*
 * Starts and stops named clips and reports which one is playing. Each operation goes through
 * states(), which builds one AnimationState per entry of clips on demand; a state works out its
 * time from the game clock, so nothing here runs per tick. Enabling may start the default clip,
 * and disabling stops them all.
 */
#include "engine/anim/Animation.h"

#include "engine/base/Log.h"
#include "engine/describe/Describe.h"

namespace engine {

ZURO_DEFINE_COMPONENT(Animation)

void Animation::describe(TypeBuilder<Animation>& t) {
  t.field("clips", &Animation::clips)
      .field("clip", &Animation::clip)
      .field("playAutomatically", &Animation::playAutomatically)
      .runtimeField("isPlaying", static_cast<bool (Animation::*)() const>(&Animation::isPlaying))
      .runtimeField("playingClip", &Animation::playingClip)
      .runtimeField("playCount", &Animation::playCount)
      .op("Play", static_cast<bool (Animation::*)()>(&Animation::play))
      .op("Stop", &Animation::stop);
}

// Growth is found by count alone: with 2 states and 3 clips, only index 2 is built. Const, with
// states_ mutable, so that the queries can build states too.
const std::vector<std::unique_ptr<AnimationState>>& Animation::states() const {
  // Clips added since the last use get their states; existing ones are read once.
  for (std::size_t i = states_.size(); i < clips.size(); ++i) states_.push_back(std::make_unique<AnimationState>(clips[i]));
  return states_;
}

// With duplicate names the first clip wins.
AnimationState* Animation::state(const std::string& name) {
  for (const auto& s : states())
    if (s->name() == name) return s.get();
  return nullptr;
}

bool Animation::play() {
  if (clip.empty()) {
    Log::warning("animation on \"" + sceneObject().path() + "\" has no default clip to play");
    return false;
  }
  return play(clip);
}

bool Animation::play(const std::string& name) {
  AnimationState* chosen = state(name);
  if (!chosen) {
    Log::warning("animation on \"" + sceneObject().path() + "\" has no clip named \"" + name + "\"");
    return false;
  }
  if (!isActiveAndEnabled()) {
    Log::warning("cannot play clip \"" + name + "\" of the animation on \"" + sceneObject().path() +
                 "\": it is not active and enabled");
    return false;
  }
  // The chosen state is skipped because stop() rewinds, and a clip already playing must keep its
  // time.
  for (const auto& s : states())
    if (s.get() != chosen) s->stop();
  // Tested before play() changes the answer. A Once clip past its end reads as not playing, so
  // starting it again counts.
  if (!chosen->isPlaying()) ++playCount_;
  chosen->play();
  return true;
}

void Animation::stop() {
  for (const auto& s : states()) s->stop();
}

bool Animation::isPlaying() const {
  for (const auto& s : states())
    if (s->isPlaying()) return true;
  return false;
}

bool Animation::isPlaying(const std::string& name) const {
  for (const auto& s : states())
    if (s->name() == name) return s->isPlaying();
  return false;
}

std::string Animation::playingClip() const {
  for (const auto& s : states())
    if (s->isPlaying()) return s->name();
  return "";
}

// An empty default name is checked here so that activation does not log play()'s warning.
void Animation::onEnable() {
  if (playAutomatically && !clip.empty()) play();
}

void Animation::onDisable() { stop(); }

}  // namespace engine
