#pragma once
// A named sound asset of a known length. Clips are shared and immutable; scene
// files name them, and the audio output finds the sound to play by the name.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/reflect/TypeDesc.h"

namespace engine {

class AudioClip {
 public:
  static constexpr const char* kAssetKind = "audio clip";

  // Throws std::invalid_argument for a length that is negative or not finite.
  AudioClip(std::string name, float length);

  const std::string& name() const { return name_; }
  float length() const { return length_; }  // seconds

  // Registers a clip and returns it. Defining a name again replaces the entry
  // for later look-ups; holders of the old clip keep it.
  static std::shared_ptr<const AudioClip> define(const std::string& name, float length);
  // The registered clip of that name, or nullptr.
  static std::shared_ptr<const AudioClip> find(std::string_view name);
  // Names of the registered clips, sorted.
  static std::vector<std::string> names();

 private:
  std::string name_;
  float length_;
};

// A clip field: a named asset (engine/reflect/NamedAsset.h).
template <>
struct TypeDescOf<std::shared_ptr<const AudioClip>> {
  static const TypeDesc& get();
};

}  // namespace engine
