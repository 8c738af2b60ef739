/*
 * Turns requests for clips into sounding mixer channels, with a worker thread between asking and
 * playing. start() plays at once when the clip's chunk exists; otherwise it parks the voice and
 * queues the name, the worker renders and converts the samples, and a later update() wraps them in
 * a chunk and starts the parked voice. The lock guards just the hand-over fields (toMake_, asked_,
 * made_, closing_); chunks, voices and channels are used without it, so the public calls belong on
 * one thread.
 */
#include "platform/sdl/AudioMixerBackend.h"

#include "platform/audio/AudioLibrary.h"
#include "platform/audio/ClipRecipe.h"
#include "platform/audio/ClipSynthesizer.h"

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
    if (Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024) != 0) {
        *error = std::string("the sound device did not open (") + Mix_GetError() + ")";
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // The device may have settled on other values than those asked for, so clips are converted to
    // what it reports.
    int frequency = 0, channels = 0;
    Uint16 format = 0;
    Mix_QuerySpec(&frequency, &format, &channels);
    return std::unique_ptr<AudioMixerBackend>(new AudioMixerBackend(library, frequency, format, channels));
}

AudioMixerBackend::AudioMixerBackend(AudioLibrary& library, int frequency, std::uint16_t format, int channels)
    : library_(library), frequency_(frequency), format_(format), outputChannels_(channels) {
    mixChannels_ = Mix_AllocateChannels(kFirstChannels);
    owner_.assign(static_cast<std::size_t>(mixChannels_), 0);
    // Started last, because the worker reads the format fields without the lock.
    worker_ = std::thread([this] { workerLoop(); });
}

AudioMixerBackend::~AudioMixerBackend() {
    {
        // Setting the flag under the lock keeps it from slipping in between the worker's check and
        // its wait, which would lose the wake-up and hang the join.
        std::lock_guard lock(mutex_);
        closing_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    Mix_HaltChannel(-1);
    for (auto& [name, c] : chunks_)
        if (c.chunk) Mix_FreeChunk(c.chunk);
    chunks_.clear();
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioMixerBackend::request(const std::string& clip) {
    {
        std::lock_guard lock(mutex_);
        // A name stays in asked_ until update() collects its samples, so ten voices asking for one
        // clip in the meantime cost one rendering.
        if (!asked_.insert(clip).second) return;
        toMake_.push_back(clip);
    }
    wake_.notify_one();
}

void AudioMixerBackend::workerLoop() {
    for (;;) {
        std::string name;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return closing_ || !toMake_.empty(); });
            // Clips still queued at closing are dropped; one being rendered is finished first, and
            // the destructor waits for it.
            if (closing_) return;
            name = toMake_.front();
            toMake_.pop_front();
        }
        // The recipes are read once at start and not changed while the game runs.
        std::vector<std::uint8_t> out;
        // Rendering runs with the lock let go, so request() and update() are not held up by it. A
        // missing recipe, an empty rendering or a failed conversion leaves `out` empty, which
        // update() takes as a clip that could not be made.
        if (const ClipRecipe* recipe = library_.recipe(name)) {
            std::vector<float> samples = ClipSynthesizer::render(*recipe);
            SDL_AudioCVT cvt;
            if (!samples.empty() && SDL_BuildAudioCVT(&cvt, AUDIO_F32SYS, 1, recipe->sampleRate, format_,
                                                      static_cast<Uint8>(outputChannels_), frequency_) >= 0) {
                const auto bytes = static_cast<int>(samples.size() * sizeof(float));
                // SDL converts in place, so the buffer needs room for len_mult times the input.
                // For 1000 samples going to mono 16-bit at the same rate, 4000 bytes go in and
                // len_cvt leaves 2000.
                out.resize(static_cast<std::size_t>(bytes) *
                           static_cast<std::size_t>(std::max(1, cvt.len_mult)));
                std::memcpy(out.data(), samples.data(), static_cast<std::size_t>(bytes));
                samples = {}; // no float copy is kept
                cvt.len = bytes;
                cvt.buf = out.data();
                if (cvt.needed && SDL_ConvertAudio(&cvt) != 0)
                    out.clear();
                else
                    out.resize(static_cast<std::size_t>(cvt.needed ? cvt.len_cvt : bytes));
                out.shrink_to_fit();
            }
        }
        std::lock_guard lock(mutex_);
        made_.emplace_back(std::move(name), std::move(out));
    }
}

void AudioMixerBackend::update() {
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> made;
    {
        std::lock_guard lock(mutex_);
        made.swap(made_);
        for (const auto& [name, data] : made)
            asked_.erase(name);
    }
    for (auto& [name, data] : made) {
        Chunk c;
        c.data = std::move(data);
        // Mix_QuickLoad_RAW points at the samples and makes no copy. Moving the vector into the
        // map leaves its heap block in place, so the pointer holds as long as the entry does.
        if (!c.data.empty()) c.chunk = Mix_QuickLoad_RAW(c.data.data(), static_cast<Uint32>(c.data.size()));
        // A chunk already there wins, as a channel may be playing it.
        if (chunks_.count(name) && chunks_[name].chunk) {
            if (c.chunk) Mix_FreeChunk(c.chunk);
            continue;
        }
        // A failed clip is stored too, with a null chunk: start() then returns 0 for it without
        // another try, until sceneChanged() drops the entry.
        chunks_[name] = std::move(c);
    }
    // Voices whose clips are now ready start; a clip that could not be made drops its voices.
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        auto found = chunks_.find(it->second.clip);
        if (found == chunks_.end()) {
            ++it;
            continue;
        }
        if (found->second.chunk) play(it->first, found->second.chunk, it->second.volume, it->second.loop);
        it = waiting_.erase(it);
    }
}

void AudioMixerBackend::sceneChanged() {
    std::set<std::string> keep;
    for (const auto& [voice, w] : waiting_)
        keep.insert(w.clip);
    // Freeing a chunk halts the channels that play it, so the clips in use are gathered first.
    // Mix_Playing counts paused channels as well.
    for (int ch = 0; ch < mixChannels_; ++ch)
        if (Mix_Playing(ch))
            if (Mix_Chunk* playing = Mix_GetChunk(ch))
                for (const auto& [name, c] : chunks_)
                    if (c.chunk == playing) keep.insert(name);
    for (auto it = chunks_.begin(); it != chunks_.end();) {
        if (keep.count(it->first)) {
            ++it;
            continue;
        }
        if (it->second.chunk) Mix_FreeChunk(it->second.chunk);
        it = chunks_.erase(it);
    }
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

bool AudioMixerBackend::play(std::uint32_t voice, Mix_Chunk* chunk, float volume, bool loop) {
    const int ch = freeChannel();
    if (ch < 0) return false;
    // Rounds to the mixer's scale of 0 to 128: 0.7 gives 89.6 + 0.5, cut to 90.
    Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
    if (Mix_PlayChannel(ch, chunk, loop ? -1 : 0) < 0) return false;
    // A newly played channel runs even during a pause, so it has to be paused by itself.
    if (paused_) Mix_Pause(ch);
    // A sound that ends by itself leaves its voice id on the channel; the stale link is cut here,
    // when the channel is used again.
    if (const auto old = owner_[static_cast<std::size_t>(ch)]) channelByVoice_.erase(old);
    owner_[static_cast<std::size_t>(ch)] = voice;
    channelByVoice_[voice] = ch;
    return true;
}

std::uint32_t AudioMixerBackend::start(const std::string& clip, float volume, bool loop) {
    if (!library_.recipe(clip)) return 0;
    const std::uint32_t id = next_++;
    if (auto it = chunks_.find(clip); it != chunks_.end()) {
        if (!it->second.chunk || !play(id, it->second.chunk, volume, loop)) return 0;
        return id;
    }
    waiting_[id] = {clip, volume, loop};
    request(clip);
    return id;
}

int AudioMixerBackend::channelOf(std::uint32_t voice) const {
    auto it = channelByVoice_.find(voice);
    if (it == channelByVoice_.end()) return -1;
    return owner_[static_cast<std::size_t>(it->second)] == voice ? it->second : -1;
}

void AudioMixerBackend::setVolume(std::uint32_t voice, float volume) {
    if (auto it = waiting_.find(voice); it != waiting_.end()) it->second.volume = volume;
    const int ch = channelOf(voice);
    if (ch >= 0) Mix_Volume(ch, static_cast<int>(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f));
}

void AudioMixerBackend::stop(std::uint32_t voice) {
    // Forgetting a parked voice does not cancel its clip, which is still made and stored.
    waiting_.erase(voice);
    const int ch = channelOf(voice);
    if (ch >= 0) {
        Mix_HaltChannel(ch);
        owner_[static_cast<std::size_t>(ch)] = 0;
    }
    channelByVoice_.erase(voice);
}

void AudioMixerBackend::setPaused(bool paused) {
    paused_ = paused;
    if (paused)
        Mix_Pause(-1);
    else
        Mix_Resume(-1);
}

} // namespace woolly
