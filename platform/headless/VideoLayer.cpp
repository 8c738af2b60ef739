/*
 * Wires drawing, UI and input into an engine, then turns script actions into input events, UI
 * calls and image files. The constructor lists the sprites and installs the services; hookRunner
 * registers handlers that take one action each and return an empty string on success or the error
 * text. Touch and drag go through the engine's Input queue, which the UI reads when it processes
 * input. The renderer is handed a plain pointer to the sprites owned here, so the destructor takes
 * it back.
 */
#include "platform/headless/VideoLayer.h"

#include "platform/core/Engine.h"
#include "platform/data/SceneLibrary.h"
#include "platform/headless/HeadlessRunner.h"
#include "platform/input/Application.h"
#include "platform/input/Input.h"
#include "platform/null/NullDeviceShell.h"
#include "platform/render/FrameRasterizer.h"
#include "platform/render/PngWriter.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <vector>

namespace woolly {

VideoLayer::VideoLayer(Engine& engine, SceneLibrary& library, const std::filesystem::path& assetDir)
    : engine_(engine), sprites_(std::make_unique<SpriteLibrary>()) {
    // The files are listed now and read as the screens first draw them.
    sprites_->indexFolder(assetDir / "sprites", problems_,
                          [&library](const std::filesystem::path& p) { return library.displayPath(p); });
    sprites_->setProblemSink([&engine](const std::string& line) { engine.reportDataError(line); });
    Renderer::of(engine).setSprites(sprites_.get());
    UISystem::of(engine);
    Input::of(engine);
    // Until a window or a page gives it a real one, the device shell does nothing.
    Application::of(engine).setShell(std::make_unique<NullDeviceShell>());
    // The former check is kept, since the new one answers for sprites alone and passes other kinds
    // on; with no former check, those count as existing.
    auto before = library.assetExistsCheck();
    const SpriteLibrary* sprites = sprites_.get();
    library.setAssetExists([before, sprites](FieldKind kind, const std::string& name) {
        if (kind == FieldKind::Sprite) {
            // Named by a scene being made: read with the rest of what it shows as it starts.
            sprites->readSoon(name);
            return sprites->has(name);
        }
        return !before || before(kind, name);
    });
}

VideoLayer::~VideoLayer() {
    // The engine can outlive this layer, so the renderer must let go of the sprites before
    // sprites_ is destroyed.
    if (auto* r = engine_.system<Renderer>()) {
        r->setOutput(nullptr);
        r->setSprites(nullptr);
    }
}

const std::vector<std::string>& VideoLayer::readAllSprites() {
    sprites_->readAll(problems_);
    return problems_;
}

std::string VideoLayer::screenshot(const std::string& file) {
    // Made at the first screenshot and reused by later ones.
    if (!offscreenDrawer_) {
        offscreenDrawer_ = std::make_unique<FrameRasterizer>();
        offscreen_ = PixelBuffer::make(1920, 1080);
    }
    DrawList list;
    const Color clear = Renderer::of(engine_).buildFrame(engine_, list);
    offscreenDrawer_->draw(list, clear, *offscreen_);
    std::string error;
    if (!PngWriter::write(file, *offscreen_, &error)) return error;
    return "";
}

void VideoLayer::hookRunner(HeadlessRunner& runner) {
    using K = ScriptAction::Kind;
    Engine& engine = engine_;
    runner.setHandler(K::Tap, [&engine](const ScriptAction& a) -> std::string {
        UISystem& ui = UISystem::of(engine);
        std::string why;
        Button* b = ui.findShownButton(a.name, &why);
        if (!b) return why;
        ui.tapButton(*b);
        return "";
    });
    runner.setHandler(K::Touch, [&engine](const ScriptAction& a) -> std::string {
        Input& in = Input::of(engine);
        // Both events are queued before the UI runs, so press and release are handled together
        // with no frame between them.
        in.push({PointerEvent::Kind::Down, {a.x1, a.y1}});
        in.push({PointerEvent::Kind::Up, {a.x1, a.y1}});
        UISystem::of(engine).processInput();
        return "";
    });
    runner.setHandler(K::Drag, [&engine, &runner](const ScriptAction& a) -> std::string {
        // Down now, one move a frame for S seconds (at least one frame), up at the end point.
        Input& in = Input::of(engine);
        UISystem& ui = UISystem::of(engine);
        in.push({PointerEvent::Kind::Down, {a.x1, a.y1}});
        ui.processInput();
        // A drag of 0.5 s at 60 fps makes 30 moves; from x 100 to 400, move 15 has t = 0.5 and
        // lands on 250. With 0 s the single move has t = 1, straight at the end point.
        const int frames = std::max(1, framesFor(a.seconds, engine.settings().fps));
        // Frames through the runner, so that the time limit and a quit end a long drag too.
        for (int k = 1; k <= frames; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(frames);
            in.push({PointerEvent::Kind::Move, {a.x1 + (a.x2 - a.x1) * t, a.y1 + (a.y2 - a.y1) * t}});
            if (!runner.stepFrame()) break;
        }
        // Also reached after an early break, so the press queued above still gets its release.
        in.push({PointerEvent::Kind::Up, {a.x2, a.y2}});
        ui.processInput();
        return "";
    });
    runner.setHandler(K::KeyBack, [&engine](const ScriptAction&) -> std::string {
        Input::of(engine).pushBackKey();
        return "";
    });
    runner.setHandler(K::Vibrator, [&engine](const ScriptAction& a) -> std::string {
        auto* shell = dynamic_cast<NullDeviceShell*>(Application::of(engine).shell());
        if (!shell) return "vibrator: this run has a real device";
        shell->setCanVibrate(a.flag);
        return "";
    });
    // Captures this, so the layer must still exist whenever the runner takes a screenshot.
    runner.setHandler(K::Screenshot,
                      [this](const ScriptAction& a) -> std::string { return screenshot(a.name); });
}

} // namespace woolly
