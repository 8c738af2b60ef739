/*
 * Plays clips as Web Audio voices. start hands out a voice id and either builds the clip's buffer
 * and plays it at once, or parks the request in waiting_, which the next prepareNext empties. The
 * page-side functions keep buffers and voices in Module.woollyAudio, so webAudioOpen has to
 * succeed before a clip is uploaded or started. A voice may be parked here or registered in the
 * page, so setVolume and stop address both places.
 */
#include "platform/web/WebAudioBackend.h"

#include "platform/audio/AudioLibrary.h"

#include <algorithm>
#include <emscripten.h>

namespace woolly {

namespace {

// The page's sound: the clips' buffers by name and the playing voices by id. Browsers keep
// sound off until the player touches the page, and making the audio context is slow, so it is
// made at the first touch; the loops playing by then (the music) start at that moment.
// clang-format off
EM_JS(int, webAudioOpen, (), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || !window.AudioBuffer) return 0;
    const audio = {context: null, buffers: new Map(), voices: new Map(), paused: false};
    Module.woollyAudio = audio;
    audio.play = (id, v) => {
        const source = audio.context.createBufferSource();
        source.buffer = v.buffer;
        source.loop = v.loop;
        v.gain = audio.context.createGain();
        v.gain.gain.value = v.volume;
        source.connect(v.gain).connect(audio.context.destination);
        source.onended = () => { if (audio.voices.get(id) === v) audio.voices.delete(id); };
        v.source = source;
        source.start();
    };
    const wake = () => {
        if (!audio.context) {
            audio.context = new Context();
            // One-shots asked for before the context existed are dropped, since they would sound
            // long after their cause. Only loops are still wanted now.
            audio.voices.forEach((v, id) => {
                if (v.loop) audio.play(id, v); else audio.voices.delete(id);
            });
        }
        if (audio.context.state == "suspended" && !audio.paused) audio.context.resume();
    };
    ["pointerdown", "touchend", "keydown"].forEach(e => window.addEventListener(e, wake, true));
    return 1;
});

// A voice registered before the first touch has no source yet, hence the check. A second call
// finds null and does nothing.
EM_JS(void, webAudioClose, (), {
    const audio = Module.woollyAudio;
    if (!audio) return;
    audio.voices.forEach(v => { try { if (v.source) v.source.stop(); } catch (e) {} });
    if (audio.context) audio.context.close();
    Module.woollyAudio = null;
});

// HEAPF32 is indexed by float, not by byte, so the address is divided by 4: byte 4096 is element
// 1024. Web Audio refuses a buffer of length 0, hence the minimum of 1. The samples are copied, so
// the caller's memory need not outlive the call.
EM_JS(void, webAudioUpload, (const char* name, const float* samples, int count, int rate), {
    const audio = Module.woollyAudio;
    const buffer = new AudioBuffer({numberOfChannels: 1, length: Math.max(1, count), sampleRate: rate});
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    audio.buffers.set(UTF8ToString(name), buffer);
});

// Without a context the voice is only registered, and a loop then starts at the first touch. A
// name with no buffer registers nothing, so upload has to come first.
EM_JS(void, webAudioStart, (const char* name, int voice, float volume, int loop), {
    const audio = Module.woollyAudio;
    const buffer = audio.buffers.get(UTF8ToString(name));
    if (!buffer) return;
    const v = {buffer: buffer, loop: loop != 0, volume: volume, source: null, gain: null};
    audio.voices.set(voice, v);
    if (audio.context) audio.play(voice, v);
});

// The volume is stored in the voice as well, because the gain node exists only once it plays;
// audio.play reads the stored value. The id of a voice that has ended is ignored.
EM_JS(void, webAudioVolume, (int voice, float volume), {
    const v = Module.woollyAudio.voices.get(voice);
    if (!v) return;
    v.volume = volume;
    if (v.gain) v.gain.gain.value = volume;
});

// Removing the voice from the map also keeps a loop that has not begun from starting at the first
// touch.
EM_JS(void, webAudioStop, (int voice), {
    const audio = Module.woollyAudio;
    const v = audio.voices.get(voice);
    if (!v) return;
    audio.voices.delete(voice);
    try { if (v.source) v.source.stop(); } catch (e) {}
});

// The flag is kept so that a touch during a pause does not resume a suspended context. Suspending
// holds the voices at their positions instead of ending them.
EM_JS(void, webAudioPause, (int paused), {
    const audio = Module.woollyAudio;
    audio.paused = paused != 0;
    if (!audio.context) return;
    if (paused) audio.context.suspend();
    else audio.context.resume();
});
// clang-format on

} // namespace

std::unique_ptr<WebAudioBackend> WebAudioBackend::open(AudioLibrary& library, std::string* error) {
    if (!webAudioOpen()) {
        *error = "this browser has no Web Audio";
        return nullptr;
    }
    return std::unique_ptr<WebAudioBackend>(new WebAudioBackend(library));
}

// Reversed so that pop_back takes the names in the library's order: a, b, c is stored as c, b, a,
// and a is made first.
WebAudioBackend::WebAudioBackend(AudioLibrary& library) : library_(library), toPrepare_(library.names()) {
    std::reverse(toPrepare_.begin(), toPrepare_.end());
}

WebAudioBackend::~WebAudioBackend() {
    webAudioClose();
}

// Makes the page's buffer for a clip at most once. An unknown or empty clip gives false and is not
// recorded, so a later call tries again.
bool WebAudioBackend::upload(const std::string& clip) {
    if (uploaded_.count(clip)) return true;
    const AudioClip* source = library_.clip(clip);
    if (!source || source->samples.empty()) return false;
    webAudioUpload(clip.c_str(), source->samples.data(), static_cast<int>(source->samples.size()),
                   source->sampleRate);
    uploaded_.insert(clip);
    return true;
}

bool WebAudioBackend::prepareNext() {
    // Long clips asked for since the last frame first: made now, they start a frame late.
    if (!waiting_.empty()) {
        // Every parked voice is handled in this one call, in id order. A voice whose clip can't be
        // made is dropped, although its id was already given out.
        for (const auto& [voice, w] : waiting_)
            if (upload(w.clip))
                webAudioStart(w.clip.c_str(), static_cast<int>(voice), w.volume, w.loop ? 1 : 0);
        waiting_.clear();
        return true;
    }
    while (!toPrepare_.empty()) {
        const std::string name = toPrepare_.back();
        toPrepare_.pop_back();
        // Clips that start has made meanwhile cost nothing, so they don't use up this call's turn.
        if (uploaded_.count(name)) continue;
        upload(name);
        return true;
    }
    return false;
}

// Returns 0 when nothing will play; real ids count up from 1. An unmade clip of 1.5 seconds is
// built here, while one of 90 seconds exceeds kMadeAtOnce and waits, with its id already valid for
// setVolume and stop.
std::uint32_t WebAudioBackend::start(const std::string& clip, float volume, bool loop) {
    if (!library_.has(clip)) return 0;
    const std::uint32_t id = next_++;
    volume = std::clamp(volume, 0.0f, 1.0f);
    // Making a long clip (a music track) takes a while: not inside this frame.
    if (!uploaded_.count(clip) && library_.clipLength(clip) > kMadeAtOnce) {
        waiting_[id] = {clip, volume, loop};
        return id;
    }
    if (!upload(clip)) return 0;
    webAudioStart(clip.c_str(), static_cast<int>(id), volume, loop ? 1 : 0);
    return id;
}

void WebAudioBackend::setVolume(std::uint32_t voice, float volume) {
    volume = std::clamp(volume, 0.0f, 1.0f);
    if (auto it = waiting_.find(voice); it != waiting_.end()) it->second.volume = volume;
    webAudioVolume(static_cast<int>(voice), volume);
}

void WebAudioBackend::stop(std::uint32_t voice) {
    // Without this, prepareNext would start a voice that was stopped while it waited.
    waiting_.erase(voice);
    webAudioStop(static_cast<int>(voice));
}

void WebAudioBackend::setPaused(bool paused) {
    webAudioPause(paused ? 1 : 0);
}

} // namespace woolly
