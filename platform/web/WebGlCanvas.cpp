/*
 * Turns a frame's draw list into one vertex array, one index array and runs of indices that share
 * a clip rectangle, and sends them to WebGL2 when their hash differs from the last frame's.
 * present() asks for the context's state first and then gathers; a texture not yet in the atlas is
 * uploaded on the way, and a full atlas makes it draw what it has and start over. While the
 * context is lost, the same list goes through the software rasterizer to an overlay canvas. The
 * JavaScript functions share their GL objects through Module.woollyGl, which webGlOpen makes.
 */
#include "platform/web/WebGlCanvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <emscripten.h>

namespace woolly {

namespace {

// The context, its program (premultiplied texels times the premultiplied vertex colour, laid
// over what is drawn), one vertex and one index buffer, and the atlas. Made again when a lost
// context comes back. Returns the atlas's size, 0 when anything failed.
// clang-format off
EM_JS(int, webGlOpen, (int evenInSoftware), {
    const canvas = Module.canvas;
    if (!canvas || !canvas.getContext) return 0;
    if (!evenInSoftware) {
        // Asked on a canvas of its own, so that the game's can still take a 2D context.
        const probe = document.createElement("canvas").getContext("webgl2");
        if (!probe) return 0;
        const info = probe.getExtension("WEBGL_debug_renderer_info");
        const name = String(probe.getParameter(info ? info.UNMASKED_RENDERER_WEBGL : probe.RENDERER));
        const lose = probe.getExtension("WEBGL_lose_context");
        // The probe's context is given up at once, since browsers limit how many can be live
        // together.
        if (lose) lose.loseContext();
        Module.woollyGlRenderer = name;
        if (/SwiftShader|llvmpipe|softpipe|Software/i.test(name)) return 0;
    }
    const gl = canvas.getContext("webgl2", {alpha: false, antialias: false, depth: false, stencil: false,
                                            premultipliedAlpha: true, preserveDrawingBuffer: false,
                                            failIfMajorPerformanceCaveat: !evenInSoftware});
    if (!gl) return 0;
    const g = Module.woollyGl = {gl: gl, lost: false, restored: false};
    canvas.addEventListener("webglcontextlost", e => { e.preventDefault(); g.lost = true; });
    canvas.addEventListener("webglcontextrestored", () => { g.lost = false; g.restored = true; });
    g.setUp = () => {
        const shader = (kind, text) => {
            const s = gl.createShader(kind);
            gl.shaderSource(s, text);
            gl.compileShader(s);
            if (!gl.getShaderParameter(s, gl.COMPILE_STATUS)) console.warn("woolly: " + gl.getShaderInfoLog(s));
            return s;
        };
        const program = gl.createProgram();
        gl.attachShader(program, shader(gl.VERTEX_SHADER, "#version 300 es\n" +
            "in vec2 aPos; in vec2 aUv; in vec4 aColour; uniform vec2 uSize; out vec2 vUv; out vec4 vColour;\n" +
            "void main() { vUv = aUv; vColour = aColour;\n" +
            "  gl_Position = vec4(aPos.x / uSize.x * 2.0 - 1.0, 1.0 - aPos.y / uSize.y * 2.0, 0.0, 1.0); }\n"));
        gl.attachShader(program, shader(gl.FRAGMENT_SHADER, "#version 300 es\n" +
            "precision highp float; uniform sampler2D uAtlas; in vec2 vUv; in vec4 vColour; out vec4 colour;\n" +
            "void main() { colour = texture(uAtlas, vUv) * vColour; }\n"));
        gl.bindAttribLocation(program, 0, "aPos");
        gl.bindAttribLocation(program, 1, "aUv");
        gl.bindAttribLocation(program, 2, "aColour");
        gl.linkProgram(program);
        if (!gl.getProgramParameter(program, gl.LINK_STATUS)) {
            console.warn("woolly: " + gl.getProgramInfoLog(program));
            // A size of 0 makes webGlOpen report failure, and so open() give no canvas.
            return 0;
        }
        gl.useProgram(program);
        g.uSize = gl.getUniformLocation(program, "uSize");
        gl.uniform1i(gl.getUniformLocation(program, "uAtlas"), 0);
        g.vao = gl.createVertexArray();
        gl.bindVertexArray(g.vao);
        g.vertices = gl.createBuffer();
        gl.bindBuffer(gl.ARRAY_BUFFER, g.vertices);
        gl.enableVertexAttribArray(0);
        gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 32, 0);
        gl.enableVertexAttribArray(1);
        gl.vertexAttribPointer(1, 2, gl.FLOAT, false, 32, 8);
        gl.enableVertexAttribArray(2);
        gl.vertexAttribPointer(2, 4, gl.FLOAT, false, 32, 16);
        g.indices = gl.createBuffer();
        gl.bindBuffer(gl.ELEMENT_ARRAY_BUFFER, g.indices);
        const size = Math.min(4096, gl.getParameter(gl.MAX_TEXTURE_SIZE));
        g.atlas = gl.createTexture();
        gl.activeTexture(gl.TEXTURE0);
        gl.bindTexture(gl.TEXTURE_2D, g.atlas);
        gl.texStorage2D(gl.TEXTURE_2D, 1, gl.RGBA8, size, size);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
        gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
        gl.pixelStorei(gl.UNPACK_ALIGNMENT, 4);
        gl.enable(gl.BLEND);
        gl.blendFunc(gl.ONE, gl.ONE_MINUS_SRC_ALPHA);
        gl.disable(gl.DEPTH_TEST);
        gl.disable(gl.CULL_FACE);
        return gl.getError() === gl.NO_ERROR ? size : 0;
    };
    return g.setUp();
});
// Gives 2 a single time after a restoration. The event handler only sets a flag and the set-up is
// run here, at the start of a frame, so the caller learns in the same moment that the GL objects
// are new and the atlas is empty.
EM_JS(int, webGlState, (), {
    const g = Module.woollyGl;
    if (!g || g.lost) return 1;
    if (g.restored) {
        g.restored = false;
        return g.setUp() > 0 ? 2 : 1;
    }
    return 0;
});
// Writes into whatever texture is bound, which is the atlas: set-up binds it and no other is bound
// later. The texels are four bytes each, with no gap between rows.
EM_JS(void, webGlUpload, (int x, int y, int width, int height, const void* texels), {
    const g = Module.woollyGl;
    if (g.lost) return;
    g.gl.texSubImage2D(g.gl.TEXTURE_2D, 0, x, y, width, height, g.gl.RGBA, g.gl.UNSIGNED_BYTE,
                       HEAPU8.subarray(texels, texels + width * height * 4));
});
// The heap views count in elements and the addresses in bytes, hence the shifts by 2. A vertex is
// 8 floats: position, texture place, premultiplied colour, matching the offsets 0, 8 and 16 in the
// 32 bytes that set-up declares. Without `clearFirst` it draws over what is there, so one frame
// can take several calls.
EM_JS(void, webGlDraw, (const float* vertices, int vertexCount, const void* indices, int indexCount,
                        const int* segments, int segmentCount, int width, int height, int clearFirst,
                        float r, float gr, float b), {
    const g = Module.woollyGl;
    if (g.lost) return;
    const gl = g.gl;
    gl.viewport(0, 0, width, height);
    if (clearFirst) {
        // Clearing obeys the scissor test, which the last segment drawn may have left on; only
        // that rectangle would then be cleared.
        gl.disable(gl.SCISSOR_TEST);
        gl.clearColor(r, gr, b, 1);
        gl.clear(gl.COLOR_BUFFER_BIT);
    }
    if (indexCount === 0) return;
    gl.bindBuffer(gl.ARRAY_BUFFER, g.vertices);
    gl.bufferData(gl.ARRAY_BUFFER, HEAPF32.subarray(vertices >> 2, (vertices >> 2) + vertexCount * 8), gl.STREAM_DRAW);
    gl.bufferData(gl.ELEMENT_ARRAY_BUFFER, HEAPU32.subarray(indices >> 2, (indices >> 2) + indexCount), gl.STREAM_DRAW);
    gl.uniform2f(g.uSize, width, height);
    for (let i = 0; i < segmentCount; i++) {
        // Reads WebGlCanvas::Segment as six ints in the order of its members: first, count, then
        // the clip's x, y, width and height. A change to that struct must be made here too.
        const s = (segments >> 2) + i * 6;
        if (HEAP32[s + 2] < 0) {
            gl.disable(gl.SCISSOR_TEST);
        } else {
            gl.enable(gl.SCISSOR_TEST);
            gl.scissor(HEAP32[s + 2], HEAP32[s + 3], HEAP32[s + 4], HEAP32[s + 5]);
        }
        // The offset is in bytes: a segment whose first index is 12 starts at byte 48.
        gl.drawElements(gl.TRIANGLES, HEAP32[s + 1], gl.UNSIGNED_INT, HEAP32[s] * 4);
    }
});
EM_JS(void, webGlShown, (), {
    if (Module.onFrameShown) Module.onFrameShown();
});
// While the context is lost: a plain canvas over the game's, where the game's canvas is and
// as large, that lets the finger through to it. Gone again (null pixels) once the context is back.
EM_JS(void, webOverlayShow, (const void* pixels, int width, int height), {
    const game = Module.canvas;
    let c = Module.woollyOverlay;
    if (!pixels) {
        if (c) c.remove();
        Module.woollyOverlay = null;
        return;
    }
    if (!c) {
        c = Module.woollyOverlay = document.createElement("canvas");
        c.style.position = "absolute";
        c.style.pointerEvents = "none";
        game.after(c);
    }
    for (const k of ["left", "top", "width", "height"]) c.style[k] = game.style[k];
    if (c.width !== width || c.height !== height) {
        // Assigning a size wipes a canvas even when the value is the same, so it is done only on a
        // change.
        c.width = width;
        c.height = height;
    }
    const bytes = new Uint8ClampedArray(HEAPU8.buffer, pixels, width * height * 4);
    c.getContext("2d", {alpha: false}).putImageData(new ImageData(bytes, width, height), 0, 0);
    if (Module.onFrameShown) Module.onFrameShown();
});
// With no canvas the size is 0, on which present() returns without drawing.
EM_JS(int, webGlCanvasWidth, (), { return Module.canvas ? Module.canvas.width : 0; });
EM_JS(int, webGlCanvasHeight, (), { return Module.canvas ? Module.canvas.height : 0; });
// clang-format on

constexpr int kCanvasW = 1920, kCanvasH = 1080;

// The FNV-1a hash. `h` is carried from call to call, so several arrays can be chained into one
// value, and their order counts.
std::uint64_t mixed(std::uint64_t h, const void* data, std::size_t bytes) {
    const auto* p = static_cast<const std::uint8_t*>(data);
    for (std::size_t i = 0; i < bytes; ++i)
        h = (h ^ p[i]) * 0x100000001b3ull;
    return h;
}

// The first pixel whose centre is at or past `edge`.
int firstCentreFrom(float edge) {
    // Pixel n has its centre at n + 0.5: an edge at 10.5 gives 10, one at 10.6 gives 11. The clamp
    // keeps the value within what an int can hold.
    return static_cast<int>(std::ceil(std::clamp(edge, -1.0e7f, 1.0e7f) - 0.5f));
}

bool near(float a, float b, float eps) {
    return std::fabs(a - b) <= eps;
}

} // namespace

// Two triangles of one colour that make an upright rectangle with the texture laid straight on
// it are drawn by the software drawer over the whole pixels whose centres they cover, the
// texture stretched over those (texel for pixel when drawn at its raster size). The same
// rectangle goes to the GPU with its corners on those pixels' edges (and, for a piece of a
// sliced image drawn texel for pixel, the texture as far as those pixels reach), so that both
// sample the texture at the same places.
bool WebGlCanvas::snappedRectangle(const DrawCommand& c, std::size_t k, float sx, float sy,
                                   const std::function<void(Vec2, Vec2, const Color&)>& emit) {
    // Corners are compared in output pixels, texture coordinates as fractions of the image: 1e-5
    // is about 0.02 texel on an image 2048 wide.
    constexpr float kSame = 1e-3f, kSameUv = 1e-5f;
    const auto& ix = c.indices;
    // Gathers the distinct vertices of the six indices, which must be exactly four: 0 1 2 0 2 3
    // gives 0, 1, 2, 3.
    int corner[4], n = 0;
    for (std::size_t j = k; j < k + 6; ++j) {
        if (std::find(corner, corner + n, ix[j]) != corner + n) continue;
        if (n == 4) return false;
        corner[n++] = ix[j];
    }
    if (n != 4) return false;
    // Counts the equal pairs between the two triangles. Triangles that meet along a diagonal give
    // two: 0 1 2 and 0 2 3 share 0 and 2.
    int shared = 0;
    for (std::size_t j = k; j < k + 3; ++j)
        for (std::size_t m = k + 3; m < k + 6; ++m)
            shared += ix[j] == ix[m];
    if (shared != 2) return false;
    Vec2 p[4];
    for (int m = 0; m < 4; ++m) {
        const Vec2 q = c.vertices[static_cast<std::size_t>(corner[m])].position;
        // The game's y counts upwards on a field of 1920 x 1080, the output's rows downwards. On a
        // canvas of 960 x 540 the point (100, 1000) becomes (50, 40).
        p[m] = {q.x * sx, (kCanvasH - q.y) * sy};
    }
    const float xmin = std::min({p[0].x, p[1].x, p[2].x, p[3].x}),
                xmax = std::max({p[0].x, p[1].x, p[2].x, p[3].x});
    const float ymin = std::min({p[0].y, p[1].y, p[2].y, p[3].y}),
                ymax = std::max({p[0].y, p[1].y, p[2].y, p[3].y});
    // The comparisons are negated so that a NaN side is refused as well.
    if (!(xmax - xmin > kSame) || !(ymax - ymin > kSame) || !(xmax - xmin < 1e7f) || !(ymax - ymin < 1e7f))
        return false;
    const Color colour = c.vertices[static_cast<std::size_t>(corner[0])].color;
    float uL = 0, uR = 0, vT = 0, vB = 0;
    int seen = 0;
    for (int m = 0; m < 4; ++m) {
        const bool left = near(p[m].x, xmin, kSame), right = near(p[m].x, xmax, kSame);
        const bool top = near(p[m].y, ymin, kSame), bottom = near(p[m].y, ymax, kSame);
        // Each corner must lie on one vertical and one horizontal side, not on both or neither; a
        // turned or slanted shape fails here.
        if (left == right || top == bottom) return false;
        // One bit for each corner: 0 top left, 1 top right, 2 bottom left, 3 bottom right. All
        // four give 15; two vertices on the same corner leave a bit unset.
        seen |= 1 << ((left ? 0 : 1) + (top ? 0 : 2));
        const DrawVertex& v = c.vertices[static_cast<std::size_t>(corner[m])];
        if (!(v.color == colour)) return false;
        (left ? uL : uR) = v.uv.x;
        (top ? vT : vB) = v.uv.y;
    }
    if (seen != 15) return false;
    // The first pass kept only the last value written for each side, so this one checks that both
    // corners of a side agree. A mirrored texture passes, with uL greater than uR; one turned by a
    // quarter does not and is drawn as plain triangles.
    for (int m = 0; m < 4; ++m) {
        const DrawVertex& v = c.vertices[static_cast<std::size_t>(corner[m])];
        const bool left = near(p[m].x, xmin, kSame), top = near(p[m].y, ymin, kSame);
        if (c.texture && (!near(v.uv.x, left ? uL : uR, kSameUv) || !near(v.uv.y, top ? vT : vB, kSameUv)))
            return false;
    }
    // True although nothing is added: the rectangle is dealt with, and false would make the caller
    // add its triangles.
    if (colour.a <= 0) return true;
    const int x0 = firstCentreFrom(xmin), y0 = firstCentreFrom(ymin);
    int x1 = firstCentreFrom(xmax), y1 = firstCentreFrom(ymax);
    if (c.texture) {
        const float tw = static_cast<float>(c.texture->width()), th = static_cast<float>(c.texture->height());
        // Signed spans in texels, negative when the texture is mirrored. The test below asks for
        // whole texels, a place inside the image and a drawn size less than one pixel off the
        // texel count; anything else is stretched over the covered pixels.
        const float spanU = (uR - uL) * tw, spanV = (vB - vT) * th;
        auto whole = [](float v) { return std::fabs(v - std::round(v)) < 0.01f; };
        if (whole(uL * tw) && whole(uR * tw) && whole(vT * th) && whole(vB * th) && std::fabs(spanU) >= 1 &&
            std::fabs(spanV) >= 1 && std::min({uL, uR, vT, vB}) >= -kSameUv &&
            std::max({uL, uR, vT, vB}) <= 1 + kSameUv && std::fabs((xmax - xmin) - std::fabs(spanU)) < 1 &&
            std::fabs((ymax - ymin) - std::fabs(spanV)) < 1) {
            // A sprite of 20 texels drawn from 10.3 to 30.7 holds the centres of 21 pixels, 10 to
            // 30. Alone, it is cut to 20, so that no texel is doubled.
            if (c.indices.size() == 6) {
                // Alone in its command (a sprite): all its texels from its first pixel.
                x1 = x0 + static_cast<int>(std::lround(std::fabs(spanU)));
                y1 = y0 + static_cast<int>(std::lround(std::fabs(spanV)));
            } else {
                // A piece of a sliced image: texel for pixel over the pixels whose centres it
                // holds, one texel fewer or more than its raster when shown a little off it.
                uR = uL + std::copysign(static_cast<float>(x1 - x0) / tw, spanU);
                // Here the pixel edges stay, so that neighbouring pieces still meet, and the
                // texture's end moves instead: 20 texels over 21 pixels in an image 64 wide give
                // uR = uL + 21/64. The sign of the span keeps a mirrored piece mirrored.
                vB = vT + std::copysign(static_cast<float>(y1 - y0) / th, spanV);
            }
        }
    }
    // A sliver can hold no pixel centre, as from 10.6 to 11.4, where both edges give 11. It is
    // dealt with and draws nothing.
    if (x1 <= x0 || y1 <= y0) return true;
    // Taken before the four corners are added, so it is the number of the first. The command's own
    // vertices were added earlier by present(); these indices do not use them.
    const auto first = static_cast<std::uint32_t>(vertices_.size() / 8);
    const float fx0 = static_cast<float>(x0), fx1 = static_cast<float>(x1);
    const float fy0 = static_cast<float>(y0), fy1 = static_cast<float>(y1);
    emit({fx0, fy0}, {uL, vT}, colour);
    emit({fx1, fy0}, {uR, vT}, colour);
    emit({fx1, fy1}, {uR, vB}, colour);
    emit({fx0, fy1}, {uL, vB}, colour);
    for (const std::uint32_t m : {0u, 1u, 2u, 0u, 2u, 3u})
        indices_.push_back(first + m);
    return true;
}

std::unique_ptr<WebGlCanvas> WebGlCanvas::open(bool evenInSoftware) {
    const int size = webGlOpen(evenInSoftware ? 1 : 0);
    // Catches the 0 of a failed set-up; the least size also leaves room for the white block that
    // the constructor puts in at once.
    if (size < 64) return nullptr;
    return std::unique_ptr<WebGlCanvas>(new WebGlCanvas(size));
}

// The context must already be set up, because restart() uploads to it.
WebGlCanvas::WebGlCanvas(int atlasSize) : packer_(atlasSize) {
    restart();
}

WebGlCanvas::~WebGlCanvas() = default;

// Ends the life of each pointer that placeOf() gave out and the meaning of atlas coordinates
// already gathered, so those must have been drawn or dropped before.
void WebGlCanvas::restart() {
    packer_.reset();
    places_.clear();
    // After a regained context this is what gets the next frame drawn: restart() has run before
    // present() reads `resets_`, and the list may be the same as before the loss.
    lastHash_ = 0;
    ++resets_;
    // A white block for what is drawn without a texture, sampled at its middle.
    const int side = 4;
    const auto at = packer_.put(side, side);
    staging_.assign(static_cast<std::size_t>(side * side), 0xffffffffu);
    webGlUpload(at->x, at->y, side, side, staging_.data());
    const float k = 1.0f / static_cast<float>(packer_.size());
    // Two texels in from each edge of the block of four, so linear filtering reads only white.
    white_ = {(static_cast<float>(at->x) + 2) * k, (static_cast<float>(at->y) + 2) * k, 0, 0};
}

// Looks the texture up by id alone, so pixels changed under the same id are not uploaded again.
// Null means an empty image or one that does not fit, and the caller leaves that command out. The
// pointer outlasts later insertions, as an unordered_map does not move its elements, but not a
// restart().
const WebGlCanvas::Place* WebGlCanvas::placeOf(const PixelBuffer& texture) {
    if (auto it = places_.find(texture.id()); it != places_.end()) return &it->second;
    const int w = texture.width(), h = texture.height();
    // The border takes two texels each way: an atlas of 4096 holds an image at most 4094 wide.
    if (w <= 0 || h <= 0 || w + 2 > packer_.size() || h + 2 > packer_.size()) return nullptr;
    auto at = packer_.put(w + 2, h + 2);
    if (!at) {
        // Full: what is gathered so far is drawn, and the atlas starts over.
        flush();
        // Only after flush(), since the vertices gathered so far point at places that this
        // empties.
        restart();
        at = packer_.put(w + 2, h + 2);
        if (!at) return nullptr;
    }
    // The texels premultiplied (as the software drawer takes them), with a border of one texel
    // repeating the edge.
    const int sw = w + 2, sh = h + 2;
    staging_.resize(static_cast<std::size_t>(sw) * static_cast<std::size_t>(sh));
    for (int y = 0; y < h; ++y) {
        const std::uint8_t* s = texture.pixel(0, y);
        // One row down and one texel in, leaving the border free.
        std::uint32_t* d = staging_.data() + static_cast<std::size_t>(y + 1) * sw + 1;
        if (texture.premultiplied()) {
            std::memcpy(d, s, static_cast<std::size_t>(w) * 4);
            continue;
        }
        for (int x = 0; x < w; ++x, s += 4) {
            const std::uint32_t a = s[3];
            // Adding 127 rounds to the nearest: 100 at alpha 130 gives 13127 / 255 = 51, where
            // 13000 / 255 would be cut to 50.
            auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            // Red goes in the lowest byte; in WebAssembly's little-endian memory that gives the
            // byte order R, G, B, A that the upload expects.
            d[x] = pm(s[0]) | pm(s[1]) << 8 | pm(s[2]) << 16 | a << 24;
        }
    }
    for (int y = 1; y <= h; ++y) {
        std::uint32_t* row = staging_.data() + static_cast<std::size_t>(y) * sw;
        row[0] = row[1];
        row[sw - 1] = row[sw - 2];
    }
    // The side columns are filled by now, so copying whole rows fills the four corners of the
    // border too.
    std::memcpy(staging_.data(), staging_.data() + sw, static_cast<std::size_t>(sw) * 4);
    std::memcpy(staging_.data() + static_cast<std::size_t>(sh - 1) * sw,
                staging_.data() + static_cast<std::size_t>(sh - 2) * sw, static_cast<std::size_t>(sw) * 4);
    webGlUpload(at->x, at->y, sw, sh, staging_.data());
    uploaded_ += static_cast<std::int64_t>(sw) * sh;
    const float k = 1.0f / static_cast<float>(packer_.size());
    // The border is left out, so 0 to 1 spans the image itself: one 62 wide, packed at x = 64 in
    // an atlas of 4096, starts at 65/4096 and spans 62/4096.
    Place p{(static_cast<float>(at->x) + 1) * k, (static_cast<float>(at->y) + 1) * k,
            static_cast<float>(w) * k, static_cast<float>(h) * k};
    return &(places_[texture.id()] = p);
}

// Can run more than once in a frame, when the atlas fills up. With nothing gathered it still does
// a pending clear, so an empty list gives a plain frame.
void WebGlCanvas::flush() {
    webGlDraw(vertices_.data(), static_cast<int>(vertices_.size() / 8), indices_.data(),
              static_cast<int>(indices_.size()), reinterpret_cast<const int*>(segments_.data()),
              static_cast<int>(segments_.size()), width_, height_, pendingClear_ ? 1 : 0, frameClear_.r,
              frameClear_.g, frameClear_.b);
    // Later parts of the same frame must be laid over this one, not wipe it.
    pendingClear_ = false;
    vertices_.clear();
    indices_.clear();
    segments_.clear();
}

// The drawer is made at the first loss and then kept. Rows are width * 4 bytes apart, and the
// whole picture goes to the overlay each time, with no check for an unchanged frame.
void WebGlCanvas::presentInSoftware(const DrawList& list, Color clear, int width, int height) {
    if (!software_) software_ = std::make_unique<FrameRasterizer>(1);
    pixels_.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    software_->draw(list, clear, pixels_.data(), width, height, width * 4);
    webOverlayShow(pixels_.data(), width, height);
    ++inSoftware_;
}

void WebGlCanvas::present(const DrawList& list, Color clear) {
    const int width = std::clamp(webGlCanvasWidth(), 0, kCanvasW);
    const int height = std::clamp(webGlCanvasHeight(), 0, kCanvasH);
    if (width <= 0 || height <= 0) return;
    // Asked before anything touches the atlas, because a restored context needs its atlas filled
    // anew first.
    const int state = webGlState();
    if (state == 1) {
        presentInSoftware(list, clear, width, height);
        // Kept here too, so that resized() compares with the frame on the overlay.
        width_ = width, height_ = height;
        return;
    }
    if (state == 2) {
        // The context is back: everything on the GPU was lost with it.
        webOverlayShow(nullptr, 0, 0);
        restart();
    }
    // Compared before the old size is overwritten. Resizing a canvas wipes it, so even a frame
    // with the same hash must then be drawn.
    const bool sized = width != width_ || height != height_;
    width_ = width, height_ = height;
    const float sx = static_cast<float>(width) / kCanvasW, sy = static_cast<float>(height) / kCanvasH;
    vertices_.clear();
    indices_.clear();
    segments_.clear();
    frameClear_ = clear;
    pendingClear_ = true;
    // placeOf() can restart the atlas while the list is being read; a changed count at the end
    // shows that it did.
    const int resetsBefore = resets_;
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const DrawCommand& c : list.commands()) {
        if (c.vertices.empty() || c.indices.size() < 3) continue;
        const Place* place = &white_;
        if (c.texture) {
            // Fetched before the command adds a segment or vertices: a restart in here empties
            // those arrays, and the command then starts cleanly in the new ones.
            place = placeOf(*c.texture);
            if (!place) continue;
            const std::uint64_t id = c.texture->id();
            hash = mixed(hash, &id, sizeof id);
        }
        Segment clip;
        if (c.clipped) {
            // The clip is widened to whole pixels, the low edges rounded down and the high ones
            // up. On a canvas 540 high, y from 101 to 301 gives top 389 and bottom 490.
            const int x0 = static_cast<int>(std::floor(c.clip.x0 * sx));
            const int x1 = static_cast<int>(std::ceil(c.clip.x1 * sx));
            const int top = static_cast<int>(std::floor((kCanvasH - c.clip.y1) * sy));
            const int bottom = static_cast<int>(std::ceil((kCanvasH - c.clip.y0) * sy));
            // Never negative, so it cannot be taken for the -1 that means no clip. GL counts y
            // from the bottom: the example above gives y = 540 - 490 = 50 and height 101. A clip
            // wholly outside gets a width or height of 0.
            clip.clip[0] = std::max(0, x0);
            clip.clip[1] = std::max(0, height - bottom);
            clip.clip[2] = std::max(0, std::min(width, x1) - clip.clip[0]);
            clip.clip[3] = std::max(0, std::min(height, bottom) - std::max(0, top));
        }
        // Commands in a row with the same clip share one segment and so one draw call; the order
        // of drawing is kept.
        if (segments_.empty() || std::memcmp(segments_.back().clip, clip.clip, sizeof clip.clip) != 0) {
            clip.first = static_cast<int>(indices_.size());
            segments_.push_back(clip);
        }
        const bool textured = c.texture != nullptr;
        // One vertex in the output's pixels (from the top left), its place in the atlas and its
        // colour premultiplied.
        auto emit = [&](Vec2 pixel, Vec2 uv, const Color& colour) {
            // Clamped before it is multiplied in, so that no colour part exceeds alpha, as the
            // premultiplied blending expects.
            const float a = std::clamp(colour.a, 0.0f, 1.0f);
            const float out[8] = {pixel.x,
                                  pixel.y,
                                  textured ? place->u0 + uv.x * place->du : place->u0,
                                  textured ? place->v0 + uv.y * place->dv : place->v0,
                                  std::clamp(colour.r, 0.0f, 1.0f) * a,
                                  std::clamp(colour.g, 0.0f, 1.0f) * a,
                                  std::clamp(colour.b, 0.0f, 1.0f) * a,
                                  a};
            vertices_.insert(vertices_.end(), out, out + 8);
        };
        auto pixelOf = [&](const DrawVertex& v) {
            return Vec2{v.position.x * sx, (kCanvasH - v.position.y) * sy};
        };
        // The command's indices count from its own first vertex; this shifts them to the shared
        // array.
        const auto base = static_cast<std::uint32_t>(vertices_.size() / 8);
        for (const DrawVertex& v : c.vertices)
            emit(pixelOf(v), v.uv, v.color);
        const auto& ix = c.indices;
        // Left-over indices that make no whole triangle are dropped: 7 count as 6.
        const std::size_t count = ix.size() - ix.size() % 3;
        auto valid = [&](std::size_t k, std::size_t n) {
            for (std::size_t m = k; m < k + n; ++m)
                if (ix[m] < 0 || static_cast<std::size_t>(ix[m]) >= c.vertices.size()) return false;
            return true;
        };
        for (std::size_t k = 0; k < count;) {
            // The check comes first because snappedRectangle() reads the vertices without one.
            // When it declines, only one triangle is passed, so a rectangle can also begin at the
            // next.
            if (k + 6 <= count && valid(k, 6) && snappedRectangle(c, k, sx, sy, emit)) {
                k += 6;
                continue;
            }
            // A triangle with an index out of range is skipped, the others are kept.
            if (valid(k, 3))
                for (std::size_t m = k; m < k + 3; ++m)
                    indices_.push_back(base + static_cast<std::uint32_t>(ix[m]));
            k += 3;
        }
        // Counted anew after each command, since several can add to the same segment.
        segments_.back().count = static_cast<int>(indices_.size()) - segments_.back().first;
    }
    // The arrays hold positions, atlas places, colours and clips as they go to the GPU, so a
    // change in these changes the hash.
    hash = mixed(hash, vertices_.data(), vertices_.size() * sizeof(float));
    hash = mixed(hash, indices_.data(), indices_.size() * sizeof(std::uint32_t));
    hash = mixed(hash, segments_.data(), segments_.size() * sizeof(Segment));
    hash = mixed(hash, &clear, sizeof clear);
    // The same frame as the one shown: the canvas keeps it.
    if (!sized && resets_ == resetsBefore && hash == lastHash_) return;
    lastHash_ = hash;
    // (When the atlas started over within this frame, the part before was drawn already.)
    flush();
    ++drawn_;
    webGlShown();
}

bool WebGlCanvas::resized() const {
    return webGlCanvasWidth() != width_ || webGlCanvasHeight() != height_;
}

} // namespace woolly
