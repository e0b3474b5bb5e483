/*
 * Mirrors the engine's audio sources onto mixer channels. Each frame update() gathers the sources,
 * gives every sounding one a voice, and compares the voice's remembered clip, time and pause state
 * with the source to decide whether to start, pause or resume. start() gets its sound from
 * chunkFor(), which synthesises a clip once and caches it by name. Since the mixer reuses channels
 * that have finished, a voice's channel number counts only while stillOurs() agrees.
 */
#include "platform/desktop/AudioOutput.h"

#include <SDL2/SDL.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "engine/runtime/Engine.h"
#include "engine/base/Log.h"
#include "engine/storage/Settings.h"
#include "games/shell/PlayerSettings.h"
#include "platform/desktop/SoundBank.h"

namespace desktop {

namespace {
constexpr int kRate = 44100;
// With every channel busy Mix_PlayChannel returns -1, and update() tries that voice again on the
// next frame while its source plays.
constexpr int kMixChannels = 64;
constexpr float kRestartTolerance = 0.01f;  // seconds a source's time may step back before it counts as restarted

// While the device opens, standard error goes nowhere: ALSA's library prints a page of its own
// complaints there when the machine has no sound card, and the info line already says so once.
class QuietStandardError {
 public:
  // Keeps a duplicate of the real standard error, which the destructor puts back.
  QuietStandardError() : saved_(dup(STDERR_FILENO)) {
    const int nowhere = open("/dev/null", O_WRONLY);
    if (nowhere >= 0) dup2(nowhere, STDERR_FILENO), close(nowhere);
  }
  ~QuietStandardError() {
    if (saved_ >= 0) dup2(saved_, STDERR_FILENO), close(saved_);
  }
  // A copy would restore and close the same saved descriptor a second time.
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_;
};

}  // namespace

AudioOutput::AudioOutput() {
  QuietStandardError quiet;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    engine::Log::info(std::string("no audio device (") + SDL_GetError() + "): running silent");
    return;
  }
  if (Mix_OpenAudio(kRate, AUDIO_S16SYS, 2, 1024) != 0) {
    engine::Log::info(std::string("no audio device (") + Mix_GetError() + "): running silent");
    // Undoes the step that succeeded; open_ stays false, which makes update() and the destructor
    // do nothing.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  // The device may open with other values than those asked for, so chunkFor() synthesises and
  // converts to what is read back here.
  Mix_QuerySpec(&rate_, &format_, &channels_);
  Mix_AllocateChannels(kMixChannels);
  open_ = true;
}

AudioOutput::~AudioOutput() {
  if (!open_) return;
  // Playback stops before the chunks are freed, because the mixer reads from them while a channel
  // plays. The chunks go before the mixer closes, and their sample bytes stay with each Sound.
  Mix_HaltChannel(-1);
  for (auto& [name, sound] : sounds_)
    if (sound->chunk) Mix_FreeChunk(sound->chunk);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* AudioOutput::chunkFor(const engine::AudioClip& clip) {
  auto found = sounds_.find(clip.name());
  // This may be a null chunk: failures are cached too, so a clip that cannot be made is neither
  // synthesised nor logged again every frame.
  if (found != sounds_.end()) return found->second->chunk;
  auto sound = std::make_unique<Sound>();
  const std::vector<float> samples = SoundBank::synthesize(clip.name(), rate_);
  if (samples.empty()) {
    if (reported_.insert(clip.name()).second)
      engine::Log::error("no sound for the audio clip \"" + clip.name() + "\": the sound bank does not make it");
  } else {
    // From mono floats to what the device plays.
    SDL_AudioCVT convert;
    if (SDL_BuildAudioCVT(&convert, AUDIO_F32SYS, 1, rate_, format_, static_cast<Uint8>(channels_), rate_) >= 0) {
      convert.len = static_cast<int>(samples.size() * sizeof(float));
      // SDL converts in place and a step on the way can need more room than the input, hence the
      // multiple. One second at 44100 Hz is 176400 bytes of mono floats, and 176400 again as
      // 16-bit stereo.
      sound->bytes.resize(static_cast<std::size_t>(convert.len) * std::max(convert.len_mult, 1));
      std::memcpy(sound->bytes.data(), samples.data(), static_cast<std::size_t>(convert.len));
      convert.buf = sound->bytes.data();
      if (convert.needed) SDL_ConvertAudio(&convert);
      sound->bytes.resize(static_cast<std::size_t>(convert.len_cvt));
      // The chunk points into the bytes without copying them, so they must not be resized after
      // this. Moving the unique_ptr into the map leaves them where they are.
      sound->chunk = Mix_QuickLoad_RAW(sound->bytes.data(), static_cast<Uint32>(sound->bytes.size()));
    }
    if (!sound->chunk) engine::Log::error("cannot prepare the sound \"" + clip.name() + "\": " + SDL_GetError());
  }
  Mix_Chunk* chunk = sound->chunk;
  sounds_[clip.name()] = std::move(sound);
  return chunk;
}

bool AudioOutput::stillOurs(const Voice& voice) const {
  // A channel that finished on its own may since play someone else's sound.
  return voice.channel >= 0 && Mix_Playing(voice.channel) && Mix_GetChunk(voice.channel) == voice.chunk;
}

void AudioOutput::halt(Voice& voice) {
  // Without the check this could cut off another voice that has been given the channel since.
  if (stillOurs(voice)) Mix_HaltChannel(voice.channel);
  voice.channel = -1;
}

void AudioOutput::start(Voice& voice, engine::AudioSource& source) {
  halt(voice);
  voice.clip = source.clip.get();
  voice.chunk = voice.clip ? chunkFor(*voice.clip) : nullptr;
  voice.paused = false;
  // The mixer takes -1 as looping without end and 0 as playing once.
  if (voice.chunk) voice.channel = Mix_PlayChannel(-1, voice.chunk, source.loop ? -1 : 0);
}

void AudioOutput::update() {
  if (!open_) return;
  // The player's switches: looping sources are the music, the others the sounds.
  const engine::Settings& stored = engine::Engine::current().settings();
  const bool music = Velk::ZURO_KIT::PlayerSettings::isOn(stored, Velk::ZURO_KIT::PlayerSettings::kMusic);
  const bool sound = Velk::ZURO_KIT::PlayerSettings::isOn(stored, Velk::ZURO_KIT::PlayerSettings::kSound);
  std::vector<engine::AudioSource*> sources;
  engine::Engine::current().forEachComponent([&](engine::Component& c) {
    if (auto* s = dynamic_cast<engine::AudioSource*>(&c)) sources.push_back(s);
  });
  for (engine::AudioSource* source : sources) {
    auto voice = std::find_if(voices_.begin(), voices_.end(), [&](const Voice& v) { return v.source.get() == source; });
    const bool sounding = source->isPlaying() || source->isPaused();
    if (!sounding) {
      if (voice != voices_.end()) halt(*voice);
      continue;
    }
    if (voice == voices_.end()) {
      voices_.push_back({});
      voice = voices_.end() - 1;
      // A source first met while paused is started here and paused further down in the same pass,
      // as a new voice begins with paused false.
      voice->source = source;
      start(*voice, *source);
    } else {
      // A time of 0.02 after 1.20 means the source was played again. Looping sources are left out
      // because their time steps back at each wrap.
      const bool restarted = !source->loop && source->time() < voice->lastTime - kRestartTolerance;
      // A sound that ended by itself keeps its old channel number, so it is not taken for one that
      // never got a channel and is not started again.
      if (voice->clip != source->clip.get() || restarted || (voice->channel < 0 && source->isPlaying())) start(*voice, *source);
    }
    voice->lastTime = source->time();
    if (!stillOurs(*voice)) continue;
    if (source->isPaused() != voice->paused) {
      voice->paused = source->isPaused();
      if (voice->paused) Mix_Pause(voice->channel);
      else Mix_Resume(voice->channel);
    }
    const bool silenced = source->mute || !(source->loop ? music : sound);
    // Silencing only sets the volume to 0 and the channel runs on, so the sound comes back at its
    // current place. A volume of 0.5 gives 64 of 128.
    Mix_Volume(voice->channel, silenced ? 0 : static_cast<int>(std::clamp(source->volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
  }
  // Sources that are gone, or stopped: their voices end.
  std::erase_if(voices_, [&](Voice& v) {
    engine::AudioSource* s = v.source.get();
    // The search also catches a source that still exists but was not among the components visited
    // this frame.
    const bool over = !s || !(s->isPlaying() || s->isPaused()) ||
                      std::find(sources.begin(), sources.end(), s) == sources.end();
    if (over) halt(v);
    return over;
  });
}

}  // namespace desktop
