#include "platform/render/SpriteLibrary.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace woolly {

using nlohmann::json;

namespace {

// A problem in a sprite file; caught per sprite so the others still load.
struct BadSprite : std::runtime_error {
    BadSprite(const std::string& where, const std::string& what) : std::runtime_error(where + ": " + what) {}
};

float number(const json& j, const std::string& where) {
    if (!j.is_number()) throw BadSprite(where, "expected a number");
    const float v = j.get<float>();
    if (!std::isfinite(v)) throw BadSprite(where, "expected a finite number");
    return v;
}

Vec2 vec2(const json& j, const std::string& where) {
    if (!j.is_array() || j.size() != 2) throw BadSprite(where, "expected [x, y]");
    return {number(j[0], where + "/0"), number(j[1], where + "/1")};
}

Color colour(const json& j, const std::string& where) {
    if (j.is_string()) {
        const std::string hex = j.get<std::string>();
        if ((hex.size() != 7 && hex.size() != 9) || hex[0] != '#' ||
            hex.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string::npos)
            throw BadSprite(where, "expected \"#rrggbb\" or \"#rrggbbaa\"");
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; 1 + 2 * i < hex.size(); ++i)
            c[i] = static_cast<float>(std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16)) / 255.0f;
        return {c[0], c[1], c[2], c[3]};
    }
    if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
        float c[4] = {1, 1, 1, 1};
        for (std::size_t i = 0; i < j.size(); ++i) {
            c[i] = number(j[i], where + "/" + std::to_string(i));
            if (c[i] < 0 || c[i] > 1) throw BadSprite(where, "colour parts lie between 0 and 1");
        }
        return {c[0], c[1], c[2], c[3]};
    }
    throw BadSprite(where, "expected a colour");
}

Paint paint(const json& j, const std::string& where) {
    Paint p;
    if (j.is_null()) return p;
    if (!j.is_object()) {
        p.kind = Paint::Kind::Solid;
        p.color = colour(j, where);
        return p;
    }
    if (j.contains("linear")) {
        const json& l = j["linear"];
        if (!l.is_array() || l.size() != 2)
            throw BadSprite(where + "/linear", "expected [[x0, y0], [x1, y1]]");
        p.kind = Paint::Kind::Linear;
        p.from = vec2(l[0], where + "/linear/0");
        p.to = vec2(l[1], where + "/linear/1");
    } else if (j.contains("radial")) {
        const json& r = j["radial"];
        if (!r.is_array() || r.size() != 2) throw BadSprite(where + "/radial", "expected [[cx, cy], radius]");
        p.kind = Paint::Kind::Radial;
        p.from = vec2(r[0], where + "/radial/0");
        p.radius = number(r[1], where + "/radial/1");
    } else {
        throw BadSprite(where, "a gradient has \"linear\" or \"radial\"");
    }
    if (!j.contains("stops") || !j["stops"].is_array() || j["stops"].size() < 2)
        throw BadSprite(where + "/stops", "a gradient has at least two stops [at, colour]");
    const json& stops = j["stops"];
    for (std::size_t i = 0; i < stops.size(); ++i) {
        const std::string w = where + "/stops/" + std::to_string(i);
        if (!stops[i].is_array() || stops[i].size() != 2) throw BadSprite(w, "expected [at, colour]");
        p.stops.push_back({number(stops[i][0], w + "/0"), colour(stops[i][1], w + "/1")});
    }
    std::stable_sort(p.stops.begin(), p.stops.end(),
                     [](const GradientStop& a, const GradientStop& b) { return a.at < b.at; });
    p.color = p.stops.front().color;
    return p;
}

SpriteShape shape(const json& j, const std::string& where) {
    if (!j.is_object() || !j.contains("type") || !j["type"].is_string())
        throw BadSprite(where, "a shape is {\"type\": ...}");
    static const std::vector<std::string> allowed = {"type",    "center",   "radius", "radii",  "size",
                                                     "corner",  "rotation", "points", "closed", "fill",
                                                     "outline", "opacity",  "comment"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (std::find(allowed.begin(), allowed.end(), it.key()) == allowed.end())
            throw BadSprite(where + "/" + it.key(), "unknown key");
    SpriteShape s;
    const std::string type = j["type"].get<std::string>();
    if (type == "circle")
        s.type = SpriteShape::Type::Circle;
    else if (type == "ellipse")
        s.type = SpriteShape::Type::Ellipse;
    else if (type == "rect")
        s.type = SpriteShape::Type::Rect;
    else if (type == "polygon")
        s.type = SpriteShape::Type::Polygon;
    else if (type == "path")
        s.type = SpriteShape::Type::Path;
    else
        throw BadSprite(where + "/type", "unknown shape \"" + type + "\"");
    if (j.contains("center")) s.center = vec2(j["center"], where + "/center");
    if (j.contains("radius")) {
        const float r = number(j["radius"], where + "/radius");
        s.radii = {r, r};
    }
    if (j.contains("radii")) s.radii = vec2(j["radii"], where + "/radii");
    if (j.contains("size")) s.size = vec2(j["size"], where + "/size");
    if (j.contains("corner")) s.corner = number(j["corner"], where + "/corner");
    if (j.contains("rotation")) s.rotation = number(j["rotation"], where + "/rotation");
    if (j.contains("closed")) {
        if (!j["closed"].is_boolean()) throw BadSprite(where + "/closed", "expected a bool");
        s.closed = j["closed"].get<bool>();
    }
    if (j.contains("opacity")) s.opacity = std::clamp(number(j["opacity"], where + "/opacity"), 0.0f, 1.0f);
    if (s.type == SpriteShape::Type::Polygon || s.type == SpriteShape::Type::Path) {
        if (!j.contains("points") || !j["points"].is_array())
            throw BadSprite(where + "/points", "expected a list of [x, y]");
        const json& pts = j["points"];
        for (std::size_t i = 0; i < pts.size(); ++i)
            s.points.push_back(vec2(pts[i], where + "/points/" + std::to_string(i)));
        const std::size_t need = s.type == SpriteShape::Type::Polygon ? 3 : 2;
        if (s.points.size() < need)
            throw BadSprite(where + "/points", "needs at least " + std::to_string(need) + " points");
    }
    if (j.contains("fill")) s.fill = paint(j["fill"], where + "/fill");
    if (j.contains("outline")) {
        const json& o = j["outline"];
        if (!o.is_object() || !o.contains("width") || !o.contains("color"))
            throw BadSprite(where + "/outline", "expected {\"color\": paint, \"width\": units}");
        s.outline = paint(o["color"], where + "/outline/color");
        s.outlineWidth = number(o["width"], where + "/outline/width");
    }
    if (s.type == SpriteShape::Type::Path && !s.closed && !s.outline.visible())
        throw BadSprite(where, "an open path needs an outline to be seen");
    return s;
}

std::shared_ptr<Sprite> sprite(const std::string& name, const json& j, const std::string& where) {
    if (!j.is_object()) throw BadSprite(where, "a sprite is an object");
    auto s = std::make_shared<Sprite>();
    s->name = name;
    if (!j.contains("size")) throw BadSprite(where + "/size", "missing");
    s->size = vec2(j["size"], where + "/size");
    if (s->size.x <= 0 || s->size.y <= 0) throw BadSprite(where + "/size", "must be positive");
    if (j.contains("pivot")) s->pivot = vec2(j["pivot"], where + "/pivot");
    if (j.contains("pixelsPerUnit")) s->pixelsPerUnit = number(j["pixelsPerUnit"], where + "/pixelsPerUnit");
    if (s->pixelsPerUnit <= 0 || s->pixelsPerUnit * std::max(s->size.x, s->size.y) > 4096)
        throw BadSprite(where + "/pixelsPerUnit", "the raster must be 1 to 4096 pixels across");
    if (j.contains("border")) {
        const json& b = j["border"];
        if (!b.is_array() || b.size() != 4)
            throw BadSprite(where + "/border", "expected [left, bottom, right, top]");
        for (std::size_t i = 0; i < 4; ++i)
            s->border[i] = std::max(0.0f, number(b[i], where + "/border/" + std::to_string(i)));
    }
    if (!j.contains("shapes") || !j["shapes"].is_array())
        throw BadSprite(where + "/shapes", "expected a list");
    for (std::size_t i = 0; i < j["shapes"].size(); ++i)
        s->shapes.push_back(shape(j["shapes"][i], where + "/shapes/" + std::to_string(i)));
    return s;
}

} // namespace

void SpriteLibrary::loadDocument(const json& doc, const std::string& file,
                                 std::vector<std::string>& problems) {
    if (!doc.is_object() || !doc.contains("sprites") || !doc["sprites"].is_object()) {
        problems.push_back(file + ": /: a sprite file holds {\"sprites\": {\"Name\": {...}}}");
        return;
    }
    for (auto it = doc["sprites"].begin(); it != doc["sprites"].end(); ++it) {
        try {
            if (sprites_.count(it.key()))
                throw BadSprite("/sprites/" + it.key(), "a sprite of this name is already loaded");
            add(sprite(it.key(), it.value(), "/sprites/" + it.key()));
        } catch (const BadSprite& e) {
            problems.push_back(file + ": " + e.what());
        }
    }
}

void SpriteLibrary::loadFolder(const std::filesystem::path& folder, std::vector<std::string>& problems,
                               const std::function<std::string(const std::filesystem::path&)>& display) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) return;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.path().extension() == ".json") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto& path : files) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string name = display ? display(path) : path.string();
        json doc;
        try {
            doc = json::parse(ss.str());
        } catch (const json::parse_error& e) {
            problems.push_back(name + ": not valid JSON (" + e.what() + ")");
            continue;
        }
        loadDocument(doc, name, problems);
    }
}

void SpriteLibrary::add(std::shared_ptr<Sprite> sprite) {
    if (sprite) sprites_[sprite->name] = std::move(sprite);
}

const Sprite* SpriteLibrary::find(const std::string& name) const {
    auto it = sprites_.find(name);
    return it == sprites_.end() ? nullptr : it->second.get();
}

std::vector<std::string> SpriteLibrary::names() const {
    std::vector<std::string> out;
    for (auto& [name, s] : sprites_)
        out.push_back(name);
    return out;
}

} // namespace woolly
