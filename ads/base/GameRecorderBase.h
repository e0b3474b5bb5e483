#pragma once
// The screen-recorder provider: an extension point for builds whose platform records gameplay
// video. Nothing calls it yet; every operation does nothing in the base.
#include "engine/core/Component.h"

namespace ads {

class GameRecorderBase : public engine::Component {
  ZURO_COMPONENT(GameRecorderBase)

 public:
  // Abstract: only a platform's own recorder is placed in a scene.
  ~GameRecorderBase() override = 0;

  virtual void StartRecord();
  virtual void PauseRecord();
  virtual void RecordClip();
  virtual void ClipVideo();
  virtual void ResumeRecord();
  virtual void StopRecord();
};

}  // namespace ads
