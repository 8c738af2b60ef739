/*
 * Turns the text of an SVG document into a Sprite. The root element gives the sprite's box, scale,
 * pivot and border; then the tree is walked in document order and its drawable elements are
 * appended as shapes, with style and transform handed down as copies. Gradients are gathered by id
 * before the walk, so a fill may name one that is defined further down, and they are worked out
 * once the shape using them is known. Failures travel as two exception types: one costs a single
 * element, the other the whole sprite, and both end as lines in the caller's list of problems.
 */
#include "platform/render/SvgReader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <tinyxml2.h>

namespace woolly {

namespace {

using tinyxml2::XMLAttribute;
using tinyxml2::XMLElement;

constexpr double kPi = 3.14159265358979323846;
// How far a chain of gradients may build on one another (a loop ends there).
constexpr int kHrefDepth = 16;
// The farthest a viewBox reaches in sprite units: far beyond any sprite, within what a float
// keeps to a fraction of a unit.
constexpr double kBoxMost = 1e6;

// A problem with one element: it is reported and the element left out.
struct BadElement {
    // Says what is wrong without naming the element; the place that catches it adds the file, the
    // line and the tag.
    std::string what;
};

// A problem that leaves the document without a sprite.
struct BadDocument {
    int line;
    std::string what;
};

// A fixed set of characters, so the result does not hang on the C locale as std::isspace would.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// The result is a view into the same characters, so the string behind it has to outlive it.
std::string_view trim(std::string_view s) {
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// Takes a run of spaces and commas of whatever length, none included, so it may be called before a
// number or at the end of a list alike.
void skipSeparators(std::string_view& s) {
    while (!s.empty() && (isSpace(s.front()) || s.front() == ','))
        s.remove_prefix(1);
}

// Reads one number from the front of `s` (after spaces and commas).
bool readNumber(std::string_view& s, double& out) {
    skipSeparators(s);
    if (s.empty()) return false;
    // std::from_chars takes a minus sign but refuses a plus, so the plus is stepped over in a copy
    // of the view. It stops at the first character that cannot go on the number: "10-5" gives 10
    // and leaves "-5" for the next call, as packed path data needs.
    std::string_view body = s;
    if (body.front() == '+') body.remove_prefix(1);
    // The comparison below is written as a negation so that "nan", which from_chars accepts, fails
    // it as well as "inf" does.
    const auto r = std::from_chars(body.data(), body.data() + body.size(), out);
    // A sprite keeps its numbers as floats: one beyond them is no number of a sprite.
    if (r.ec != std::errc() || !(std::fabs(out) <= std::numeric_limits<float>::max())) return false;
    // The distance is measured from the start of `s`, not of `body`, so a leading plus is taken
    // off with the number: for "+1.5 2" four characters go.
    s.remove_prefix(static_cast<std::size_t>(r.ptr - s.data()));
    return true;
}

// Every number of a list ("1 2, 3"); none when anything else is in it.
std::optional<std::vector<double>> numberList(std::string_view s) {
    // An empty or blank string gives an empty list, not nullopt, so callers have to check the size
    // as well as the presence of a result.
    std::vector<double> out;
    double v = 0;
    for (;;) {
        skipSeparators(s);
        if (s.empty()) return out;
        if (!readNumber(s, v)) return std::nullopt;
        out.push_back(v);
    }
}

std::string quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// A plain length in user units: a number, optionally in "px".
double length(std::string_view name, std::string_view value) {
    // The sign is not checked here, so callers that need a positive length test for it themselves.
    // "12px" gives 12, while "12em" leaves "em" behind the number and is refused.
    std::string_view s = trim(value);
    if (s.ends_with("px")) s.remove_suffix(2);
    double v = 0;
    std::string_view rest = s;
    if (!readNumber(rest, v) || !trim(rest).empty())
        throw BadElement{name.empty()
                             ? "expected a length, got " + quoted(value)
                             : std::string(name) + " " + quoted(value) + " is not a length in user units"};
    return v;
}

float unitInterval(std::string_view name, std::string_view value) {
    std::string_view s = trim(value);
    const bool percent = s.ends_with('%');
    // The sign is cut off before reading, and the value is divided by 100 and then clamped: "50%"
    // gives 0.5, "150%" gives 1 and "-0.2" gives 0. Out-of-range values are therefore no problem
    // to report; text that is not a number is.
    if (percent) s.remove_suffix(1);
    double v = 0;
    std::string_view rest = s;
    if (!readNumber(rest, v) || !trim(rest).empty())
        throw BadElement{std::string(name) + " " + quoted(value) + " is not a number"};
    return std::clamp(static_cast<float>(percent ? v / 100 : v), 0.0f, 1.0f);
}

// Gives -1 for a character that is no hex digit, which the caller has to test before doing sums
// with it.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "#rgb", "#rrggbb", "rgb(r, g, b)" (0..255 or percentages) or one of a few names.
std::optional<Color> colour(std::string_view value) {
    // Gives nullopt instead of throwing, so that the caller can name the property in its message.
    const std::string_view s = trim(value);
    if (s.starts_with('#')) {
        const std::string_view hex = s.substr(1);
        if (hex.size() != 3 && hex.size() != 6) return std::nullopt;
        float c[3] = {0, 0, 0};
        for (std::size_t i = 0; i < 3; ++i) {
            // With three digits the same one serves as high and low half: the 8 of "#f80" becomes
            // 8 * 16 + 8 = 136, as if "#ff8800" had been written. With six digits channel i takes
            // digits 2i and 2i + 1.
            const int hi = hexDigit(hex[hex.size() == 3 ? i : 2 * i]);
            const int lo = hexDigit(hex[hex.size() == 3 ? i : 2 * i + 1]);
            if (hi < 0 || lo < 0) return std::nullopt;
            c[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
        }
        return Color{c[0], c[1], c[2], 1};
    }
    if (s.starts_with("rgb(") && s.ends_with(')')) {
        // The two tests above mean there are at least five characters, so size - 5, which drops
        // "rgb(" and ")", cannot wrap round.
        std::string_view body = s.substr(4, s.size() - 5);
        float c[3] = {0, 0, 0};
        for (int i = 0; i < 3; ++i) {
            double v = 0;
            if (!readNumber(body, v)) return std::nullopt;
            skipSeparators(body);
            if (!body.empty() && body.front() == '%') {
                body.remove_prefix(1);
                // Brings a percentage to the 0..255 scale so that the division below serves both
                // forms: 50% becomes 127.5 and then 0.5.
                v = v * 2.55;
            }
            c[i] = std::clamp(static_cast<float>(v / 255.0), 0.0f, 1.0f);
        }
        skipSeparators(body);
        if (!body.empty()) return std::nullopt;
        return Color{c[0], c[1], c[2], 1};
    }
    // Built at the first call and kept. Names are compared letter for letter, so "Red" is not
    // found.
    static const std::map<std::string_view, Color> names = {
        {"black", {0, 0, 0, 1}},         {"white", {1, 1, 1, 1}},
        {"red", {1, 0, 0, 1}},           {"green", {0, 128 / 255.0f, 0, 1}},
        {"blue", {0, 0, 1, 1}},          {"yellow", {1, 1, 0, 1}},
        {"gray", {0.5f, 0.5f, 0.5f, 1}}, {"grey", {0.5f, 0.5f, 0.5f, 1}},
        {"transparent", {0, 0, 0, 0}},
    };
    if (auto it = names.find(s); it != names.end()) return it->second;
    return std::nullopt;
}

// A transform list: matrix, translate, scale, rotate, skewX, skewY, applied left to right.
Affine2 transformList(std::string_view value) {
    // Starts as the identity, which is also the result for an empty list.
    Affine2 m;
    std::string_view s = value;
    for (;;) {
        skipSeparators(s);
        if (s.empty()) return m;
        // Looks for the first pair of brackets from here on; what stands before the opening one is
        // the function's name.
        const std::size_t open = s.find('(');
        const std::size_t close = s.find(')');
        if (open == std::string_view::npos || close == std::string_view::npos || close < open)
            throw BadElement{"transform " + quoted(value) + " is not a transform list"};
        const std::string_view name = trim(s.substr(0, open));
        const auto args = numberList(s.substr(open + 1, close - open - 1));
        // `name` stays good after this, as it views the characters of `value` and not `s` itself.
        s.remove_prefix(close + 1);
        if (!args) throw BadElement{"transform " + quoted(value) + ": the arguments of " + std::string(name)};
        const auto& a = *args;
        const std::size_t n = a.size();
        auto f = [&](std::size_t i) { return static_cast<float>(a[i]); };
        auto bad = [&] {
            return BadElement{"transform " + quoted(value) + ": " + std::string(name) +
                              " takes other arguments"};
        };
        // Also starts as the identity, so the branches below set just the entries their function
        // changes.
        Affine2 t;
        if (name == "matrix") {
            if (n != 6) throw bad();
            t = {f(0), f(1), f(2), f(3), f(4), f(5)};
        } else if (name == "translate") {
            if (n != 1 && n != 2) throw bad();
            t.tx = f(0);
            t.ty = n == 2 ? f(1) : 0.0f;
        } else if (name == "scale") {
            if (n != 1 && n != 2) throw bad();
            t.a = f(0);
            // One argument scales both axes alike; for translate above, a missing second argument
            // means 0 instead.
            t.d = n == 2 ? f(1) : f(0);
        } else if (name == "rotate") {
            if (n != 1 && n != 3) throw bad();
            // The sums are done in double and narrowed at the end. rotate(90) gives cs 0 and sn 1,
            // near enough, which takes (1, 0) to (0, 1).
            const double rad = a[0] * kPi / 180;
            const float cs = static_cast<float>(std::cos(rad)), sn = static_cast<float>(std::sin(rad));
            t = {cs, sn, -sn, cs, 0, 0};
            // A turn about a point: the right-hand factor acts first, so the point is moved to the
            // origin, the turn is made there, and the point is moved back.
            if (n == 3) t = Affine2{1, 0, 0, 1, f(1), f(2)} * t * Affine2{1, 0, 0, 1, -f(1), -f(2)};
        } else if (name == "skewX" || name == "skewY") {
            if (n != 1) throw bad();
            // The shift per unit of the other axis: skewX(45) gives k = 1, so a point at y = 3
            // moves 3 to the right.
            const float k = static_cast<float>(std::tan(a[0] * kPi / 180));
            if (name == "skewX")
                t.c = k;
            else
                t.b = k;
        } else {
            throw BadElement{"transform " + quoted(value) + ": unknown function " + quoted(name)};
        }
        // Multiplying on the right makes the function written last act first on a point:
        // "translate(10) scale(2)" takes x = 3 to 6 and then to 16. Swapping the factors would
        // give 26.
        m = m * t;
    }
}

// Path data: M L H V C S Q T A Z, absolute and relative; quadratic curves and arcs become
// cubic curves.
class PathData {
  public:
    // A letter sets the command, and it stays in force while numbers follow, so "L 1 1 2 2" is two
    // lines. The subpaths are moved out at the end and the current point is not reset, so one
    // object reads one path.
    std::vector<Subpath> read(std::string_view d) {
        s_ = d;
        char command = 0;
        for (;;) {
            skipSeparators(s_);
            if (s_.empty()) break;
            const char c = s_.front();
            // The cast matters: isalpha is undefined for negative values, which bytes of non-ASCII
            // text can be where char is signed.
            if (std::isalpha(static_cast<unsigned char>(c))) {
                if (!std::strchr("MmLlHhVvCcSsQqTtAaZz", c))
                    throw BadElement{"path data: unknown command '" + std::string(1, c) + "'"};
                command = c;
                s_.remove_prefix(1);
            } else if (command == 0) {
                throw BadElement{"path data starts with a command (M)"};
            } else if (command == 'Z' || command == 'z') {
                // Z reads no numbers, so without this test step() would consume nothing and the
                // loop would never end.
                throw BadElement{"path data: numbers after Z"};
            }
            step(command);
            // Numbers after a move go on as lines.
            if (command == 'M') command = 'L';
            // The case is kept, so the lines after a relative move are relative too: "m 1 1 2 0"
            // moves to (1, 1) and draws to (3, 1).
            if (command == 'm') command = 'l';
        }
        return std::move(subpaths_);
    }

  private:
    double number() {
        double v = 0;
        if (!readNumber(s_, v))
            throw BadElement{"path data: a number is missing or malformed near " + quoted(s_.substr(0, 12))};
        return v;
    }
    // `current_` does not change until a whole command has been read, so the control points of a
    // relative curve are offsets from where the curve starts: "c 1 0 2 0 3 0" at (10, 0) gives x =
    // 11, 12 and 13.
    Vec2 point(bool relative) {
        const double x = number();
        const double y = number();
        Vec2 p{static_cast<float>(x), static_cast<float>(y)};
        return relative ? p + current_ : p;
    }
    // Reads exactly one character, because flags may be written without a gap: in "0110 10" the
    // flags are 0 and 1 and the end point is (10, 10). readNumber() would swallow "0110" whole.
    bool flag() {
        skipSeparators(s_);
        if (s_.empty() || (s_.front() != '0' && s_.front() != '1'))
            throw BadElement{"path data: an arc flag is 0 or 1"};
        const bool f = s_.front() == '1';
        s_.remove_prefix(1);
        return f;
    }
    // Gives the subpath that the next segment belongs to. After Z a drawing command may come
    // without a move; it then begins a new subpath at the point Z went back to. Before a first
    // move there is nothing to add to, and the path is refused.
    Subpath& open() {
        if (subpaths_.empty()) throw BadElement{"path data starts with a command (M)"};
        if (subpaths_.back().closed) subpaths_.push_back({current_, {}, false});
        return subpaths_.back();
    }
    void lineTo(Vec2 p) {
        // This comes before `current_` is changed, since open() may begin a subpath at the old
        // current point.
        open().segments.push_back({false, {}, {}, p});
        current_ = p;
    }
    void curveTo(Vec2 c1, Vec2 c2, Vec2 p) {
        open().segments.push_back({true, c1, c2, p});
        // Kept for a following S, which mirrors it. Quadratic curves and arcs pass through here
        // too and leave their own value behind, so step() looks at the previous command before
        // using it.
        lastCubic_ = c2;
        current_ = p;
    }

    void step(char command) {
        const bool rel = std::islower(static_cast<unsigned char>(command)) != 0;
        const char up = static_cast<char>(std::toupper(static_cast<unsigned char>(command)));
        // S and T mirror the last control point if the command before was of their own kind, and
        // otherwise start from the current point, so the previous letter is saved before it is
        // overwritten.
        const char previous = previous_;
        previous_ = up;
        switch (up) {
        case 'M':
            current_ = point(rel);
            start_ = current_;
            subpaths_.push_back({current_, {}, false});
            break;
        case 'Z':
            // The flag closes the outline without adding a segment. The current point goes back to
            // the start of the subpath, from where the next relative command counts.
            if (!subpaths_.empty()) subpaths_.back().closed = true;
            current_ = start_;
            break;
        case 'L':
            lineTo(point(rel));
            break;
        case 'H': {
            const float x = static_cast<float>(number());
            lineTo({rel ? current_.x + x : x, current_.y});
            break;
        }
        case 'V': {
            const float y = static_cast<float>(number());
            lineTo({current_.x, rel ? current_.y + y : y});
            break;
        }
        case 'C': {
            // The three initialisers run from left to right, so the points are read in the order
            // they are written. As arguments of one call their order would be unspecified.
            const Vec2 c1 = point(rel), c2 = point(rel), p = point(rel);
            curveTo(c1, c2, p);
            break;
        }
        case 'S': {
            // Mirrors the last control point through the current point so that the join is smooth:
            // at (10, 0) with the last one at (8, 3) this gives (12, -3).
            const Vec2 c1 = previous == 'C' || previous == 'S' ? current_ * 2 - lastCubic_ : current_;
            const Vec2 c2 = point(rel), p = point(rel);
            curveTo(c1, c2, p);
            break;
        }
        case 'Q':
        case 'T': {
            const Vec2 q = up == 'Q'
                               ? point(rel)
                               : (previous == 'Q' || previous == 'T' ? current_ * 2 - lastQuad_ : current_);
            const Vec2 p = point(rel);
            const Vec2 from = current_;
            // What is kept is the quadratic control point, not the cubic ones made from it, so
            // that a run of T commands goes on mirroring the right point.
            lastQuad_ = q;
            // The same curve as a cubic: each control point lies two thirds of the way from an end
            // to q. From (0, 0) by q = (3, 3) to (6, 0) they are (2, 2) and (4, 2).
            curveTo(from + (q - from) * (2.0f / 3), p + (q - p) * (2.0f / 3), p);
            break;
        }
        case 'A': {
            // Numbers and flags are read in separate declarations to keep their order; the end
            // point is then the one call argument that still reads from the text.
            const double rx = number(), ry = number(), angle = number();
            const bool large = flag(), sweep = flag();
            arcTo(rx, ry, angle, large, sweep, point(rel));
            break;
        }
        }
    }

    // An elliptical arc as cubic pieces of at most a quarter turn each.
    void arcTo(double rx, double ry, double angle, bool large, bool sweep, Vec2 to) {
        const Vec2 from = current_;
        // An arc back to its own start draws nothing. It also has no single centre to find, as the
        // half chord below would be zero.
        if (from == to) return;
        rx = std::fabs(rx), ry = std::fabs(ry);
        if (rx == 0 || ry == 0) {
            lineTo(to);
            return;
        }
        const double phi = angle * kPi / 180, cp = std::cos(phi), sp = std::sin(phi);
        const double dx = (from.x - to.x) / 2.0, dy = (from.y - to.y) / 2.0;
        // Half the chord, turned into the ellipse's own axes, where the sums below need no
        // rotation.
        const double x1 = cp * dx + sp * dy, y1 = -sp * dx + cp * dy;
        const double lambda = x1 * x1 / (rx * rx) + y1 * y1 / (ry * ry);
        // Above 1 the radii are too small to reach both ends, and they grow in proportion until
        // they just do. From (0, 0) to (10, 0) with radius 2, lambda is 25 / 4 = 6.25, so the
        // radius becomes 2 * 2.5 = 5.
        if (lambda > 1) rx *= std::sqrt(lambda), ry *= std::sqrt(lambda);
        const double num = rx * rx * ry * ry - rx * rx * y1 * y1 - ry * ry * x1 * x1;
        const double den = rx * rx * y1 * y1 + ry * ry * x1 * x1;
        // After such growth `num` is zero but for rounding and may come out slightly negative, so
        // it is held at 0 before the root. The centre then lies halfway between the ends.
        double k = den > 0 ? std::sqrt(std::max(0.0, num / den)) : 0.0;
        // Two ellipses pass through both ends, with their centres on opposite sides of the chord,
        // and the flags pick one. From (10, 0) to (0, 10) with radius 10, small and sweeping, k
        // stays 1 and the centre is (0, 0); with k = -1 it would be (10, 10).
        if (large == sweep) k = -k;
        const double cx1 = k * rx * y1 / ry, cy1 = -k * ry * x1 / rx;
        const double cx = cp * cx1 - sp * cy1 + (from.x + to.x) / 2.0;
        const double cy = sp * cx1 + cp * cy1 + (from.y + to.y) / 2.0;
        const double theta = std::atan2((y1 - cy1) / ry, (x1 - cx1) / rx);
        double delta = std::atan2((-y1 - cy1) / ry, (-x1 - cx1) / rx) - theta;
        // The difference of two atan2 results may have the wrong sign for the direction asked for,
        // and one full turn puts that right: from 170 to -170 degrees is -340, which becomes 20
        // when sweeping.
        if (sweep && delta < 0) delta += 2 * kPi;
        if (!sweep && delta > 0) delta -= 2 * kPi;
        // Radii too small or too large to compute with (their squares under- or overflow) make an
        // arc no float can hold: it is drawn as the straight line it all but is.
        if (!std::isfinite(cx) || !std::isfinite(cy) || !std::isfinite(theta) || !std::isfinite(delta) ||
            !std::isfinite(rx) || !std::isfinite(ry)) {
            lineTo(to);
            return;
        }
        // `delta` is known to be finite here, which the cast to int needs. The small allowance
        // keeps a quarter turn that rounding made a hair too long from becoming two pieces; 270
        // degrees gives three.
        const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (kPi / 2) - 1e-9)));
        // `t` is the length of the control arms as a share of the tangent, about 0.5523 for a
        // quarter turn. It takes the sign of `d`, so the arms point along the direction of travel
        // either way round.
        const double d = delta / pieces, t = 4.0 / 3.0 * std::tan(d / 4);
        auto at = [&](double a) {
            const double ex = rx * std::cos(a), ey = ry * std::sin(a);
            return Vec2{static_cast<float>(cx + cp * ex - sp * ey),
                        static_cast<float>(cy + sp * ex + cp * ey)};
        };
        auto tangent = [&](double a) {
            const double ex = -rx * std::sin(a), ey = ry * std::cos(a);
            return Vec2{static_cast<float>(cp * ex - sp * ey), static_cast<float>(sp * ex + cp * ey)};
        };
        double a0 = theta;
        for (int i = 0; i < pieces; ++i) {
            const double a1 = a0 + d;
            // The last piece ends at the given point itself, not at a computed one, so rounding
            // leaves no gap before the next command.
            const Vec2 end = i + 1 == pieces ? to : at(a1);
            curveTo(at(a0) + tangent(a0) * static_cast<float>(t), end - tangent(a1) * static_cast<float>(t),
                    end);
            a0 = a1;
        }
    }

    // What is still to be read, as a view of the caller's text.
    std::string_view s_;
    std::vector<Subpath> subpaths_;
    // All in the path's own units and absolute, also when the commands were relative. `start_` is
    // where the last move went, and Z returns there.
    Vec2 current_, start_, lastCubic_, lastQuad_;
    // In upper case, whichever case was written; 0 before the first command.
    char previous_ = 0;
};

// A fill or stroke as written: none, a colour, or a gradient by id.
struct PaintSource {
    enum class Kind { None, Colour, Url };
    Kind kind = Kind::None;
    Color colour{0, 0, 0, 1};
    // Without the leading '#', in the form the gradients are looked up by.
    std::string id;
};

// Keeps just the id of a gradient and does not look it up: whether it exists, and what it looks
// like on a given shape, is settled in Document::paint().
PaintSource paintSpec(std::string_view name, std::string_view value) {
    const std::string_view v = trim(value);
    PaintSource p;
    if (v == "none") return p;
    if (v.starts_with("url(")) {
        const std::size_t close = v.find(')');
        std::string_view ref =
            close == std::string_view::npos ? std::string_view{} : trim(v.substr(4, close - 4));
        // The length is tested first, so that a lone quote does not make size - 2 wrap round.
        if (ref.size() >= 2 && (ref.front() == '"' || ref.front() == '\''))
            ref = ref.substr(1, ref.size() - 2);
        if (!ref.starts_with('#') || ref.size() < 2)
            throw BadElement{std::string(name) + " " + quoted(value) + ": expected url(#id)"};
        p.kind = PaintSource::Kind::Url;
        p.id = std::string(ref.substr(1));
        return p;
    }
    const auto c = colour(v);
    if (!c) throw BadElement{std::string(name) + " " + quoted(value) + " is not a colour the game knows"};
    p.kind = PaintSource::Kind::Colour;
    p.colour = *c;
    return p;
}

// The properties an element hands down to its children.
struct Style {
    // What holds when a document says nothing: a black fill and, from the defaults of PaintSource,
    // no stroke.
    PaintSource fill{PaintSource::Kind::Colour, {0, 0, 0, 1}, {}};
    PaintSource stroke;
    float strokeWidth = 1;
    float fillOpacity = 1;
    float strokeOpacity = 1;
    float ownOpacity = 1; // the element's own (not handed down: a group is a layer)
    bool evenOdd = false;
    // Handed down, but a child may turn it off again, so a hidden group is still walked.
    // display="none" is different and drops the whole subtree.
    bool hidden = false;
    CoverageMask::Cap cap = CoverageMask::Cap::Butt;
    CoverageMask::Join join = CoverageMask::Join::Miter;
    float miterLimit = 4;
};

// Applies one presentation property; false when it is not one.
bool applyProperty(Style& st, bool& displayNone, std::string_view name, std::string_view raw) {
    // Values the drawing cannot honour throw instead of being passed over, so the element is left
    // out with a message. An unknown name gives false, which lets the caller say whether it was an
    // attribute or a style property.
    const std::string_view value = trim(raw);
    auto oneOf = [&](std::initializer_list<std::string_view> allowed, std::string_view why) {
        if (std::find(allowed.begin(), allowed.end(), value) == allowed.end())
            throw BadElement{std::string(name) + " " + quoted(value) + ": " + std::string(why)};
    };
    if (name == "fill") {
        st.fill = paintSpec(name, value);
    } else if (name == "stroke") {
        st.stroke = paintSpec(name, value);
    } else if (name == "stroke-width") {
        st.strokeWidth = static_cast<float>(length(name, value));
        // Zero is allowed and later means that there is no stroke.
        if (st.strokeWidth < 0) throw BadElement{"stroke-width is negative"};
    } else if (name == "fill-opacity") {
        st.fillOpacity = unitInterval(name, value);
    } else if (name == "stroke-opacity") {
        st.strokeOpacity = unitInterval(name, value);
    } else if (name == "opacity") {
        st.ownOpacity = unitInterval(name, value);
    } else if (name == "fill-rule") {
        oneOf({"nonzero", "evenodd"}, "expected nonzero or evenodd");
        st.evenOdd = value == "evenodd";
    } else if (name == "stroke-linecap") {
        oneOf({"butt", "round", "square"}, "expected butt, round or square");
        st.cap = value == "round" ? CoverageMask::Cap::Round
                                  : (value == "square" ? CoverageMask::Cap::Square : CoverageMask::Cap::Butt);
    } else if (name == "stroke-linejoin") {
        oneOf({"miter", "round", "bevel"}, "expected miter, round or bevel");
        st.join = value == "round"
                      ? CoverageMask::Join::Round
                      : (value == "bevel" ? CoverageMask::Join::Bevel : CoverageMask::Join::Miter);
    } else if (name == "stroke-miterlimit") {
        st.miterLimit = static_cast<float>(length(name, value));
        if (st.miterLimit < 1) throw BadElement{"stroke-miterlimit is at least 1"};
    } else if (name == "stroke-dashoffset") {
        // Without dashes this changes nothing.
    } else if (name == "stroke-dasharray") {
        oneOf({"none"}, "dashed lines are not drawn");
    } else if (name == "display") {
        oneOf({"inline", "none"}, "expected inline or none");
        // Assigned either way, so a later value wins over an earlier one: display="none" together
        // with style="display:inline" is shown.
        displayNone = value == "none";
    } else if (name == "visibility") {
        oneOf({"visible", "hidden"}, "expected visible or hidden");
        st.hidden = value == "hidden";
    } else {
        return false;
    }
    return true;
}

// Gives the opening tag with its id, such as <rect id="door">, so that a message can be matched to
// the art.
std::string describe(const XMLElement* el) {
    std::string out = "<" + std::string(el->Name());
    if (const char* id = el->Attribute("id")) out += " id=\"" + std::string(id) + "\"";
    return out + ">";
}

// Each "name: value" of a style attribute, in order.
void declarations(std::string_view style,
                  const std::function<void(std::string_view, std::string_view)>& each) {
    while (!style.empty()) {
        const std::size_t semi = style.find(';');
        // Without a semicolon `semi` is npos, and substr then takes the whole rest as the last
        // declaration.
        const std::string_view decl = trim(style.substr(0, semi));
        style = semi == std::string_view::npos ? std::string_view{} : style.substr(semi + 1);
        // Lets a trailing semicolon, or two in a row, pass without complaint.
        if (decl.empty()) continue;
        const std::size_t colon = decl.find(':');
        if (colon == std::string_view::npos) throw BadElement{"style " + quoted(decl) + " is not name:value"};
        each(trim(decl.substr(0, colon)), decl.substr(colon + 1));
    }
}

// Names that do not change the drawing or belong to another namespace. The test for a colon also
// lets xlink:href through, which linked() reads for itself.
bool ignoredAttribute(std::string_view name) {
    return name == "id" || name == "class" || name.starts_with("xmlns") || name.starts_with("data-") ||
           name.find(':') != std::string_view::npos;
}

// Holds the state of one reading: the sprite being filled, the gradients by id, and where problems
// go. It is made afresh for each document.
class Document {
  public:
    Document(const std::string& file, std::vector<std::string>& problems)
        : file_(file), problems_(problems) {}

    std::shared_ptr<Sprite> read(const std::string& text, const std::string& name) {
        // The gradient map points at elements of this document, so those pointers are good until
        // this call returns and no longer.
        tinyxml2::XMLDocument doc;
        if (doc.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS) {
            report(doc.ErrorLineNum(), std::string("not well-formed XML (") + doc.ErrorName() + ")");
            return nullptr;
        }
        const XMLElement* root = doc.RootElement();
        if (!root || std::string_view(root->Name()) != "svg") {
            report(root ? root->GetLineNum() : 1, "the root element is <svg>");
            return nullptr;
        }
        try {
            auto sprite = std::make_shared<Sprite>();
            sprite->name = name;
            // Comes before the walk because gradient percentages are taken of the viewBox size it
            // stores.
            readRoot(root, *sprite);
            // A plain pointer for the walk to append through; the shared pointer above owns the
            // sprite.
            sprite_ = sprite.get();
            collectGradients(root);
            Style style;
            Affine2 ctm;
            try {
                readStyle(root, style, ctm,
                          {"viewBox", "width", "height", "x", "y", "version", "preserveAspectRatio",
                           "baseProfile"});
            } catch (const BadElement& e) {
                report(root, e.what);
                // Reading may have stopped halfway through the attributes, so what was applied so
                // far is dropped too. The children are then drawn with default style and no
                // transform.
                style = {}, ctm = {};
            }
            walkChildren(root, style, ctm);
            // Elements that were left out do not stop the sprite, so a result that is not null may
            // still have come with problems in the list.
            return sprite;
        } catch (const BadDocument& e) {
            report(e.line, e.what);
            return nullptr;
        }
    }

  private:
    void report(int line, const std::string& what) {
        // Gives lines of the form "file:line: what".
        problems_.push_back(file_ + ":" + std::to_string(line) + ": " + what);
    }
    void report(const XMLElement* el, const std::string& what) {
        report(el->GetLineNum(), describe(el) + ": " + what);
    }

    void readRoot(const XMLElement* root, Sprite& sprite) {
        const int line = root->GetLineNum();
        const char* viewBox = root->Attribute("viewBox");
        if (!viewBox) throw BadDocument{line, "<svg>: a sprite needs a viewBox (its box in sprite units)"};
        const auto box = numberList(viewBox);
        if (!box || box->size() != 4 || (*box)[2] <= 0 || (*box)[3] <= 0)
            throw BadDocument{line, "<svg>: viewBox " + quoted(viewBox) +
                                        " is not \"x y width height\" with a positive size"};
        if (std::any_of(box->begin(), box->end(), [](double v) { return std::fabs(v) > kBoxMost; }))
            throw BadDocument{line, "<svg>: viewBox " + quoted(viewBox) + " reaches beyond " +
                                        std::to_string(static_cast<int>(kBoxMost)) + " units"};
        sprite.origin = {static_cast<float>((*box)[0]), static_cast<float>((*box)[1])};
        sprite.size = {static_cast<float>((*box)[2]), static_cast<float>((*box)[3])};
        viewBoxSize_ = sprite.size;
        try {
            // data-ppu wins over width. A width of 128 on a viewBox 64 wide gives 2 pixels per
            // unit; with neither attribute the sprite keeps its default scale.
            if (const char* ppu = root->Attribute("data-ppu")) {
                sprite.pixelsPerUnit = static_cast<float>(length("data-ppu", ppu));
            } else if (const char* width = root->Attribute("width")) {
                sprite.pixelsPerUnit = static_cast<float>(length("width", width)) / sprite.size.x;
            }
        } catch (const BadElement& e) {
            throw BadDocument{line, "<svg>: " + e.what};
        }
        // The longer side is what counts: a box of 100 by 50 units at 50 pixels per unit would be
        // 5000 across and is refused.
        if (!(sprite.pixelsPerUnit > 0) ||
            sprite.pixelsPerUnit * std::max(sprite.size.x, sprite.size.y) > 4096)
            throw BadDocument{line, "<svg>: data-ppu: the raster must be 1 to 4096 pixels across"};
        if (const char* pivot = root->Attribute("data-pivot")) {
            const auto p = numberList(pivot);
            if (!p || p->size() != 2)
                throw BadDocument{line,
                                  "<svg>: data-pivot " + quoted(pivot) + " is not \"x y\" in viewBox units"};
            // Turns a point in viewBox units into fractions of the box and flips y, which runs
            // down in SVG and up in the pivot: in the box "0 0 10 20" the point "5 20" gives (0.5,
            // 0). A pivot outside the box is allowed and gives fractions outside 0..1.
            sprite.pivot = {static_cast<float>(((*p)[0] - sprite.origin.x) / sprite.size.x),
                            static_cast<float>(1.0 - ((*p)[1] - sprite.origin.y) / sprite.size.y)};
        }
        if (const char* border = root->Attribute("data-border")) {
            const auto b = numberList(border);
            if (!b || b->size() != 4 || std::any_of(b->begin(), b->end(), [](double v) { return v < 0; }))
                throw BadDocument{line, "<svg>: data-border " + quoted(border) +
                                            " is not \"top right bottom left\" in viewBox units"};
            // Kept as left, bottom, right, top.
            sprite.border[0] = static_cast<float>((*b)[3]);
            // The order is the written one reversed: "1 2 3 4" is kept as 4, 3, 2, 1.
            sprite.border[1] = static_cast<float>((*b)[2]);
            sprite.border[2] = static_cast<float>((*b)[1]);
            sprite.border[3] = static_cast<float>((*b)[0]);
        }
    }

    // Searches the whole tree, not just <defs>, since a gradient may stand anywhere. Where an id
    // occurs twice, emplace keeps the first.
    void collectGradients(const XMLElement* el) {
        for (const XMLElement* c = el->FirstChildElement(); c; c = c->NextSiblingElement()) {
            const std::string_view n = c->Name();
            if ((n == "linearGradient" || n == "radialGradient") && c->Attribute("id"))
                gradients_.emplace(c->Attribute("id"), c);
            collectGradients(c);
        }
    }

    // Reads an element's presentation attributes and style; false when it is not shown.
    bool readStyle(const XMLElement* el, Style& st, Affine2& ctm,
                   std::initializer_list<std::string_view> geometry) {
        // A throw from here leaves `st` and `ctm` half changed, so callers pass copies of their
        // own or reset them afterwards.
        bool displayNone = false;
        // `st` starts as a copy of the parent's style. Without this a group at 0.5 would be faded
        // once as a layer and again through its children.
        st.ownOpacity = 1;
        for (const XMLAttribute* a = el->FirstAttribute(); a; a = a->Next()) {
            const std::string_view n = a->Name();
            if (ignoredAttribute(n) || n == "style") continue;
            if (n == "transform") {
                // The element's own transform goes on the right, so it acts on a point before
                // those of its ancestors.
                ctm = ctm * transformList(a->Value());
                continue;
            }
            // These are the attributes the caller reads itself. A name that is neither one of them
            // nor a known property refuses the element.
            if (std::find(geometry.begin(), geometry.end(), n) != geometry.end()) continue;
            if (!applyProperty(st, displayNone, n, a->Value()))
                throw BadElement{"unsupported attribute " + quoted(n)};
        }
        // Read after the attributes, so the style wins wherever it is written: fill="red"
        // style="fill:blue" is blue.
        if (const char* style = el->Attribute("style"))
            declarations(style, [&](std::string_view n, std::string_view value) {
                if (!applyProperty(st, displayNone, n, value))
                    throw BadElement{"unsupported style property " + quoted(n)};
            });
        return !displayNone;
    }

    // Catching per child lets its siblings go on after a bad one. It also means that a BadElement
    // does not leave this function, which element() relies on to close its layers.
    void walkChildren(const XMLElement* parent, const Style& style, const Affine2& ctm) {
        for (const XMLElement* el = parent->FirstChildElement(); el; el = el->NextSiblingElement()) {
            try {
                element(el, style, ctm);
            } catch (const BadElement& e) {
                report(el, e.what);
            }
        }
    }

    void element(const XMLElement* el, const Style& inherited, const Affine2& parentCtm) {
        const std::string_view n = el->Name();
        if (n.find(':') != std::string_view::npos) return; // another program's own data
        // Nothing here is drawn where it stands; gradients are reached through their ids instead.
        if (n == "defs" || n == "title" || n == "desc" || n == "metadata" || n == "linearGradient" ||
            n == "radialGradient")
            return;
        // Copies, so that what this element sets reaches its children but not its siblings.
        Style st = inherited;
        Affine2 ctm = parentCtm;
        if (n == "g") {
            // Hiding by visibility is not tested here, since a child may be visible again. A group
            // that is not displayed or is fully clear is not walked, so problems inside it go
            // unreported.
            if (!readStyle(el, st, ctm, {}) || st.ownOpacity <= 0) return;
            // A half-clear group is drawn on its own first, then laid over what is below.
            const bool layer = st.ownOpacity < 1;
            if (layer) beginLayer(st.ownOpacity);
            // Problems in the children are caught inside this call, so endLayer() is reached and
            // the layer marks stay in pairs.
            walkChildren(el, st, ctm);
            if (layer) endLayer();
            return;
        }
        SpriteShape shape;
        auto attr = [&](const char* name, double fallback) {
            const char* v = el->Attribute(name);
            return v ? static_cast<float>(length(name, v)) : static_cast<float>(fallback);
        };
        bool shown = false;
        if (n == "rect") {
            // Style comes first for the shapes below as well, so an unsupported attribute is
            // reported before a bad measure.
            shown = readStyle(el, st, ctm, {"x", "y", "width", "height", "rx", "ry"});
            const float x = attr("x", 0), y = attr("y", 0), w = attr("width", 0), h = attr("height", 0);
            if (w < 0 || h < 0) throw BadElement{"a negative width or height"};
            const char* rx = el->Attribute("rx");
            const char* ry = el->Attribute("ry");
            // A radius that is given stands in for one that is missing: ry="3" alone rounds the
            // corners by 3 both ways.
            const float cx = rx ? attr("rx", 0) : (ry ? attr("ry", 0) : 0.0f);
            const float cy = ry ? attr("ry", 0) : cx;
            if (cx < 0 || cy < 0) throw BadElement{"a negative corner radius"};
            shape.type = SpriteShape::Type::Rect;
            shape.center = {x + w / 2, y + h / 2};
            shape.size = {w, h};
            shape.corner = {cx, cy};
            // An empty rectangle is legal and simply draws nothing, so this comes after the tests
            // that throw.
            if (w == 0 || h == 0) return;
        } else if (n == "circle" || n == "ellipse") {
            const bool circle = n == "circle";
            shown = readStyle(el, st, ctm,
                              circle ? std::initializer_list<std::string_view>{"cx", "cy", "r"}
                                     : std::initializer_list<std::string_view>{"cx", "cy", "rx", "ry"});
            shape.type = circle ? SpriteShape::Type::Circle : SpriteShape::Type::Ellipse;
            shape.center = {attr("cx", 0), attr("cy", 0)};
            shape.radii = circle ? Vec2{attr("r", 0), attr("r", 0)} : Vec2{attr("rx", 0), attr("ry", 0)};
            if (shape.radii.x < 0 || shape.radii.y < 0) throw BadElement{"a negative radius"};
            if (shape.radii.x == 0 || shape.radii.y == 0) return;
        } else if (n == "line") {
            shown = readStyle(el, st, ctm, {"x1", "y1", "x2", "y2"});
            shape.type = SpriteShape::Type::Path;
            Subpath sub{{attr("x1", 0), attr("y1", 0)}, {}, false};
            sub.segments.push_back({false, {}, {}, {attr("x2", 0), attr("y2", 0)}});
            shape.subpaths.push_back(sub);
            // A line has no inside to fill. This has to follow readStyle(), which may have set a
            // fill, and a line without a stroke is then dropped further down.
            st.fill = {};
        } else if (n == "polyline" || n == "polygon") {
            shown = readStyle(el, st, ctm, {"points"});
            const char* pts = el->Attribute("points");
            // A missing attribute counts as an empty list, which is even in length and ends at the
            // test for fewer than two points.
            const auto v = numberList(pts ? pts : "");
            if (!v || v->size() % 2 != 0) throw BadElement{"points is not a list of x,y pairs"};
            if (v->size() < 4) return;
            shape.type = SpriteShape::Type::Path;
            // A polyline differs from a polygon just in not being closed; its fill is kept.
            Subpath sub{{static_cast<float>((*v)[0]), static_cast<float>((*v)[1])}, {}, n == "polygon"};
            // The first pair is the start of the subpath, so the segments begin with the second.
            for (std::size_t i = 2; i + 1 < v->size(); i += 2)
                sub.segments.push_back(
                    {false, {}, {}, {static_cast<float>((*v)[i]), static_cast<float>((*v)[i + 1])}});
            shape.subpaths.push_back(sub);
        } else if (n == "path") {
            shown = readStyle(el, st, ctm, {"d"});
            shape.type = SpriteShape::Type::Path;
            PathData data;
            // A malformed part throws out of read(), so the whole path is left out, not drawn up
            // to that point.
            shape.subpaths = data.read(el->Attribute("d") ? el->Attribute("d") : "");
        } else {
            throw BadElement{"unsupported element"};
        }
        // Tested after the measures are read, so mistakes in a hidden shape are still reported.
        if (!shown || st.hidden) return;
        shape.transform = ctm;
        shape.evenOdd = st.evenOdd;
        shape.cap = st.cap;
        shape.join = st.join;
        shape.miterLimit = st.miterLimit;
        shape.fillOpacity = st.fillOpacity;
        shape.strokeOpacity = st.strokeOpacity;
        shape.strokeWidth = st.strokeWidth;
        // Needs the geometry and the transform set above, since a gradient may be fitted to the
        // shape's box. A throw here is harmless to the sprite: nothing has been appended yet.
        shape.fill = paint(st.fill, shape);
        // With no width the stroke's gradient is not even looked up.
        shape.stroke = st.strokeWidth > 0 ? paint(st.stroke, shape) : Paint{};
        if (!shape.fill.visible() && !shape.stroke.visible()) return;
        // An opacity on a shape with both a fill and a stroke is one on the two together.
        const bool layer = st.ownOpacity < 1 && shape.fill.visible() && shape.stroke.visible();
        // With a single paint, fading it directly gives the same picture without a layer:
        // fill-opacity 0.5 under opacity 0.5 becomes 0.25. With both paints the fill would show
        // through the inner half of the stroke, so those take the layer.
        if (!layer) {
            shape.fillOpacity *= st.ownOpacity;
            shape.strokeOpacity *= st.ownOpacity;
        }
        // Layer marks count towards this limit too. The test comes before beginLayer(), so a shape
        // is never cut off from its own marks, and the problem is reported once for the sprite.
        if (sprite_->shapes.size() >= SvgReader::kShapesMost) {
            if (!tooManyShapes_)
                report(el, "more than " + std::to_string(SvgReader::kShapesMost) +
                               " shapes in one sprite; the rest is left out");
            tooManyShapes_ = true;
            return;
        }
        if (layer) beginLayer(st.ownOpacity);
        sprite_->shapes.push_back(std::move(shape));
        if (layer) endLayer();
    }

    void beginLayer(float opacity) {
        SpriteShape begin;
        begin.type = SpriteShape::Type::LayerBegin;
        // The mark has no fill of its own; the field carries the opacity of the whole layer.
        begin.fillOpacity = opacity;
        sprite_->shapes.push_back(begin);
    }
    void endLayer() {
        // Inner layers are closed by now, so a begin mark at the end of the list can only be this
        // layer's own. That happens when the children were hidden, bad or beyond the limit.
        if (sprite_->shapes.back().type == SpriteShape::Type::LayerBegin) {
            sprite_->shapes.pop_back(); // nothing in it
            return;
        }
        SpriteShape end;
        end.type = SpriteShape::Type::LayerEnd;
        sprite_->shapes.push_back(end);
    }

    // The shape's box in its own coordinates (for gradients in objectBoundingBox units).
    static void bounds(const SpriteShape& shape, Vec2& lo, Vec2& hi) {
        // The copy loses its transform so that the points come out in the shape's own coordinates;
        // paint() applies the transform itself.
        SpriteShape local = shape;
        local.transform = {};
        // Starts inside out, so a shape without points keeps hi below lo and paint() takes it as
        // having no box.
        lo = {1e30f, 1e30f}, hi = {-1e30f, -1e30f};
        for (const auto& c : local.contours(64))
            for (auto p : c.points) {
                lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
                hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
            }
        if (shape.type == SpriteShape::Type::Circle || shape.type == SpriteShape::Type::Ellipse) {
            const Vec2 r{shape.radii.x,
                         shape.type == SpriteShape::Type::Circle ? shape.radii.x : shape.radii.y};
            // The exact box from the radii replaces the one found from points along the outline.
            lo = shape.center - r, hi = shape.center + r;
        }
    }

    // The attribute of a gradient, following href to the gradients it builds on.
    const char* gradientAttribute(const XMLElement* g, const char* name) const {
        // The nearest gradient that has the attribute wins. Two gradients that refer to each other
        // would go round for ever without the count.
        for (int depth = 0; g && depth < kHrefDepth; ++depth) {
            if (const char* v = g->Attribute(name)) return v;
            g = linked(g);
        }
        return nullptr;
    }
    const XMLElement* linked(const XMLElement* g) const {
        // The plain attribute is preferred to the xlink one. No reference at all gives null, which
        // ends the chain; one that leads nowhere throws.
        const char* href = g->Attribute("href");
        if (!href) href = g->Attribute("xlink:href");
        if (!href) return nullptr;
        const std::string_view ref = trim(href);
        if (!ref.starts_with('#')) throw BadElement{"gradient href " + quoted(ref) + ": expected #id"};
        auto it = gradients_.find(std::string(ref.substr(1)));
        if (it == gradients_.end())
            throw BadElement{"gradient href " + quoted(ref) + ": no gradient of that id"};
        return it->second;
    }

    // Works out a paint for one shape. What it throws is caught at the element being drawn, so a
    // faulty gradient is reported there, once for each shape using it.
    Paint paint(const PaintSource& source, const SpriteShape& shape) const {
        Paint p;
        if (source.kind == PaintSource::Kind::None) return p;
        if (source.kind == PaintSource::Kind::Colour) {
            p.kind = Paint::Kind::Solid;
            p.color = source.colour;
            return p;
        }
        auto it = gradients_.find(source.id);
        if (it == gradients_.end()) throw BadElement{"url(#" + source.id + "): no gradient of that id"};
        const XMLElement* g = it->second;
        // Taken from the gradient named by the shape, not from those it links to, so a radial
        // gradient may borrow its stops from a linear one.
        const bool linear = std::string_view(g->Name()) == "linearGradient";
        static const std::vector<std::string_view> known = {"x1",
                                                            "y1",
                                                            "x2",
                                                            "y2",
                                                            "cx",
                                                            "cy",
                                                            "r",
                                                            "fx",
                                                            "fy",
                                                            "gradientUnits",
                                                            "gradientTransform",
                                                            "spreadMethod",
                                                            "href",
                                                            "style"};
        // Checks the linked gradients as well, since their attributes may be taken over below.
        int links = 0;
        for (const XMLElement* e = g; e && links < kHrefDepth; e = linked(e), ++links)
            for (const XMLAttribute* a = e->FirstAttribute(); a; a = a->Next())
                if (!ignoredAttribute(a->Name()) &&
                    std::find(known.begin(), known.end(), a->Name()) == known.end())
                    throw BadElement{"gradient " + quoted(source.id) + ": unsupported attribute " +
                                     quoted(a->Name())};
        const char* unitsAttr = gradientAttribute(g, "gradientUnits");
        const std::string_view units = unitsAttr ? trim(unitsAttr) : "objectBoundingBox";
        if (units != "objectBoundingBox" && units != "userSpaceOnUse")
            throw BadElement{"gradient " + quoted(source.id) + ": gradientUnits " + quoted(units)};
        const bool box = units == "objectBoundingBox";
        if (const char* spread = gradientAttribute(g, "spreadMethod"); spread && trim(spread) != "pad")
            throw BadElement{"gradient " + quoted(source.id) + ": spreadMethod " + quoted(spread) +
                             " is not drawn (pad only)"};
        // A coordinate: a number, or a percentage of the box (or of the viewBox).
        auto coord = [&](const char* name, const char* fallback, int axis) {
            // A percentage of the box becomes a fraction, as box units run from 0 to 1: "50%" is
            // 0.5. In user space it is taken of the viewBox: 50% across a width of 200 is 100.
            const char* raw = gradientAttribute(g, name);
            std::string_view v = trim(raw ? raw : fallback);
            const bool percent = v.ends_with('%');
            if (percent)
                v.remove_suffix(1);
            else if (v.ends_with("px"))
                v.remove_suffix(2);
            double x = 0;
            std::string_view rest = v;
            if (!readNumber(rest, x) || !trim(rest).empty())
                throw BadElement{"gradient " + quoted(source.id) + ": " + name + " is not a number"};
            if (!percent) return static_cast<float>(x);
            if (box) return static_cast<float>(x / 100);
            // Axis 2 is for the radius, which belongs to neither side, so it is measured against
            // the root mean square of both: about 35.36 for a box of 30 by 40.
            const float extent = axis == 0   ? viewBoxSize_.x
                                 : axis == 1 ? viewBoxSize_.y
                                             : std::sqrt(viewBoxSize_.sqrMagnitude() / 2);
            return static_cast<float>(x / 100) * extent;
        };
        if (linear) {
            p.kind = Paint::Kind::Linear;
            // With nothing given the colours run from left to right across the box.
            p.from = {coord("x1", "0%", 0), coord("y1", "0%", 1)};
            p.to = {coord("x2", "100%", 0), coord("y2", "0%", 1)};
        } else {
            p.kind = Paint::Kind::Radial;
            p.from = {coord("cx", "50%", 0), coord("cy", "50%", 1)};
            p.radius = coord("r", "50%", 2);
            // A focus that is not given falls on the centre. The comparison is made after units
            // are resolved, so "50%" and "0.5" agree in box units.
            const Vec2 focus{gradientAttribute(g, "fx") ? coord("fx", "0", 0) : p.from.x,
                             gradientAttribute(g, "fy") ? coord("fy", "0", 1) : p.from.y};
            if (std::fabs(focus.x - p.from.x) > 1e-6f || std::fabs(focus.y - p.from.y) > 1e-6f)
                throw BadElement{"gradient " + quoted(source.id) +
                                 ": a focal point apart from the centre is not drawn"};
        }
        // Stops: those of the first gradient along href that has any.
        const XMLElement* withStops = g;
        // If the count runs out in a loop, the element left has no stops, and the gradient ends up
        // painting nothing.
        for (int depth = 0; withStops && !withStops->FirstChildElement("stop") && depth < kHrefDepth; ++depth)
            withStops = linked(withStops);
        if (withStops) {
            for (const XMLElement* s = withStops->FirstChildElement("stop"); s;
                 s = s->NextSiblingElement("stop"))
                p.stops.push_back(stop(s, p.stops.empty() ? 0.0f : p.stops.back().at));
        }
        if (p.stops.empty()) return Paint{};
        p.color = p.stops.front().color;
        // One stop is the same colour everywhere, so neither the stops nor a mapping is needed.
        if (p.stops.size() == 1) {
            p.kind = Paint::Kind::Solid;
            p.stops.clear();
            return p;
        }
        Affine2 toShape;
        if (const char* t = gradientAttribute(g, "gradientTransform")) toShape = transformList(t);
        if (box) {
            Vec2 lo, hi;
            bounds(shape, lo, hi);
            // A shape without width or height, such as a level line, has no box to stretch the
            // gradient over. Going on would also ask for the inverse of a flat transform.
            if (hi.x - lo.x <= 0 || hi.y - lo.y <= 0) return Paint{};
            // Stretches the unit square over the box, after gradientTransform has acted inside
            // that square. For a box from (10, 20) to (30, 60), (0.5, 0.5) lands on (20, 40).
            toShape = Affine2{hi.x - lo.x, 0, 0, hi.y - lo.y, lo.x, lo.y} * toShape;
        }
        // The product leads from the gradient to sprite units; the inverse leads from a point of
        // the sprite back to its place in the gradient.
        p.toGradient = (shape.transform * toShape).inverse();
        return p;
    }

    // `after` is the offset of the stop before, or 0 for the first.
    GradientStop stop(const XMLElement* s, float after) const {
        float offset = 0, opacity = 1;
        Color c{0, 0, 0, 1};
        // Shared by the attributes and the style, which is read second and so wins.
        auto apply = [&](std::string_view name, std::string_view value) {
            if (name == "offset") {
                offset = unitInterval(name, value);
            } else if (name == "stop-color") {
                const auto col = colour(value);
                if (!col) throw BadElement{"stop-color " + quoted(value) + " is not a colour the game knows"};
                c = *col;
            } else if (name == "stop-opacity") {
                opacity = unitInterval(name, value);
            } else {
                throw BadElement{"<stop>: unsupported " + quoted(name)};
            }
        };
        for (const XMLAttribute* a = s->FirstAttribute(); a; a = a->Next())
            if (!ignoredAttribute(a->Name()) && std::string_view(a->Name()) != "style")
                apply(a->Name(), a->Value());
        if (const char* style = s->Attribute("style")) declarations(style, apply);
        // Done last, because a stop-color read after stop-opacity replaces the whole colour, alpha
        // included.
        c.a *= opacity;
        // Keeps offsets from running backwards: 0.3 after 0.5 becomes 0.5, which makes a sharp
        // change of colour there.
        return {std::max(offset, after), c};
    }

    std::string file_;
    // The caller's own list, which has to outlive this object.
    std::vector<std::string>& problems_;
    // Not owned; set by read() before the walk begins.
    Sprite* sprite_ = nullptr;
    Vec2 viewBoxSize_{1, 1};
    bool tooManyShapes_ = false;
    // The elements belong to the XML document inside read().
    std::map<std::string, const XMLElement*> gradients_;
};

} // namespace

std::shared_ptr<Sprite> SvgReader::read(const std::string& text, const std::string& name,
                                        const std::string& file, std::vector<std::string>& problems) {
    // Problems are added to the end of the caller's list, which is not cleared, so one list can
    // serve several files. The result is null if the XML or its root cannot be used.
    Document doc(file, problems);
    return doc.read(text, name);
}

} // namespace woolly
