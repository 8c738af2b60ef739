/*
 * Renders a recipe to samples in double precision and converts to float at the very end. Each
 * layer is built in a buffer of its own by addTone or addNoise, shaped there by its filter and
 * tremolo, and then added to a common mix. After all layers are in, a loop has its overhang
 * blended into its start while another clip gets a short fade-out, and the result is scaled to the
 * peak. Nothing is kept between calls, and noise draws from a generator seeded by the layer.
 */
#include "platform/audio/ClipSynthesizer.h"

#include "platform/core/Random.h"

#include <algorithm>
#include <cmath>

namespace woolly {

namespace {

constexpr double kTwoPi = 6.283185307179586;

// Softens the corners of square and saw waves so that high notes do not turn into hiss.
double polyBlep(double t, double dt) {
    if (dt <= 0) return 0;
    if (t < dt) {
        const double x = t / dt;
        return x + x - x * x - 1;
    }
    if (t > 1 - dt) {
        const double x = (t - 1) / dt;
        return x * x + x + x + 1;
    }
    return 0;
}

double oscillator(Waveform wave, double phase, double dt, double duty) {
    switch (wave) {
    case Waveform::Sine:
        return std::sin(kTwoPi * phase);
    case Waveform::Square: {
        double v = phase < duty ? 1.0 : -1.0;
        // The rising edge at phase 0 is corrected by adding, the falling edge at `duty` by
        // subtracting. The fmod shifts the phase so that the falling edge lies at 0, where
        // polyBlep expects a jump.
        v += polyBlep(phase, dt);
        v -= polyBlep(std::fmod(phase + 1 - duty, 1.0), dt);
        return v * 0.7; // as loud to the ear as the other shapes
    }
    case Waveform::Triangle:
        return 1 - 4 * std::fabs(phase - 0.5);
    case Waveform::Saw:
        return (2 * phase - 1 - polyBlep(phase, dt)) * 0.8;
    }
    return 0;
}

// A resonant two-pole filter that stays stable at any cutoff.
class StateVariableFilter {
  public:
    StateVariableFilter(FilterKind kind, double q, double sampleRate)
        : kind_(kind), k_(1 / q), rate_(sampleRate) {}
    void setCutoff(double hz) {
        // The tangent below grows without bound towards half the sample rate, so the cutoff stops
        // at 0.45 of it: at 8000 Hz, anything above 3600 becomes 3600.
        hz = std::clamp(hz, 20.0, rate_ * 0.45);
        const double g = std::tan(kTwoPi * 0.5 * hz / rate_);
        a1_ = 1 / (1 + g * (g + k_));
        a2_ = g * a1_;
        a3_ = g * a2_;
    }
    // Samples must come in order, as ic1_ and ic2_ carry the state from one to the next. setCutoff
    // leaves them alone, so the cutoff can glide in mid-sound, but it must be called once before
    // the first sample because the coefficients start at 0.
    double process(double v0) {
        const double v3 = v0 - ic2_;
        const double v1 = a1_ * ic1_ + a2_ * v3;
        const double v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
        ic1_ = 2 * v1 - ic1_;
        ic2_ = 2 * v2 - ic2_;
        switch (kind_) {
        case FilterKind::LowPass:
            return v2;
        case FilterKind::HighPass:
            return v0 - k_ * v1 - v2;
        case FilterKind::BandPass:
            return v1;
        case FilterKind::None:
            break;
        }
        return v0;
    }

  private:
    FilterKind kind_;
    double k_;
    double rate_;
    double a1_ = 0, a2_ = 0, a3_ = 0;
    double ic1_ = 0, ic2_ = 0;
};

// A tone voice of `seconds` length, held for `held`, added into `out` from `offset`.
void addTone(const ClipLayer& layer, double f0, double f1, std::size_t offset, double seconds, double held,
             double rate, double gain, std::vector<double>& out) {
    // Voices are added, not written over, so the notes of a chord and the release of an earlier
    // note can overlap. A voice that runs past the buffer is cut there.
    const auto frames = static_cast<std::size_t>(seconds * rate);
    const double ratio = f1 / f0;
    const double detune = layer.detune > 0 ? std::pow(2.0, layer.detune / 1200.0) : 0.0;
    // The second voice starts a quarter cycle ahead, so the two do not begin in step.
    double phase = 0, phase2 = 0.25;
    for (std::size_t i = 0; i < frames && offset + i < out.size(); ++i) {
        const double t = static_cast<double>(i) / rate;
        const double p = seconds > 0 ? t / seconds : 0;
        double f = f0;
        // Halfway from 220 to 880 Hz the musical glide is at 220 * 4^0.5 = 440, the linear one at
        // 550.
        if (ratio != 1.0) f = layer.linearSweep ? f0 + (f1 - f0) * p : f0 * std::pow(ratio, p);
        if (layer.vibratoDepth > 0)
            f *= std::pow(2.0, layer.vibratoDepth * std::sin(kTwoPi * layer.vibratoRate * t) / 12.0);
        // No voice moves more than half a cycle per sample, the highest pitch the sample rate can
        // hold.
        const double dt = std::min(f / rate, 0.5);
        double v = oscillator(layer.wave, phase, dt, layer.duty);
        // The phase is summed up step by step rather than worked out from the time, so the wave
        // stays unbroken while the pitch changes.
        phase += dt;
        phase -= std::floor(phase);
        if (detune > 0) {
            const double dt2 = std::min(f * detune / rate, 0.5);
            v = 0.5 * (v + oscillator(layer.wave, phase2, dt2, layer.duty));
            phase2 += dt2;
            phase2 -= std::floor(phase2);
        }
        const double env =
            ClipSynthesizer::envelopeLevel(layer.envelope, static_cast<float>(t), static_cast<float>(held));
        out[offset + i] += v * env * gain;
    }
}

void addNoise(const ClipLayer& layer, std::size_t frames, double held, double rate,
              std::vector<double>& out) {
    // Layers with equal seeds draw the same random numbers; give them different seeds to make
    // their noise differ.
    Random rng(0x9e3779b9u + layer.seed * 7919u);
    double b0 = 0, b1 = 0, b2 = 0, b3 = 0, b4 = 0, b5 = 0, b6 = 0, brown = 0;
    double click = 0, clickSign = 1;
    // A click falls to about 37 % in 3 ms, which is some 132 samples at 44100 Hz.
    const double clickDecay = std::exp(-1.0 / (0.003 * rate));
    // The chance per sample: 441 clicks per second at 44100 Hz make 0.01.
    const double clickChance = layer.crackle / rate;
    for (std::size_t i = 0; i < frames && i < out.size(); ++i) {
        const double white = rng.range(-1.0f, 1.0f);
        double v = white;
        switch (layer.color) {
        case NoiseColor::White:
            break;
        case NoiseColor::Pink:
            // Running sums with shorter and shorter memories add up to noise that loses about 3 dB
            // per octave. b6 is set after the sum because it carries this sample's share over to
            // the next one.
            b0 = 0.99886 * b0 + white * 0.0555179;
            b1 = 0.99332 * b1 + white * 0.0750759;
            b2 = 0.96900 * b2 + white * 0.1538520;
            b3 = 0.86650 * b3 + white * 0.3104856;
            b4 = 0.55000 * b4 + white * 0.5329522;
            b5 = -0.7616 * b5 - white * 0.0168980;
            v = (b0 + b1 + b2 + b3 + b4 + b5 + b6 + white * 0.5362) * 0.11;
            b6 = white * 0.115926;
            break;
        case NoiseColor::Brown:
            // The division pulls the running sum back towards 0, so it cannot drift beyond -1 to
            // 1.
            brown = (brown + 0.02 * white) / 1.02;
            v = brown * 3.5;
            break;
        }
        if (layer.crackle > 0) {
            // Sparse crackles: each a short burst of the noise that dies away at once.
            if (rng.range(0.0f, 1.0f) < clickChance) {
                // A new click replaces what is left of the one before.
                click = rng.range(0.3f, 1.0f);
                clickSign = rng.range(0, 2) == 0 ? -1 : 1;
            }
            v = click * (0.6 * clickSign + 0.4 * v);
            click *= clickDecay;
        }
        const double t = static_cast<double>(i) / rate;
        out[i] += v * ClipSynthesizer::envelopeLevel(layer.envelope, static_cast<float>(t),
                                                     static_cast<float>(held));
    }
}

} // namespace

float ClipSynthesizer::envelopeLevel(const Envelope& env, float t, float held) {
    auto holding = [&](float x) -> float {
        if (x < env.attack) return env.attack > 0 ? x / env.attack : 1.0f;
        const float d = x - env.attack;
        if (env.decay > 0 && d < env.decay) {
            // The squared factor makes the decay fast at first: halfway down to a sustain of 0.5
            // the level is 0.625, not 0.75.
            const float k = 1 - d / env.decay;
            return env.sustain + (1 - env.sustain) * k * k;
        }
        return env.sustain;
    };
    if (t < 0) return 0;
    if (t < held) return holding(t);
    if (env.release <= 0) return 0;
    const float r = 1 - (t - held) / env.release;
    return r <= 0 ? 0 : holding(held) * r;
}

std::vector<float> ClipSynthesizer::render(const ClipRecipe& recipe) {
    const double rate = recipe.sampleRate;
    const std::size_t frames = recipe.frameCount();
    // A loop is rendered longer than it plays: 1 s at 44100 Hz with a crossfade of 0.03 gets 1323
    // extra frames, to be blended into the start.
    const std::size_t seam = recipe.loop ? static_cast<std::size_t>(std::lround(recipe.crossfade * rate)) : 0;
    const std::size_t total = frames + seam;
    const double totalSeconds = static_cast<double>(total) / rate;
    std::vector<double> mix(total, 0.0);

    for (const auto& layer : recipe.layers) {
        const auto startFrame = static_cast<std::size_t>(std::lround(layer.start * rate));
        // Also keeps the buffer size below from going under zero.
        if (startFrame >= total) continue;
        std::vector<double> buf(total - startFrame, 0.0);
        // An open layer sounds through the overhang as well, so there is something to blend at the
        // seam.
        double seconds = layer.duration >= 0 ? layer.duration : totalSeconds - layer.start;
        if (layer.kind == ClipLayer::Kind::Melody) {
            const double beat = 60.0 / layer.tempo;
            double at = 0;
            for (int rep = 0; rep < layer.repeat; ++rep)
                for (const auto& note : layer.notes) {
                    const double held = note.beats * beat * layer.gate;
                    // Keeps chords about as loud as single notes: three notes get 0.577 each. The
                    // max avoids dividing by 0 for a rest.
                    const double gain = 1.0 / std::sqrt(std::max<std::size_t>(1, note.frequencies.size()));
                    // Rounded from the running time, so rounding errors do not add up over a long
                    // melody.
                    const auto offset = static_cast<std::size_t>(std::lround(at * rate));
                    for (float f : note.frequencies)
                        addTone(layer, f, f, offset, held + layer.envelope.release, held, rate, gain, buf);
                    at += note.beats * beat;
                }
            // The filter glide below then spans the whole melody.
            seconds = at;
        } else if (layer.kind == ClipLayer::Kind::Tone) {
            // The release is taken out of the duration: 1 s with a release of 0.02 is held for
            // 0.98.
            const double held = std::max(0.0, seconds - layer.envelope.release);
            addTone(layer, layer.frequency, layer.frequencyEnd, 0, seconds, held, rate, 1.0, buf);
        } else {
            const double held = std::max(0.0, seconds - layer.envelope.release);
            addNoise(layer, static_cast<std::size_t>(seconds * rate), held, rate, buf);
        }

        const bool filtered = layer.filter.kind != FilterKind::None;
        StateVariableFilter filter(layer.filter.kind, layer.filter.resonance, rate);
        const double cutRatio = layer.filter.cutoffEnd / layer.filter.cutoff;
        for (std::size_t i = 0; i < buf.size(); ++i) {
            const double t = static_cast<double>(i) / rate;
            double v = buf[i];
            if (filtered) {
                // The coefficients are costly, so a glide updates them every 16 samples, and a
                // fixed cutoff sets them just once.
                if (i % 16 == 0 && (i == 0 || cutRatio != 1.0))
                    filter.setCutoff(layer.filter.cutoff * std::pow(cutRatio, std::min(1.0, t / seconds)));
                v = filter.process(v);
            }
            if (layer.tremoloDepth > 0)
                v *= 1 - layer.tremoloDepth * (0.5 - 0.5 * std::cos(kTwoPi * layer.tremoloRate * t));
            mix[startFrame + i] += v * layer.volume;
        }
    }

    if (seam > 0) {
        // The part played past the end fades into the start, so the loop has no seam.
        for (std::size_t i = 0; i < seam; ++i) {
            // With a seam of 4 frames the weights are 0.125, 0.375, 0.625 and 0.875. The first
            // frame is thus mostly the one that would have followed the last, which makes the jump
            // back smooth.
            const double w = (static_cast<double>(i) + 0.5) / static_cast<double>(seam);
            mix[i] = mix[i] * w + mix[frames + i] * (1 - w);
        }
    } else {
        // A few milliseconds of fade so that a cut layer does not click at the end.
        const std::size_t fade = std::min<std::size_t>(frames, static_cast<std::size_t>(0.003 * rate));
        for (std::size_t i = 0; i < fade; ++i)
            mix[frames - 1 - i] *= static_cast<double>(i) / static_cast<double>(fade);
    }
    // The overhang may go only now that it has been blended in.
    mix.resize(frames);

    // Measured after the blend or fade, so the peak holds for what is heard. A silent mix gets
    // scale 0 instead of a division by 0.
    double loudest = 0;
    for (double v : mix)
        loudest = std::max(loudest, std::fabs(v));
    const double scale = loudest > 0 ? recipe.peak / loudest : 0;
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = std::clamp(static_cast<float>(mix[i] * scale), -1.0f, 1.0f);
    return out;
}

} // namespace woolly
