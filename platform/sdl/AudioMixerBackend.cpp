#include "platform/sdl/AudioMixerBackend.h"

#include "platform/audio/AudioLibrary.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <algorithm>
#include <cstring>

namespace woolly {

namespace {
constexpr int kFirstChannels = 16;
}

std::unique_ptr<AudioMixerBackend> AudioMixerBackend::open(AudioLibrary& library, std::string* error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        *error = std::string("no sound device (") + SDL_GetError() + ")";
        return nullptr;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        *error = std::string("the sound device did not open (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    return std::unique_ptr<AudioMixerBackend>(new AudioMixerBackend(library, frequency, format, channels));
}

AudioMixerBackend::AudioMixerBackend(AudioLibrary& library, int frequency, std::uint16_t format, int channels)
    : library_(library), frequency_(frequency), format_(format), outputChannels_(channels) {
    mixChannels_ = Mix_AllocateChannels(kFirstChannels);
    owner_.assign(static_cast<std::size_t>(mixChannels_), 0);
    std::vector<std::string> names = library.names();
    preparer_ = std::thread([this, names] {
        for (const auto& name : names) {
            if (closing_) return;
            library_.clip(name);
        }
    });
}

AudioMixerBackend::~AudioMixerBackend() {
    closing_ = true;
    if (preparer_.joinable()) preparer_.join();
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

Mix_Chunk* AudioMixerBackend::chunkFor(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second.chunk;
    const AudioClip* source = library_.clip(clip);
    if (!source || source->samples.empty()) return nullptr;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, source->sampleRate, format_,
                          static_cast<Uint8>(outputChannels_), frequency_) < 0)
        return nullptr;
    const auto bytes = static_cast<int>(source->samples.size() * sizeof(float));
    Chunk c;
    c.data.resize(static_cast<std::size_t>(bytes) * static_cast<std::size_t>(std::max(1, cvt.len_mult)));
    std::memcpy(c.data.data(), source->samples.data(), static_cast<std::size_t>(bytes));
    cvt.len = bytes;
    cvt.buf = c.data.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return nullptr;
    const int length = cvt.needed ? cvt.len_cvt : bytes;
    c.data.resize(static_cast<std::size_t>(length));
    c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(length));
    if (!c.chunk) return nullptr;
    return (chunks_[clip] = std::move(c)).chunk;
}

int AudioMixerBackend::freeChannel() {
    for (int ch = 0; ch < mixChannels_; ++ch)
        if (!Mix_Playing(ch)) return ch;
    // Every channel is busy: make room for more voices rather than cut one off.
    const int wanted = mixChannels_ * 2;
    mixChannels_ = Mix_AllocateChannels(wanted);
    owner_.resize(static_cast<std::size_t>(mixChannels_), 0);
    for (int ch = 0; ch < mixChannels_; ++ch)
        if (!Mix_Playing(ch)) return ch;
    return -1;
}

std::uint32_t AudioMixerBackend::start(const std::string& clip, float volume, bool loop) {
    Mix_Chunk* chunk = chunkFor(clip);
    if (!chunk) return 0;
    const int ch = freeChannel();
    if (ch < 0) return 0;
    Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return 0;
    const std::uint32_t id = next_++;
    if (const auto old = owner_[static_cast<std::size_t>(ch)]) channelByVoice_.erase(old);
    owner_[static_cast<std::size_t>(ch)] = id;
    channelByVoice_[id] = ch;
    return id;
}

int AudioMixerBackend::channelOf(std::uint32_t voice) const {
    auto it = channelByVoice_.find(voice);
    if (it == channelByVoice_.end()) return -1;
    return owner_[static_cast<std::size_t>(it->second)] == voice ? it->second : -1;
}

void AudioMixerBackend::setVolume(std::uint32_t voice, float volume) {
    const int ch = channelOf(voice);
    if (ch >= 0) Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

void AudioMixerBackend::stop(std::uint32_t voice) {
    const int ch = channelOf(voice);
    if (ch >= 0) {
        Mix_HaltChannel(ch);
        owner_[static_cast<std::size_t>(ch)] = 0;
    }
    channelByVoice_.erase(voice);
}

void AudioMixerBackend::setPaused(bool paused) {
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

} // namespace woolly
