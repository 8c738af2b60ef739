#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace woolly {

enum class Waveform { Sine, Square, Triangle, Saw };
enum class NoiseColor { White, Pink, Brown };
enum class FilterKind { None, LowPass, HighPass, BandPass };

// Attack, decay to the sustain level, hold while the sound is held, release afterwards.
struct Envelope {
    float attack = 0.005f;
    float decay = 0;
    float sustain = 1;
    float release = 0.02f;
};

// A resonant filter whose cutoff may glide from `cutoff` to `cutoffEnd` over the layer.
struct ClipFilter {
    FilterKind kind = FilterKind::None;
    float cutoff = 1000;
    float cutoffEnd = 1000;
    float resonance = 0.707f; // Q
};

// One note of a melody: frequencies sounding together (none for a rest) for some beats.
struct MelodyNote {
    std::vector<float> frequencies;
    float beats = 1;
};

// One sound source of a clip, mixed with the others.
struct ClipLayer {
    enum class Kind { Tone, Noise, Melody };
    Kind kind = Kind::Tone;
    float start = 0;     // seconds into the clip
    float duration = -1; // seconds; below 0: to the end of the clip
    float volume = 1;
    Envelope envelope;
    ClipFilter filter;
    float tremoloRate = 0, tremoloDepth = 0; // Hz, 0..1

    // Tones and melodies.
    Waveform wave = Waveform::Sine;
    float duty = 0.5f; // square waves
    float frequency = 440, frequencyEnd = 440;
    bool linearSweep = false;                // otherwise the pitch glides evenly in musical steps
    float vibratoRate = 0, vibratoDepth = 0; // Hz, semitones
    float detune = 0;                        // cents; a second voice this far apart thickens the tone

    // Noise.
    NoiseColor color = NoiseColor::White;
    float crackle = 0; // clicks per second instead of a steady hiss
    std::uint32_t seed = 1;

    // Melodies.
    float tempo = 120; // beats per minute
    float gate = 0.9f; // part of each note's beats that it is held
    int repeat = 1;
    std::vector<MelodyNote> notes;

    // Seconds this layer sounds for (a melody: its notes; otherwise its duration).
    float soundingLength(float clipLength) const;
};

// A clip as data: layers of tones, noise and melodies mixed to one mono track.
struct ClipRecipe {
    std::string name;
    int sampleRate = 44100;
    float length = 0;        // seconds, as played
    bool loop = false;       // a loop's end runs smoothly into its start
    float crossfade = 0.03f; // seconds overlapped at a loop's seam
    float peak = 0.9f;       // the mix is scaled so that its loudest sample reaches this
    std::vector<ClipLayer> layers;

    std::size_t frameCount() const;
};

// Parses a recipe; `error` gets "PLACE: what" for the first problem (and the result is empty).
ClipRecipe parseClipRecipe(const nlohmann::json& doc, const std::string& name, std::string* error);
// A note name such as "C4", "F#5" or "Bb3" as a frequency (A4 = 440 Hz); 0 when not a note.
float noteFrequency(const std::string& note);

} // namespace woolly
