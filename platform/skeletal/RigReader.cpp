/*
 * Turns rig JSON into a Rig, or into one error line that names the file and the place in it. The
 * text is first parsed to a JSON tree, then a Reader walks the tree top down, passing its helpers
 * a JSON pointer such as /bones/2/name that grows with the depth. The first mistake throws a
 * Problem, which ends the walk and drops the half-filled rig. Sections are read in order of need,
 * since later ones look up names the earlier ones stored: palette, bones, parts, skins,
 * animations.
 */
#include "platform/skeletal/RigReader.h"

#include "platform/data/JsonText.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <set>

namespace woolly {

namespace {

using json = nlohmann::json;

// A problem at a place in the file; caught by parse() and turned into the error line.
struct Problem {
    std::string where;
    std::string what;
};

// Makes a key fit for one step of a JSON pointer, where '/' parts the steps and '~' starts an
// escape. Going character by character keeps the '~' of a fresh "~1" from being escaped again:
// "a/b~c" gives "a~1b~0c".
std::string escapePointer(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

std::string typeOf(const json& j) {
    if (j.is_null()) return "null";
    if (j.is_boolean()) return "a bool";
    if (j.is_number()) return "a number";
    if (j.is_string()) return "a string";
    if (j.is_array()) return "a list";
    return "an object";
}

// Fills the caller's rig and is good for one read, since it appends to the rig's lists. After a
// failure the rig is left half filled, so the caller must throw it away.
class Reader {
  public:
    explicit Reader(Rig& rig) : rig_(rig) {}

    void read(const json& doc) {
        expectObject(doc, "", "the rig object");
        // Unknown keys are errors, so a misspelt optional key such as "skin" is reported and not
        // silently skipped.
        onlyKeys(doc, "", {"palette", "skins", "defaultSkin", "bones", "parts", "animations"});
        if (doc.contains("palette")) readPalette(doc["palette"], "/palette");
        // `doc` is const, and looking up a missing key with [] on a const JSON object is
        // undefined, so a contains() test stands before each lookup by name.
        if (!doc.contains("bones")) fail("", "a rig needs \"bones\"");
        readBones(doc["bones"], "/bones");
        if (doc.contains("parts")) readParts(doc["parts"], "/parts");
        // Skins need the finished part list: its size sets the length of `shows`, and "show" names
        // are looked up in it.
        if (doc.contains("skins")) readSkins(doc["skins"], "/skins");
        if (doc.contains("defaultSkin")) {
            rig_.defaultSkin = string(doc["defaultSkin"], "/defaultSkin");
            if (!rig_.hasSkin(rig_.defaultSkin))
                fail("/defaultSkin", "no skin named \"" + rig_.defaultSkin + "\"");
        } else if (!rig_.skins.empty()) {
            // The skins sit in a map sorted by name, so with "white" and "black" and no
            // "defaultSkin" the default is "black", whatever their order in the file. A rig
            // without skins keeps an empty default.
            rig_.defaultSkin = rig_.skins.begin()->first;
        }
        if (doc.contains("animations")) readAnimations(doc["animations"], "/animations");
    }

  private:
    // Does not return, so code after a failed test can rely on what was tested, and a function may
    // end in this call without a return value.
    [[noreturn]] static void fail(const std::string& where, const std::string& what) {
        throw Problem{where, what};
    }

    static void expectObject(const json& j, const std::string& at, const char* what) {
        if (!j.is_object()) fail(at, std::string("expected ") + what + ", got " + typeOf(j));
    }
    static void expectList(const json& j, const std::string& at) {
        if (!j.is_array()) fail(at, "expected a list, got " + typeOf(j));
    }
    // Call it after expectObject(): key() works on objects only, and on a list the JSON library
    // would throw its own exception, which parse() does not catch.
    static void onlyKeys(const json& j, const std::string& at, std::initializer_list<const char*> keys) {
        for (auto it = j.begin(); it != j.end(); ++it)
            if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
                fail(at + "/" + escapePointer(it.key()), "unknown key \"" + it.key() + "\"");
    }
    static float number(const json& j, const std::string& at) {
        if (!j.is_number()) fail(at, "expected a number, got " + typeOf(j));
        const float v = j.get<float>();
        // A value such as 1e39 fits a double but overflows to infinity as a float, which would
        // then spread through the sums made from it.
        if (!std::isfinite(v)) fail(at, "number out of range");
        return v;
    }
    static std::string string(const json& j, const std::string& at) {
        if (!j.is_string()) fail(at, "expected a string, got " + typeOf(j));
        return j.get<std::string>();
    }
    static bool boolean(const json& j, const std::string& at) {
        if (!j.is_boolean()) fail(at, "expected true or false, got " + typeOf(j));
        return j.get<bool>();
    }
    static Vec2 vec2(const json& j, const std::string& at) {
        if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number())
            fail(at, "expected [x, y], got " + typeOf(j));
        return {number(j[0], at + "/0"), number(j[1], at + "/1")};
    }
    // A scale is one number for both axes or [x, y].
    static Vec2 scale(const json& j, const std::string& at) {
        if (j.is_number()) {
            const float s = number(j, at);
            return {s, s};
        }
        return vec2(j, at);
    }
    static int hexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }
    // "#rrggbb", "#rrggbbaa" or [r, g, b(, a)] with channels from 0 to 1.
    static Color literalColor(const json& j, const std::string& at) {
        if (j.is_string()) {
            const std::string s = j.get<std::string>();
            if (s.size() != 7 && s.size() != 9) fail(at, "expected a colour \"#rrggbb\" or \"#rrggbbaa\"");
            float ch[4] = {1, 1, 1, 1};
            // The '#' shifts the digits by one, so those at i + 1 and i + 2 make channel i / 2. In
            // "#ff8000", i = 2 reads '8' and '0', and channel 1 is (8 * 16 + 0) / 255, about 0.5.
            // The loop makes three turns for 7 characters, leaving alpha at 1, and four for 9.
            for (std::size_t i = 0; i + 1 < s.size(); i += 2) {
                const int hi = hexDigit(s[i + 1]), lo = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
                if (hi < 0 || lo < 0) fail(at, "\"" + s + "\" is not a colour");
                ch[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            return {ch[0], ch[1], ch[2], ch[3]};
        }
        if (!j.is_array() || (j.size() != 3 && j.size() != 4))
            fail(at, "expected a colour, got " + typeOf(j));
        float ch[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            ch[i] = number(j[i], at + "/" + std::to_string(i));
            if (ch[i] < 0 || ch[i] > 1) fail(at + "/" + std::to_string(i), "colour channels go from 0 to 1");
        }
        return {ch[0], ch[1], ch[2], ch[3]};
    }
    // A palette slot by name, or a literal colour.
    ColorSource colorSource(const json& j, const std::string& at) const {
        if (j.is_string() && !j.get<std::string>().starts_with("#")) {
            const std::string slot = j.get<std::string>();
            auto it = rig_.palette.find(slot);
            if (it == rig_.palette.end()) fail(at, "no palette colour named \"" + slot + "\"");
            // Keeps both: the slot name lets a skin recolour it later, and the colour is the
            // palette's own value. A literal colour has an empty slot.
            return {slot, it->second};
        }
        return {"", literalColor(j, at)};
    }

    void readPalette(const json& j, const std::string& at) {
        expectObject(j, at, "an object of colours");
        for (auto it = j.begin(); it != j.end(); ++it)
            rig_.palette[it.key()] = literalColor(it.value(), at + "/" + escapePointer(it.key()));
    }

    // A skin maps palette slots to colours; its key "show" lists parts it shows.
    void readSkins(const json& j, const std::string& at) {
        expectObject(j, at, "an object of skins");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string skinAt = at + "/" + escapePointer(it.key());
            expectObject(it.value(), skinAt, "an object of colours");
            auto& skin = rig_.skins[it.key()];
            // One flag per part, set before the loop, so a skin without "show" still has a
            // full-length list that can be indexed by part.
            skin.shows.assign(rig_.parts.size(), false);
            for (auto c = it.value().begin(); c != it.value().end(); ++c) {
                const std::string slotAt = skinAt + "/" + escapePointer(c.key());
                if (c.key() == "show") {
                    expectList(c.value(), slotAt);
                    for (std::size_t i = 0; i < c.value().size(); ++i) {
                        const std::string part = string(c.value()[i], slotAt + "/" + std::to_string(i));
                        const int index = rig_.partIndex(part);
                        if (index < 0)
                            fail(slotAt + "/" + std::to_string(i), "no part named \"" + part + "\"");
                        skin.shows[static_cast<std::size_t>(index)] = true;
                    }
                    continue;
                }
                if (!rig_.palette.contains(c.key()))
                    fail(slotAt, "no palette colour named \"" + c.key() + "\"");
                skin.colors[c.key()] = literalColor(c.value(), slotAt);
            }
        }
    }

    void readBones(const json& j, const std::string& at) {
        expectList(j, at);
        if (j.empty()) fail(at, "a rig needs at least one bone");
        if (j.size() > RigReader::kBonesMost)
            fail(at, "more than " + std::to_string(RigReader::kBonesMost) + " bones in one rig");
        // Names looked up as they come, so a rig of many bones reads in proportion to its size.
        std::unordered_map<std::string, int> byName;
        // Each turn either adds a bone or throws, so the bone at list place i gets index i.
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string boneAt = at + "/" + std::to_string(i);
            const json& b = j[i];
            expectObject(b, boneAt, "a bone object");
            onlyKeys(b, boneAt, {"name", "parent", "position", "rotation", "scale"});
            RigBone bone;
            if (!b.contains("name")) fail(boneAt, "a bone needs a \"name\"");
            bone.name = string(b["name"], boneAt + "/name");
            if (bone.name.empty() || bone.name.find('/') != std::string::npos)
                fail(boneAt + "/name", "a bone name is not empty and has no '/'");
            if (byName.count(bone.name)) fail(boneAt + "/name", "a second bone named \"" + bone.name + "\"");
            if (b.contains("parent")) {
                const std::string parent = string(b["parent"], boneAt + "/parent");
                const auto found = byName.find(parent);
                // Only bones already read are in the map, so a parent's index is below its
                // child's. That rules out loops and lets code walk the bones once, in order, with
                // each parent done before its children. In the list hip, leg, foot, the foot finds
                // leg at 1.
                bone.parent = found == byName.end() ? -1 : found->second;
                if (bone.parent < 0) fail(boneAt + "/parent", "no earlier bone named \"" + parent + "\"");
            } else if (i > 0) {
                // Bone 0 cannot name a parent either, as the map is still empty then; so it is the
                // one root.
                fail(boneAt, "only the first bone has no \"parent\"");
            }
            if (b.contains("position")) bone.position = vec2(b["position"], boneAt + "/position");
            if (b.contains("rotation")) bone.rotation = number(b["rotation"], boneAt + "/rotation");
            if (b.contains("scale")) bone.scale = scale(b["scale"], boneAt + "/scale");
            // The size before the push is the index the bone is about to get. This must come
            // before the move, which may leave the name empty.
            byName.emplace(bone.name, static_cast<int>(rig_.bones.size()));
            rig_.bones.push_back(std::move(bone));
        }
    }

    void readParts(const json& j, const std::string& at) {
        expectList(j, at);
        if (j.size() > RigReader::kPartsMost)
            fail(at, "more than " + std::to_string(RigReader::kPartsMost) + " parts in one rig");
        // List order is kept, since it is both the drawing order and the index that skins and
        // timelines use.
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string partAt = at + "/" + std::to_string(i);
            const json& p = j[i];
            expectObject(p, partAt, "a part object");
            onlyKeys(p, partAt,
                     {"name", "bone", "sprite", "position", "rotation", "scale", "color", "visible"});
            RigPart part;
            if (!p.contains("name")) fail(partAt, "a part needs a \"name\"");
            part.name = string(p["name"], partAt + "/name");
            if (part.name.empty() || part.name.find('/') != std::string::npos)
                fail(partAt + "/name", "a part name is not empty and has no '/'");
            if (rig_.partIndex(part.name) >= 0)
                fail(partAt + "/name", "a second part named \"" + part.name + "\"");
            if (!p.contains("bone")) fail(partAt, "a part needs a \"bone\"");
            const std::string bone = string(p["bone"], partAt + "/bone");
            // The bones are complete by now, so a part may hang on any of them, whatever its place
            // in the list.
            part.bone = rig_.boneIndex(bone);
            if (part.bone < 0) fail(partAt + "/bone", "no bone named \"" + bone + "\"");
            if (!p.contains("sprite")) fail(partAt, "a part needs a \"sprite\"");
            // Only checked to be a string; whether such a sprite exists is left to
            // RigLibrary::checkAll().
            part.sprite = string(p["sprite"], partAt + "/sprite");
            if (p.contains("position")) part.position = vec2(p["position"], partAt + "/position");
            if (p.contains("rotation")) part.rotation = number(p["rotation"], partAt + "/rotation");
            if (p.contains("scale")) part.scale = scale(p["scale"], partAt + "/scale");
            if (p.contains("color")) part.color = colorSource(p["color"], partAt + "/color");
            if (p.contains("visible")) part.visible = boolean(p["visible"], partAt + "/visible");
            rig_.parts.push_back(std::move(part));
        }
    }

    static Curve curve(const json& j, const std::string& at) {
        const std::string s = string(j, at);
        if (s == "linear") return Curve::Linear;
        if (s == "stepped") return Curve::Stepped;
        if (s == "smooth") return Curve::Smooth;
        fail(at, "a curve is \"linear\", \"stepped\" or \"smooth\", not \"" + s + "\"");
    }

    // Keys are [time, value] or [time, value, curve], in rising time within the duration.
    template <class T, class ReadValue>
    std::vector<Key<T>> keys(const json& j, const std::string& at, float duration, Curve fallback,
                             ReadValue readValue) const {
        expectList(j, at);
        // sampleKeys() reads a key without testing for an empty list, so a timeline without keys
        // must be left out, not written as [].
        if (j.empty()) fail(at, "a timeline needs at least one key");
        std::vector<Key<T>> out;
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string keyAt = at + "/" + std::to_string(i);
            const json& k = j[i];
            if (!k.is_array() || k.size() < 2 || k.size() > 3)
                fail(keyAt, "expected a key [time, value] or [time, value, curve], got " + typeOf(k));
            Key<T> key;
            key.time = number(k[0], keyAt + "/0");
            // The small margin lets a key meant for the very end pass in spite of rounding: with a
            // duration of 1, a time of 1.000005 passes and 1.1 fails.
            if (key.time < 0 || key.time > duration + 1e-5f)
                fail(keyAt + "/0", "key time " + std::to_string(key.time) + " lies outside the duration");
            // Strictly rising, so spanAt() can search in order and finds a gap above 0 between two
            // keys. A repeated time such as 0.5, 0.5 fails; a jump is written with a stepped
            // curve.
            if (!out.empty() && key.time <= out.back().time) fail(keyAt + "/0", "key times must rise");
            key.value = readValue(k[1], keyAt + "/1");
            // The key's own curve wins over the fallback. It shapes the way to the next key, so
            // spanAt() does not use it on the last one.
            key.curve = k.size() == 3 ? curve(k[2], keyAt + "/2") : fallback;
            out.push_back(std::move(key));
        }
        return out;
    }

    void readAnimations(const json& j, const std::string& at) {
        expectObject(j, at, "an object of animations");
        // JSON objects are sorted by key here, so the animations are stored by name and not in
        // file order.
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string animAt = at + "/" + escapePointer(it.key());
            const json& a = it.value();
            expectObject(a, animAt, "an animation object");
            onlyKeys(a, animAt, {"duration", "curve", "bones", "parts"});
            RigAnimation anim;
            anim.name = it.key();
            if (!a.contains("duration")) fail(animAt, "an animation needs a \"duration\"");
            // Read before the timelines, which check their key times against it.
            anim.duration = number(a["duration"], animAt + "/duration");
            if (anim.duration <= 0) fail(animAt + "/duration", "the duration is more than 0");
            const Curve fallback = a.contains("curve") ? curve(a["curve"], animAt + "/curve") : Curve::Linear;
            if (a.contains("bones")) readBoneTimelines(a["bones"], animAt + "/bones", anim, fallback);
            if (a.contains("parts")) readPartTimelines(a["parts"], animAt + "/parts", anim, fallback);
            rig_.animations.push_back(std::move(anim));
        }
    }

    void readBoneTimelines(const json& j, const std::string& at, RigAnimation& anim, Curve fallback) const {
        expectObject(j, at, "an object of bone timelines");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string tlAt = at + "/" + escapePointer(it.key());
            BoneTimeline tl;
            tl.bone = rig_.boneIndex(it.key());
            if (tl.bone < 0) fail(tlAt, "no bone named \"" + it.key() + "\"");
            const json& b = it.value();
            expectObject(b, tlAt, "a bone timeline object");
            onlyKeys(b, tlAt, {"rotate", "translate", "scale"});
            // The three channels differ only in the value reader handed to keys(). A channel left
            // out stays an empty list, and code that plays the animation must test for that, since
            // sampling an empty list is not allowed.
            if (b.contains("rotate"))
                tl.rotate = keys<float>(b["rotate"], tlAt + "/rotate", anim.duration, fallback, number);
            if (b.contains("translate"))
                tl.translate = keys<Vec2>(b["translate"], tlAt + "/translate", anim.duration, fallback, vec2);
            if (b.contains("scale"))
                tl.scale = keys<Vec2>(b["scale"], tlAt + "/scale", anim.duration, fallback, scale);
            anim.bones.push_back(std::move(tl));
        }
    }

    void readPartTimelines(const json& j, const std::string& at, RigAnimation& anim, Curve fallback) const {
        expectObject(j, at, "an object of part timelines");
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string tlAt = at + "/" + escapePointer(it.key());
            PartTimeline tl;
            tl.part = rig_.partIndex(it.key());
            if (tl.part < 0) fail(tlAt, "no part named \"" + it.key() + "\"");
            const json& p = it.value();
            expectObject(p, tlAt, "a part timeline object");
            onlyKeys(p, tlAt, {"color", "visible"});
            // Colour needs a lambda because colorSource() looks in this rig's palette; the other
            // value readers are static and are passed by name.
            if (p.contains("color"))
                tl.color = keys<ColorSource>(
                    p["color"], tlAt + "/color", anim.duration, fallback,
                    [this](const json& v, const std::string& vAt) { return colorSource(v, vAt); });
            // Stepped takes the place of the animation's curve, as visibility cannot blend. With
            // keys [0, true] and [0.5, false] the part shows before 0.5 and is hidden from exactly
            // 0.5 on.
            if (p.contains("visible"))
                tl.visible =
                    keys<bool>(p["visible"], tlAt + "/visible", anim.duration, Curve::Stepped, boolean);
            anim.parts.push_back(std::move(tl));
        }
    }

    Rig& rig_;
};

} // namespace

std::optional<Rig> RigReader::parse(const std::string& text, const std::string& rigName,
                                    const std::string& file, std::string* error) {
    std::string where;
    const auto doc = JsonText::parse(text, &where);
    if (!doc) {
        if (error) *error = file + ":" + where;
        return std::nullopt;
    }
    Rig rig;
    rig.name = rigName;
    try {
        Reader(rig).read(*doc);
    } catch (const Problem& p) {
        // A full line reads, for example: sheep.json: /bones/2/parent: no earlier bone named
        // "hip". A problem with the document as a whole has an empty place and is shown at "/".
        if (error) *error = file + ": " + (p.where.empty() ? "/" : p.where) + ": " + p.what;
        return std::nullopt;
    }
    return rig;
}

} // namespace woolly
