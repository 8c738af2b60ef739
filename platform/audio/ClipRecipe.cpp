/*
 * Turns a JSON clip description into a checked ClipRecipe. parseClipRecipe reads the clip's own
 * fields, then hands the layers one by one to readLayer, which passes melody notes on to parseNote
 * and noteFrequency. They share one error string: the first problem written there sticks, and
 * parseClipRecipe gives back an empty recipe once it sees one. A length left out is worked out
 * last from the layers, and the crossfade is trimmed after that because it depends on the length.
 */
#include "platform/audio/ClipRecipe.h"

#include "platform/audio/RecipeReader.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

namespace woolly {

using nlohmann::json;

// A melody ignores `duration` and `clipLength`: two notes of 1 and 1.5 beats, repeated twice at
// tempo 120, give 2 * 2.5 * 60 / 120 = 2.5 seconds. The release of the last note is not counted,
// so callers add it where it matters.
float ClipLayer::soundingLength(float clipLength) const {
    if (kind == Kind::Melody) {
        float beats = 0;
        for (const auto& n : notes)
            beats += n.beats;
        return static_cast<float>(repeat) * beats * 60.0f / tempo;
    }
    return duration >= 0 ? duration : clipLength - start;
}

std::size_t ClipRecipe::frameCount() const {
    return static_cast<std::size_t>(std::lround(static_cast<double>(length) * sampleRate));
}

// Counts semitones from A4: "F#5" is 5 for F plus 1 for the sharp, and (5 - 4) * 12 + 6 - 9 = 9
// semitones up, about 740 Hz.
float noteFrequency(const std::string& note) {
    static const int steps[7] = {9, 11, 0, 2, 4, 5, 7}; // A B C D E F G from C
    if (note.size() < 2) return 0;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(note[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semitone = steps[letter - 'A'];
    std::size_t i = 1;
    // Only a lower-case 'b' after the letter is a flat; the letter itself may be in either case,
    // so "bb3" is B flat. Several signs add up.
    while (i < note.size() && (note[i] == '#' || note[i] == 'b')) {
        semitone += note[i] == '#' ? 1 : -1;
        ++i;
    }
    if (i >= note.size()) return 0;
    bool negative = false;
    if (note[i] == '-') negative = true, ++i;
    // The octave is exactly one digit and must end the text, so "C10" and "C4x" are not notes.
    if (i + 1 != note.size() || !std::isdigit(static_cast<unsigned char>(note[i]))) return 0;
    const int octave = (note[i] - '0') * (negative ? -1 : 1);
    const int fromA4 = (octave - 4) * 12 + semitone - 9;
    return 440.0f * std::pow(2.0f, static_cast<float>(fromA4) / 12.0f);
}

namespace {

// Notes are written "C5", "C5 0.5" (beats), "C4+E4+G4 2" (a chord) or "- 1" (a rest).
bool parseNote(const std::string& text, MelodyNote& out) {
    std::istringstream in(text);
    std::string pitch;
    if (!(in >> pitch)) return false;
    float beats = 1;
    if (!(in >> beats)) {
        // Running out of text means no beats were written and the note lasts one beat; "C5 x"
        // stops at the x and is refused.
        if (!in.eof()) return false;
        beats = 1;
    }
    std::string rest;
    if (in >> rest) return false;
    if (!(beats > 0) || beats > 64) return false;
    out.beats = beats;
    out.frequencies.clear();
    // A rest keeps its beats but has no frequencies, so it takes up time in the melody without
    // sounding.
    if (pitch == "-") return true;
    std::size_t from = 0;
    // The `<=` gives "C4+" one more round with an empty name, which noteFrequency turns down, so a
    // trailing plus is an error.
    while (from <= pitch.size()) {
        const std::size_t plus = pitch.find('+', from);
        const std::string one =
            pitch.substr(from, plus == std::string::npos ? std::string::npos : plus - from);
        const float f = noteFrequency(one);
        if (f <= 0) return false;
        out.frequencies.push_back(f);
        if (plus == std::string::npos) break;
        from = plus + 1;
    }
    return true;
}

// After a problem the layer comes back only partly filled; the caller must look at `error` before
// using it.
ClipLayer readLayer(const json& node, const std::string& where, std::string* error) {
    ClipLayer layer;
    if (!node.is_object()) {
        *error = where + ": expected an object";
        return layer;
    }
    RecipeReader r(node, where, error);
    // The names must stay in the order of ClipLayer::Kind, as their index is cast to it. Without a
    // valid type the -1 matches no kind, so the blocks for single kinds below are skipped.
    layer.kind = static_cast<ClipLayer::Kind>(r.choice("type", {"tone", "noise", "melody"}, -1));
    if (!r.has("type")) r.fail("type", "missing (tone, noise or melody)");
    layer.start = r.number("start", 0, 0, 600);
    // The fallback is not checked against the range, so -1 can mean "to the end of the clip" while
    // a written duration must be 0 or more.
    layer.duration = r.number("duration", -1, 0, 600);
    layer.volume = r.number("volume", 1, 0, 4);
    if (const json* e = r.object("envelope")) {
        RecipeReader er(*e, r.place("envelope"), error);
        layer.envelope.attack = er.number("attack", layer.envelope.attack, 0, 60);
        layer.envelope.decay = er.number("decay", layer.envelope.decay, 0, 60);
        layer.envelope.sustain = er.number("sustain", layer.envelope.sustain, 0, 1);
        layer.envelope.release = er.number("release", layer.envelope.release, 0, 60);
    }
    if (const json* f = r.object("filter")) {
        RecipeReader fr(*f, r.place("filter"), error);
        // The + 1 steps over FilterKind::None: "lowpass" is index 0 and becomes LowPass.
        layer.filter.kind =
            static_cast<FilterKind>(fr.choice("type", {"lowpass", "highpass", "bandpass"}, 0) + 1);
        if (!fr.has("type")) fr.fail("type", "missing (lowpass, highpass or bandpass)");
        layer.filter.cutoff = fr.number("cutoff", 1000, 20, 20000);
        // Without an end value the cutoff stays where it starts; `freqEnd` below works the same
        // way for the pitch.
        layer.filter.cutoffEnd = fr.number("cutoffEnd", layer.filter.cutoff, 20, 20000);
        layer.filter.resonance = fr.number("q", 0.707f, 0.1f, 30);
    }
    layer.tremoloRate = r.number("tremoloRate", 0, 0, 100);
    layer.tremoloDepth = r.number("tremoloDepth", 0, 0, 1);
    // Keys that belong to another kind are never read, so a `freq` on a noise layer is ignored
    // without an error.
    if (layer.kind == ClipLayer::Kind::Tone || layer.kind == ClipLayer::Kind::Melody) {
        layer.wave = static_cast<Waveform>(
            r.choice("wave", {"sine", "square", "triangle", "saw"}, static_cast<int>(Waveform::Sine)));
        layer.duty = r.number("duty", 0.5f, 0.05f, 0.95f);
        layer.vibratoRate = r.number("vibratoRate", 0, 0, 100);
        layer.vibratoDepth = r.number("vibratoDepth", 0, 0, 24);
        layer.detune = r.number("detune", 0, 0, 100);
    }
    if (layer.kind == ClipLayer::Kind::Tone) {
        layer.frequency = r.number("freq", 440, 1, 20000);
        layer.frequencyEnd = r.number("freqEnd", layer.frequency, 1, 20000);
        layer.linearSweep = r.choice("sweep", {"exp", "linear"}, 0) == 1;
    }
    if (layer.kind == ClipLayer::Kind::Noise) {
        layer.color = static_cast<NoiseColor>(r.choice("color", {"white", "pink", "brown"}, 0));
        layer.crackle = r.number("crackle", 0, 0, 5000);
        layer.seed = static_cast<std::uint32_t>(r.integer("seed", 1, 0, 1 << 30));
    }
    if (layer.kind == ClipLayer::Kind::Melody) {
        layer.tempo = r.number("tempo", 120, 10, 2000);
        layer.gate = r.number("gate", 0.9f, 0.05f, 1);
        layer.repeat = r.integer("repeat", 1, 1, 64);
        const json* notes = r.array("notes");
        if (!notes && r.ok()) r.fail("notes", "missing (a list such as [\"C5 1\", \"- 0.5\"])");
        if (notes) {
            // Stops at the first bad note, since only one problem is kept anyway.
            for (std::size_t i = 0; i < notes->size() && r.ok(); ++i) {
                MelodyNote note;
                const json& n = (*notes)[i];
                if (!n.is_string() || !parseNote(n.get<std::string>(), note))
                    r.fail("notes[" + std::to_string(i) + "]",
                           "expected a note such as \"C5\", \"F#4 0.5\", \"C4+E4 2\" or \"- 1\"");
                else
                    layer.notes.push_back(note);
            }
            if (r.ok() && layer.notes.empty()) r.fail("notes", "is empty");
        }
    }
    return layer;
}

} // namespace

ClipRecipe parseClipRecipe(const json& doc, const std::string& name, std::string* error) {
    error->clear();
    ClipRecipe recipe;
    recipe.name = name;
    if (!doc.is_object()) {
        *error = "expected an object with \"layers\"";
        return {};
    }
    RecipeReader r(doc, "", error);
    recipe.sampleRate = r.integer("sampleRate", 44100, 8000, 96000);
    recipe.loop = r.flag("loop", false);
    recipe.crossfade = r.number("crossfade", 0.03f, 0, 1);
    recipe.peak = r.number("peak", 0.9f, 0.01f, 1);
    // Remembered separately because the fallback 0 only marks a missing length; a written one must
    // be at least 0.01.
    const bool lengthGiven = r.has("length");
    recipe.length = r.number("length", 0, 0.01f, 600);
    const json* layers = r.array("layers");
    if (!layers && r.ok()) r.fail("layers", "missing");
    if (!r.ok()) return {};
    for (std::size_t i = 0; i < layers->size(); ++i) {
        recipe.layers.push_back(readLayer((*layers)[i], "layers[" + std::to_string(i) + "]", error));
        if (!error->empty()) return {};
    }
    if (recipe.layers.empty()) {
        *error = "layers: is empty";
        return {};
    }
    // The clip ends with its last layer: a tone from 0.5 s lasting 1 s gives 1.5, and a 2 s melody
    // with a release of 0.02 gives 2.02 unless the clip loops. Open-ended layers are refused here,
    // as they would need the very length being worked out.
    if (!lengthGiven) {
        float end = 0;
        for (std::size_t i = 0; i < recipe.layers.size(); ++i) {
            const auto& l = recipe.layers[i];
            if (l.kind != ClipLayer::Kind::Melody && l.duration < 0) {
                *error = "layers[" + std::to_string(i) + "].duration: missing (or give the clip a length)";
                return {};
            }
            // A tone's release lies inside its duration; a melody's last note rings on
            // (a loop's ring runs into its start instead).
            const bool rings = l.kind == ClipLayer::Kind::Melody && !recipe.loop;
            end = std::max(end, l.start + l.soundingLength(0) + (rings ? l.envelope.release : 0.0f));
        }
        recipe.length = end;
    }
    // Only a length worked out from the layers can fail here; a written one has passed the same
    // limit already.
    if (recipe.length < 0.01f) {
        *error = "length: the clip is shorter than 0.01 s";
        return {};
    }
    // The overlap may take at most half the loop: 0.04 s with a crossfade of 0.03 gets 0.02. This
    // also keeps the blended start inside the clip when it is rendered.
    if (recipe.loop && recipe.crossfade > recipe.length / 2) recipe.crossfade = recipe.length / 2;
    return recipe;
}

} // namespace woolly
