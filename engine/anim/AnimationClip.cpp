/*
 * Gives the wrap modes their text names and lists the clip's three fields for the reflection
 * layer.
 */
#include "engine/anim/AnimationClip.h"

#include "engine/describe/Describe.h"

ZURO_ENUM(::engine::AnimationClip::WrapMode, "Once", "Loop")

namespace engine {

void AnimationClip::describe(TypeBuilder<AnimationClip>& t) {
  t.field("name", &AnimationClip::name).field("length", &AnimationClip::length).field("wrapMode", &AnimationClip::wrapMode);
}

}  // namespace engine
