/*
 * Turns a JSON document into an emitter recipe, filling absent fields with defaults and checking
 * the values it reads. One error string runs through the whole parse: the readers write to it, the
 * loops stop once it is set, and the end of the parse returns an empty recipe if anything failed.
 * Size and colour share one curve reader, which is given a function that reads a single value.
 */
#include "platform/particles/EmitterRecipe.h"

#include "platform/audio/RecipeReader.h"

#include <nlohmann/json.hpp>

namespace woolly {

using nlohmann::json;

namespace {

// Accepts three or four parts; with three, alpha keeps its starting value of 1. `out` is written
// only on success.
bool readColor(const json& v, Color& out) {
    if (!v.is_array() || (v.size() != 3 && v.size() != 4)) return false;
    float c[4] = {1, 1, 1, 1};
    for (std::size_t i = 0; i < v.size(); ++i) {
        if (!v[i].is_number()) return false;
        c[i] = v[i].get<float>();
        // Written as a negated range test so that NaN, which fails every comparison, is refused
        // too.
        if (!(c[i] >= 0 && c[i] <= 1)) return false;
    }
    out = {c[0], c[1], c[2], c[3]};
    return true;
}

// A curve is a single value, or a list of [life, value] keys with life rising from 0 to 1.
template <class T, class ReadValue>
void readCurve(RecipeReader& r, const char* key, LifeCurve<T>& curve, T fallback, ReadValue readValue,
               const char* what) {
    // Without the key the curve is one constant key, so sampling gives the fallback at any life.
    curve.keys = {{0, fallback}};
    if (!r.has(key)) return;
    const json& v = r.node()[key];
    T single{};
    // The single value is tried first. A colour curve of three keys is also an array of three, but
    // its elements are arrays and not numbers, so readColor turns it down and the list is read
    // below.
    if (readValue(v, single)) {
        curve.keys = {{0, single}};
        return;
    }
    if (!v.is_array() || v.empty())
        return r.fail(key, std::string("expected ") + what + " or a list of [life, value]");
    curve.keys.clear();
    // Starts below the valid range so that a first key at 0 passes.
    float last = -1;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const json& k = v[i];
        T value{};
        if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !readValue(k[1], value))
            return r.fail(std::string(key) + "[" + std::to_string(i) + "]",
                          std::string("expected [life, ") + what + "]");
        const float at = k[0].get<float>();
        // Equal lives are allowed and make a step: with [0, 1], [0.5, 1], [0.5, 3] the curve gives
        // 1 up to life 0.5 and 3 after it.
        if (!(at >= 0 && at <= 1) || at < last)
            return r.fail(std::string(key) + "[" + std::to_string(i) + "]",
                          "life must rise from 0 to 1 along the keys");
        last = at;
        curve.keys.push_back({at, value});
    }
}

bool readSize(const json& v, float& out) {
    if (!v.is_number()) return false;
    out = v.get<float>();
    return out >= 0 && out <= 100;
}

bool readVec2(const json& v, Vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

} // namespace

EmitterRecipe parseEmitterRecipe(const json& doc, const std::string& name, std::string* error) {
    // `error` must not be null. It is cleared first because the caller takes an empty string as
    // success.
    error->clear();
    EmitterRecipe e;
    e.name = name;
    if (!doc.is_object()) {
        *error = "expected an object";
        return {};
    }
    RecipeReader r(doc, "", error);
    e.duration = r.number("duration", 1, 0.01f, 600);
    e.loop = r.flag("loop", false);
    e.rate = r.number("rate", 0, 0, 10000);
    e.maxParticles = r.integer("maxParticles", 500, 1, 100000);
    // `burst` is a short form for one burst at time 0, and it adds to the `bursts` list: `burst`
    // 20 with two listed bursts makes three.
    if (r.has("burst")) e.bursts.push_back({0, r.integer("burst", 1, 0, 100000)});
    if (const json* bursts = r.array("bursts")) {
        for (std::size_t i = 0; i < bursts->size() && r.ok(); ++i) {
            // The nested reader shares the error string, and its place carries the index, as in
            // bursts[2].
            RecipeReader br((*bursts)[i], r.place("bursts[" + std::to_string(i) + "]"), error);
            if (!(*bursts)[i].is_object()) {
                br.fail("", "expected {\"time\": s, \"count\": n}");
                break;
            }
            ParticleBurst b;
            b.time = br.number("time", 0, 0, 600);
            b.count = br.integer("count", 1, 0, 100000);
            e.bursts.push_back(b);
        }
    }
    if (r.ok() && e.rate == 0 && e.bursts.empty())
        r.fail("rate", "the effect emits nothing (give a rate or a burst)");
    r.range("lifetime", e.lifetimeMin, e.lifetimeMax, 1, 1, 0.01f, 600);
    r.range("speed", e.speedMin, e.speedMax, 1, 1, 0, 1000);
    e.angle = r.number("angle", 90, -360, 360);
    e.spread = r.number("spread", 0, 0, 360);
    if (r.has("gravity")) {
        // A plain number pulls down, so 9.8 becomes (0, -9.8). A pair is taken with its signs as
        // written, so [0, 9.8] pushes up.
        const json& g = doc["gravity"];
        if (g.is_number())
            e.gravity = {0, -g.get<float>()};
        else if (!readVec2(g, e.gravity))
            r.fail("gravity", "expected a number (pulling down) or [x, y]");
    }
    e.drag = r.number("drag", 0, 0, 100);
    e.radius = r.number("radius", 0, 0, 100);
    if (r.has("box") && !readVec2(doc["box"], e.box)) r.fail("box", "expected [width, height]");
    r.range("rotation", e.rotationMin, e.rotationMax, 0, 0, -3600, 3600);
    r.range("spin", e.spinMin, e.spinMax, 0, 0, -36000, 36000);
    r.range("sizeScale", e.sizeScaleMin, e.sizeScaleMax, 1, 1, 0, 100);
    // The position in this list is cast to the enum, so the names must stay in the order of
    // ParticleShape.
    e.shape = static_cast<ParticleShape>(r.choice("shape", {"circle", "square", "streak"}, 0));
    e.stretch = r.number("stretch", 0.05f, 0, 10);
    e.worldSpace = r.flag("worldSpace", true);
    readCurve<float>(r, "size", e.size, 0.1f, readSize, "a size");
    readCurve<Color>(r, "color", e.color, Color{1, 1, 1, 1}, readColor, "a colour [r, g, b(, a)]");
    if (const json* tints = r.array("tints")) {
        for (std::size_t i = 0; i < tints->size() && r.ok(); ++i) {
            Color c;
            if (!readColor((*tints)[i], c))
                r.fail("tints[" + std::to_string(i) + "]",
                       "expected a colour [r, g, b(, a)] with parts 0 to 1");
            else
                e.tints.push_back(c);
        }
    }
    // A half-read recipe is never returned; the caller gets a default one without a name.
    if (!r.ok()) return {};
    return e;
}

} // namespace woolly
