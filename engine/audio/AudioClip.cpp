/*
 * Keeps one process-wide table of clips by name, which define() fills and find() and names() read.
 * Entries are shared pointers, so a replaced clip lives on as long as someone holds it.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/reflect/LoadContext.h"
#include "engine/reflect/NamedAsset.h"

namespace engine {

namespace {

// Built on first use, so it is ready even for calls made during static initialisation. The
// transparent std::less<> lets find() search by string_view without making a string.
std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>>& registry() {
  static std::map<std::string, std::shared_ptr<const AudioClip>, std::less<>> clips;
  return clips;
}

}  // namespace

AudioClip::AudioClip(std::string name, float length) : name_(std::move(name)), length_(length) {
  // The isfinite test also catches NaN, which length < 0 would let through.
  if (!std::isfinite(length) || length < 0)
    throw std::invalid_argument("audio clip \"" + name_ + "\": length " + std::to_string(length) +
                                " is not a number of seconds at or above 0");
}

std::shared_ptr<const AudioClip> AudioClip::define(const std::string& name, float length) {
  // Built before the table is touched: if the constructor throws, an earlier entry stays.
  auto clip = std::make_shared<const AudioClip>(name, length);
  registry()[name] = clip;
  return clip;
}

std::shared_ptr<const AudioClip> AudioClip::find(std::string_view name) {
  const auto& clips = registry();
  auto it = clips.find(name);
  return it == clips.end() ? nullptr : it->second;
}

std::vector<std::string> AudioClip::names() {
  std::vector<std::string> list;
  for (const auto& [name, unused] : registry()) list.push_back(name);
  return list;
}

const TypeDesc& TypeDescOf<std::shared_ptr<const AudioClip>>::get() { return namedAssetDesc<AudioClip>(); }

}  // namespace engine
