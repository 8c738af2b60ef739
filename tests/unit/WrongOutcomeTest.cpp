// Every wrong option shows what went wrong before its red flag: on the obstacle (what the
// option did to it, or it to the sheep) and on the sheep (scared, hurt, stuck, or running into
// the trap). The world as drawn just before the red flag, against the same stop before the
// tap, in two regions: the sheep's head and the road ahead of it.
#include "game/levels/PlatformMover.h"
#include "platform/render/Camera.h"
#include "platform/render/DrawList.h"
#include "platform/render/FrameRasterizer.h"
#include "platform/render/PixelBuffer.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/skeletal/SkeletalAnimation.h"
#include "tests/unit/GameHarness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>

using namespace woolly;
using namespace woolly::test;

namespace {

// The world without the UI (the level bar, the choice bubble) at half the canvas: 960 x 540,
// 54 pixels to a world unit.
constexpr int kShotW = 960, kShotH = 540, kUnit = 54;
std::shared_ptr<PixelBuffer> worldShot(GameHarness& g) {
    DrawList list;
    Renderer& renderer = Renderer::of(g.engine);
    renderer.removeSource(&UISystem::of(g.engine));
    const Color clear = renderer.buildFrame(g.engine, list);
    renderer.addSource(&UISystem::of(g.engine));
    auto frame = PixelBuffer::make(kShotW, kShotH);
    static FrameRasterizer rasterizer(2);
    rasterizer.draw(list, clear, *frame);
    return frame;
}

// Where the camera and the parallax layers stand. The camera still eases onto the halted sheep
// for a while; a shot taken with them put back where they stood before the tap shows what
// moved on the road, not the camera.
struct View {
    std::vector<std::pair<GameObject*, Vec3>> places;
    static View of(GameHarness& g) {
        View v;
        GameObject* camera = &Camera::main(g.engine)->object();
        v.places.emplace_back(camera, camera->position());
        for (PlatformMover* mover : g.engine.findAllByType<PlatformMover>())
            for (const Ref<GameObject>& layer : mover->backgrounds)
                if (layer) v.places.emplace_back(layer.get(), layer->position());
        return v;
    }
    void apply() const {
        for (const auto& [obj, at] : places)
            obj->setPosition(at);
    }
};

std::shared_ptr<PixelBuffer> worldShotFrom(GameHarness& g, const View& view) {
    const View now = View::of(g);
    view.apply();
    auto shot = worldShot(g);
    now.apply();
    return shot;
}

// A box of the shot, in its pixels (row 0 at the top).
struct Box {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// The sheep's head on the shot: a square of 1.5 units about its head bone, where its face shows.
Box headBox(GameHarness& g) {
    Camera* camera = Camera::main(g.engine);
    GameObject* sheep = g.gm().MainSheep.get();
    const GameObject* head = sheep->get<SkeletalAnimation>()->boneObject("head");
    const Vec3 at = head->position();
    const Vec2 lo = camera->worldToCanvas({at.x - 0.5f, at.y - 0.75f});
    const Vec2 hi = camera->worldToCanvas({at.x + 1.0f, at.y + 0.75f});
    auto px = [](float v) { return static_cast<int>(std::lround(v / 2)); };
    return {std::clamp(px(lo.x), 0, kShotW), std::clamp(kShotH - px(hi.y), 0, kShotH),
            std::clamp(px(hi.x), 0, kShotW), std::clamp(kShotH - px(lo.y), 0, kShotH)};
}

// The sheep's feet on the shot (the road), and the right edge of its box.
Box sheepBox(GameHarness& g) {
    const SpriteLibrary* sprites = Renderer::of(g.engine).sprites();
    Camera* camera = Camera::main(g.engine);
    GameObject* sheep = g.gm().MainSheep.get();
    float lx = 1e9f, ly = 1e9f, hx = -1e9f, hy = -1e9f;
    Renderer::of(g.engine).spriteRenderers().forEach([&](SpriteRenderer& r) {
        if (r.sprite().empty() || r.color().a < 0.05f) return;
        const Sprite* sprite = sprites->find(r.sprite().name);
        GameObject* up = &r.object();
        while (up && up != sheep)
            up = up->parent();
        if (!sprite || !up) return;
        const Affine2 m = r.object().worldMatrix();
        const float x0 = -sprite->pivot.x * sprite->size.x, y0 = -sprite->pivot.y * sprite->size.y;
        for (Vec2 c : {Vec2{x0, y0}, Vec2{x0 + sprite->size.x, y0 + sprite->size.y},
                       Vec2{x0, y0 + sprite->size.y}, Vec2{x0 + sprite->size.x, y0}}) {
            const Vec2 p = camera->worldToCanvas(m.apply(c));
            lx = std::min(lx, p.x), hx = std::max(hx, p.x), ly = std::min(ly, p.y), hy = std::max(hy, p.y);
        }
    });
    auto px = [](float v) { return static_cast<int>(std::lround(v / 2)); };
    return {std::clamp(px(lx), 0, kShotW), std::clamp(kShotH - px(hy), 0, kShotH),
            std::clamp(px(hx), 0, kShotW), std::clamp(kShotH - px(ly), 0, kShotH)};
}

// How many blocks of the box differ (a mean colour apart by more than 24 in a channel), and
// how many there are.
std::pair<int, int> differingBlocks(const PixelBuffer& a, const PixelBuffer& b, Box box, int block) {
    int blocks = 0, differ = 0;
    for (int by = box.y0; by + block <= box.y1; by += block)
        for (int bx = box.x0; bx + block <= box.x1; bx += block) {
            int sum[2][3] = {};
            for (int y = by; y < by + block; ++y)
                for (int x = bx; x < bx + block; ++x)
                    for (int c = 0; c < 3; ++c) {
                        sum[0][c] += a.pixel(x, y)[c];
                        sum[1][c] += b.pixel(x, y)[c];
                    }
            int worst = 0;
            for (int c = 0; c < 3; ++c)
                worst = std::max(worst, std::abs(sum[0][c] - sum[1][c]) / (block * block));
            ++blocks;
            differ += worst > 24;
        }
    return {differ, blocks};
}

// How many pixels of the box changed their colour class (the channels cut into four steps
// each): half the summed difference of the two colour histograms. Parts that only turn or
// sway (the thinking sheep's head) keep their colours; a face drawn anew does not.
int changedColours(const PixelBuffer& a, const PixelBuffer& b, Box box) {
    std::array<int, 64> ha{}, hb{};
    auto bin = [](const std::uint8_t* p) { return (p[0] >> 6) * 16 + (p[1] >> 6) * 4 + (p[2] >> 6); };
    for (int y = box.y0; y < box.y1; ++y)
        for (int x = box.x0; x < box.x1; ++x) {
            ++ha[static_cast<std::size_t>(bin(a.pixel(x, y)))];
            ++hb[static_cast<std::size_t>(bin(b.pixel(x, y)))];
        }
    int sum = 0;
    for (std::size_t i = 0; i < ha.size(); ++i)
        sum += std::abs(ha[i] - hb[i]);
    return sum / 2;
}

std::string levelName(int n) {
    return "Level" + std::to_string(n);
}

// Plays `level` choosing right up to stop `k` and wrong there. Returns the frame number of the
// red flag's line (0 when none came within 10 s); with `stopAt` the run stops when that frame
// has been drawn and `before` / `last` get the world before the tap and at that frame.
int playWrongAt(const std::string& level, std::size_t k, int stopAt, std::shared_ptr<PixelBuffer>* before,
                std::shared_ptr<PixelBuffer>* last, Box* sheep, Box* head) {
    GameHarness g;
    g.start(level);
    const std::vector<std::string> stops = g.stops();
    for (std::size_t i = 0; i <= k; ++i) {
        if (!g.untilStop(stops[i])) return 0;
        g.seconds(1.25);
        if (i == k) break;
        g.choose(true);
    }
    const View view = View::of(g);
    if (before) *before = worldShot(g);
    if (sheep) *sheep = sheepBox(g);
    if (head) *head = headBox(g);
    if (!g.choose(false)) return 0;
    for (int n = 0; n < 600; ++n) {
        const int frame = static_cast<int>(g.engine.clock().frameCount());
        if (stopAt && frame >= stopAt) {
            *last = worldShotFrom(g, view);
            return stopAt;
        }
        const std::size_t seen = g.engine.trace().lines().size();
        g.engine.advanceFrame();
        const auto& lines = g.engine.trace().lines();
        for (std::size_t i = seen; i < lines.size(); ++i)
            if (lines[i].find("\"ev\":\"flag\",\"color\":\"red\"") != std::string::npos)
                return static_cast<int>(g.engine.clock().frameCount());
    }
    return 0;
}

class WrongOutcome : public ::testing::TestWithParam<int> {};

} // namespace

// In the last frame drawn before the red flag, against the stop just before the tap: on the
// sheep's head at least 180 pixels (about a tenth of a square unit) changed their colour, and
// on the road ahead of it (from the sheep's box to the right edge of the screen, from below
// the road to 4.5 units over it) at least 10 of its 12 x 12 blocks. A sheep that only goes on
// thinking turns its head without changing its colours (0 to 170 pixels, a blink among them);
// its face made scared, hurt or stuck changes 250 to 900, a sheep running off thousands. On
// the road nothing happening changes 3 to 6 blocks (flowers swaying, a windmill turning).
TEST_P(WrongOutcome, ShowsOnTheObstacleAndOnTheSheepBeforeTheRedFlag) {
    const std::string level = levelName(GetParam());
    std::size_t count = 0;
    {
        GameHarness g;
        g.start(level);
        count = g.stops().size();
    }
    std::ostringstream faults;
    for (std::size_t k = 0; k < count; ++k) {
        const int flagFrame = playWrongAt(level, k, 0, nullptr, nullptr, nullptr, nullptr);
        ASSERT_GT(flagFrame, 0) << level << " stop " << k;
        std::shared_ptr<PixelBuffer> before, last;
        Box sheep, head;
        ASSERT_EQ(playWrongAt(level, k, flagFrame - 1, &before, &last, &sheep, &head), flagFrame - 1);
        const int faceDiffer = changedColours(*before, *last, head);
        // The road ahead: from the sheep's box to the right edge, the road at its feet.
        const Box ahead{sheep.x1, std::max(0, sheep.y1 - kUnit * 9 / 2), kShotW,
                        std::min(kShotH, sheep.y1 + kUnit / 2)};
        const int aheadDiffer = differingBlocks(*before, *last, ahead, 12).first;
        const std::string stop = level + " stop " + std::to_string(k + 1);
        // WRONG_SHOTS=DIR keeps the two pictures of each stop, to look at.
        if (const char* dir = std::getenv("WRONG_SHOTS")) {
            std::string e;
            PngWriter::write(std::string(dir) + "/" + level + "_" + std::to_string(k + 1) + "_a.png", *before,
                             &e);
            PngWriter::write(std::string(dir) + "/" + level + "_" + std::to_string(k + 1) + "_b.png", *last,
                             &e);
        }
        if (faceDiffer < 180)
            faults << stop << ": the sheep looks as before (" << faceDiffer
                   << " pixels of its head changed)\n";
        if (aheadDiffer < 10)
            faults << stop << ": the road ahead looks as before (" << aheadDiffer << " blocks differ)\n";
    }
    EXPECT_EQ(faults.str(), "");
}

INSTANTIATE_TEST_SUITE_P(EveryLevel, WrongOutcome, ::testing::Range(1, 21),
                         [](const ::testing::TestParamInfo<int>& p) { return levelName(p.param); });
