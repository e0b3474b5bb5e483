#pragma once
// A game that tells the score of its round so far, for the end panel and the stored best
// (GameShell): points, or whole seconds for a game whose score is the time survived.
#include <cstdint>

namespace Velk::ZURO_KIT {

class RoundScore {
 public:
  virtual std::int32_t roundScore() const = 0;

 protected:
  ~RoundScore() = default;
};

}  // namespace Velk::ZURO_KIT
