#include "platform/web/WebAudioBackend.h"

#include "platform/audio/AudioLibrary.h"

#include <algorithm>
#include <emscripten.h>

namespace woolly {

namespace {

// The page's sound: one context, the clips' buffers by name and the playing voices by id.
// clang-format off
EM_JS(int, webAudioOpen, (), {
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    const audio = {context : new Context(), buffers : new Map(), voices : new Map()};
    Module.woollyAudio = audio;
    // Browsers keep sound off until the player touches the page.
    const wake = () => {
        if (audio.context.state == "suspended" && !audio.paused) audio.context.resume();
    };
    [ "pointerdown", "touchend", "keydown" ].forEach(e => window.addEventListener(e, wake, true));
    return 1;
});
// clang-format on

// clang-format off
EM_JS(void, webAudioClose, (), {
    const audio = Module.woollyAudio;
    if (!audio) return;
    audio.voices.forEach(v => {
        try {
            v.source.stop();
        } catch (e) {
        }
    });
    audio.context.close();
    Module.woollyAudio = null;
});
// clang-format on

// clang-format off
EM_JS(void, webAudioUpload, (const char* name, const float* samples, int count, int rate), {
    const audio = Module.woollyAudio;
    const buffer = audio.context.createBuffer(1, Math.max(1, count), rate);
    buffer.copyToChannel(HEAPF32.subarray(samples >> 2, (samples >> 2) + count), 0);
    audio.buffers.set(UTF8ToString(name), buffer);
});
// clang-format on

// clang-format off
EM_JS(void, webAudioStart, (const char* name, int voice, float volume, int loop), {
    const audio = Module.woollyAudio;
    const buffer = audio.buffers.get(UTF8ToString(name));
    if (!buffer) return;
    const source = audio.context.createBufferSource();
    source.buffer = buffer;
    source.loop = loop != 0;
    const gain = audio.context.createGain();
    gain.gain.value = volume;
    source.connect(gain).connect(audio.context.destination);
    source.onended = () => audio.voices.delete(voice);
    audio.voices.set(voice, {source : source, gain : gain});
    source.start();
});
// clang-format on

// clang-format off
EM_JS(void, webAudioVolume, (int voice, float volume), {
    const v = Module.woollyAudio.voices.get(voice);
    if (v) v.gain.gain.value = volume;
});
// clang-format on

// clang-format off
EM_JS(void, webAudioStop, (int voice), {
    const audio = Module.woollyAudio;
    const v = audio.voices.get(voice);
    if (!v) return;
    audio.voices.delete(voice);
    try {
        v.source.stop();
    } catch (e) {
    }
});
// clang-format on

// clang-format off
EM_JS(void, webAudioPause, (int paused), {
    const audio = Module.woollyAudio;
    audio.paused = paused != 0;
    if (paused)
        audio.context.suspend();
    else
        audio.context.resume();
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

WebAudioBackend::WebAudioBackend(AudioLibrary& library) : library_(library), toPrepare_(library.names()) {
    std::reverse(toPrepare_.begin(), toPrepare_.end());
}

WebAudioBackend::~WebAudioBackend() {
    webAudioClose();
}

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
    while (!toPrepare_.empty()) {
        const std::string name = toPrepare_.back();
        toPrepare_.pop_back();
        if (uploaded_.count(name)) continue;
        upload(name);
        return true;
    }
    return false;
}

std::uint32_t WebAudioBackend::start(const std::string& clip, float volume, bool loop) {
    if (!upload(clip)) return 0;
    const std::uint32_t id = next_++;
    webAudioStart(clip.c_str(), static_cast<int>(id), std::clamp(volume, 0.0f, 1.0f), loop ? 1 : 0);
    return id;
}

void WebAudioBackend::setVolume(std::uint32_t voice, float volume) {
    webAudioVolume(static_cast<int>(voice), std::clamp(volume, 0.0f, 1.0f));
}

void WebAudioBackend::stop(std::uint32_t voice) {
    webAudioStop(static_cast<int>(voice));
}

void WebAudioBackend::setPaused(bool paused) {
    webAudioPause(paused ? 1 : 0);
}

} // namespace woolly
