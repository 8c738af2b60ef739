/*
 * Tracks the playing sources and asks a backend to sound them. A source joins the list in begin()
 * and leaves it in end(); lateFrame() times one-shots by the engine's clock and does not ask the
 * backend whether they are done. The paused and suspended flags are separate, and voices are let
 * go on only when both are clear.
 */
#include "platform/audio/AudioSystem.h"

#include "platform/audio/AudioSilentBackend.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/MessageLine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace woolly {

AudioSystem::AudioSystem(std::unique_ptr<AudioLibrary> library, std::unique_ptr<AudioBackend> backend)
    : library_(library ? std::move(library) : std::make_unique<AudioLibrary>()),
      backend_(backend ? std::move(backend) : std::make_unique<AudioSilentBackend>()) {}

AudioSystem::~AudioSystem() {
    // The ids belong to this system's backend, which goes away with it, so no source may keep one.
    for (AudioSource* s : active_)
        s->voice_ = 0;
}

AudioSystem& AudioSystem::install(Engine& engine, const std::filesystem::path& assetRoot,
                                  const BackendOpener& openBackend, std::vector<std::string>* problems) {
    auto library = std::make_unique<AudioLibrary>(assetRoot / "audio");
    for (const auto& problem : library->load()) {
        if (problems)
            problems->push_back(problem);
        else
            MessageLine::print(stderr, problem);
    }
    // The opener may hold on to the library reference: the move below passes on the pointer and
    // leaves the object where it is.
    std::unique_ptr<AudioBackend> backend = openBackend ? openBackend(*library) : nullptr;
    return *engine.addSystem(std::make_unique<AudioSystem>(std::move(library), std::move(backend)));
}

void AudioSystem::begin(AudioSource& source) {
    if (std::find(active_.begin(), active_.end(), &source) == active_.end()) active_.push_back(&source);
    source.voice_ =
        backend_->start(source.playingClip_, std::clamp(source.volume, 0.0f, 1.0f), source.playingLoop_);
}

void AudioSystem::end(AudioSource& source) {
    if (source.voice_) backend_->stop(source.voice_);
    source.voice_ = 0;
    active_.erase(std::remove(active_.begin(), active_.end(), &source), active_.end());
}

void AudioSystem::reportMissing(Engine& engine, const std::string& clip) {
    if (reported_.insert(clip).second)
        engine.reportDataError("audio: there is no clip named \"" + clip + "\"");
}

void AudioSystem::setSuspended(bool suspended) {
    if (suspended == suspended_) return;
    suspended_ = suspended;
    // Coming back from the background while paused_ is still set keeps the voices held.
    backend_->setPaused(suspended_ || paused_);
}

double AudioSystem::musicPosition(const Engine& engine) const {
    for (const AudioSource* s : active_) {
        if (!s->playingMusic_) continue;
        const double played = engine.clock().frameTime() - s->startTime_;
        // A loop of 8 seconds started 20 seconds ago is at 4. Without a length fmod would give
        // NaN, so the plain time is returned.
        return s->playingLoop_ && s->length_ > 0 ? std::fmod(played, s->length_) : played;
    }
    return -1;
}

void AudioSystem::lateFrame(Engine& engine, float) {
    // An ordinary frame after paused ones means that the pause is over.
    if (paused_) {
        paused_ = false;
        if (!suspended_) backend_->setPaused(false);
    }
    const double now = engine.clock().frameTime();
    // Walks a copy, so that a source leaving active_ on the way does not disturb the loop.
    const auto sources = active_;
    for (AudioSource* s : sources) {
        if (!s->playingLoop_ && now >= s->startTime_ + s->length_) {
            s->release();
            continue;
        }
        // Compares unclamped values: a volume set to 1.5 is sent once, as 1, and not again every
        // frame.
        if (s->volume != s->sentVolume_) {
            s->sentVolume_ = s->volume;
            if (s->voice_) backend_->setVolume(s->voice_, std::clamp(s->volume, 0.0f, 1.0f));
        }
    }
    backend_->update();
}

void AudioSystem::sceneChanged(Engine&) {
    backend_->sceneChanged();
}

void AudioSystem::pausedFrame(Engine&, float) {
    if (!paused_) {
        paused_ = true;
        backend_->setPaused(true);
    }
}

bool audioClipExists(const Engine& engine, const std::string& name) {
    const AudioSystem* system = engine.system<AudioSystem>();
    return !system || system->clipExists(name);
}

} // namespace woolly
