#pragma once
// A legacy animation: named clips of known lengths, one of them the default,
// played one at a time. Playback state only; the drawing layer samples the
// clips. Deactivation stops every clip; with playAutomatically the default clip
// plays whenever the object becomes active.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationState.h"
#include "engine/core/Component.h"

namespace engine {

class Animation : public Component {
  ZURO_COMPONENT(Animation)

 public:
  std::vector<AnimationClip> clips;  // each read once, at the first use after it was added
  std::string clip;                  // the default clip's name
  bool playAutomatically = true;

  // Plays the default clip, or the named one, and stops the others. A clip
  // already playing goes on without rewinding. False, with a warning, when
  // there is no such clip or the component is not active and enabled.
  bool play();
  bool play(const std::string& name);
  void stop();
  bool isPlaying() const;
  bool isPlaying(const std::string& name) const;
  // The name of the clip playing, or "" when none is.
  std::string playingClip() const;
  // Clips started (not those already playing) since the component was made (with its scene, for a scene's).
  std::int32_t playCount() const { return playCount_; }
  // The playback of the named clip, or nullptr.
  AnimationState* state(const std::string& name);

  void onEnable() override;
  void onDisable() override;

 private:
  const std::vector<std::unique_ptr<AnimationState>>& states() const;

  mutable std::vector<std::unique_ptr<AnimationState>> states_;  // one per clip, in order
  std::int32_t playCount_ = 0;
};

}  // namespace engine
