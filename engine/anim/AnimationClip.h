#pragma once
// One clip of a legacy animation as authored: its name, its length in seconds
// and what happens at its end (Once: it stops and rewinds; Loop: it starts over).
#include <string>

namespace engine {

template <class T>
class TypeBuilder;

struct AnimationClip {
  enum class WrapMode { Once, Loop };

  std::string name;
  float length = 1;
  WrapMode wrapMode = WrapMode::Once;

  static void describe(TypeBuilder<AnimationClip>& t);
};

}  // namespace engine
