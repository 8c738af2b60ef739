#pragma once

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RenderClasses.h"
#include "platform/ui/UIRect.h"
#include "platform/ui/UISystem.h"

#include <string>
#include <vector>

namespace woolly::test {

// An engine with the UI classes registered, the trace on, and helpers that build canvases
// and rectangles placed in canvas units (origin bottom left).
struct UIFixture {
    Engine engine;
    UISystem& ui;
    UIFixture() : engine(EngineSettings{}), ui(UISystem::of(engine)) {
        registerRenderClasses(engine.registry());
        engine.trace().setEnabled(true);
    }

    GameObject* canvas(const std::string& name, int order = 0) {
        GameObject* c = engine.createObject(name);
        c->add<UIRect>();
        c->add<Canvas>()->setSortingOrder(order);
        return c;
    }
    // A rectangle anchored at its parent's lower-left corner, its centre `centre` from there
    // (on a screen canvas: canvas units).
    GameObject* rect(GameObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
        GameObject* o = engine.createObject(name, parent);
        auto* r = o->add<UIRect>();
        r->setAnchors({0, 0}, {0, 0});
        r->setSizeDelta(size);
        r->setAnchoredPosition(centre);
        return o;
    }
    Image* image(GameObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
        return rect(parent, name, centre, size)->add<Image>();
    }
    Button* button(GameObject* parent, const std::string& name, Vec2 centre, Vec2 size) {
        GameObject* o = rect(parent, name, centre, size);
        o->add<Image>();
        return o->add<Button>();
    }
    void touch(Vec2 p) {
        Input::of(engine).push({PointerEvent::Kind::Down, p});
        Input::of(engine).push({PointerEvent::Kind::Up, p});
        ui.processInput();
    }
    std::vector<std::string> lines(const std::string& ev) const {
        std::vector<std::string> out;
        for (const auto& l : const_cast<Engine&>(engine).trace().lines())
            if (l.find("\"ev\":\"" + ev + "\"") != std::string::npos) out.push_back(l);
        return out;
    }
};

} // namespace woolly::test
