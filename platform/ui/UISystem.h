#pragma once

#include "platform/core/EngineSystem.h"
#include "platform/core/LiveList.h"
#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/render/DrawList.h"

#include <string>
#include <vector>

namespace woolly {

class Button;
class Canvas;
class Engine;
class GameObject;
class Graphic;
class ScrollView;

// One drawn UI graphic with where it goes, in drawing order.
struct UIElement {
    GameObject* object = nullptr;
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    DrawSpace space = DrawSpace::Screen;
    int order = 0;
    float depth = 0;
    Affine2 toSpace;
    bool clipped = false;
    DrawClip clip;
    float pixelScale = 1;
};

// The UI: draws every canvas, finds what a finger touches, turns finger events into taps on
// buttons and drags of scroll views, and keeps the currently selected UI object (the button
// last tapped; a tap on anything else clears it).
//
// Hit testing follows the drawing order, topmost first: screen canvases over world ones,
// higher sortingOrder over lower, later in the hierarchy over earlier. Only shown graphics
// (live, colour alpha above 0) that are raycast targets are hit, inside any RectMask above
// them; inactive objects never are. A tap goes to the nearest Button at or above the object
// hit. A finger that moves more than 10 canvas units is a drag, not a tap: it drags the
// scroll view it went down on, if any, and writes no tap line.
//
// Each tap writes a `tap` trace line: `target` is the button's name when a button took it,
// else the name of the object hit, or null; `handled` is true when a button took it.
class UISystem : public EngineSystem, public DrawSource {
  public:
    static constexpr float kDragThreshold = 10;

    // The engine's UI, added on first use (with the Input and the Renderer it works with).
    static UISystem& of(Engine& engine);
    explicit UISystem(Engine& engine);
    ~UISystem() override;

    GameObject* selected() const { return selected_.get(); }
    // The engine's selected UI object (nullptr when none).
    static GameObject* selected(Engine& engine) { return of(engine).selected(); }
    void setSelected(GameObject* object);

    // Finger events waiting in Input, handled now (the frame's input step calls this).
    void processInput();
    // A tap on this button, as a finger would: it becomes selected, its listeners run.
    void tapButton(Button& button);
    // The shown, tappable button named `nameOrPath` ("A/B/C": the object and its parents'
    // names), topmost first; nullptr with a reason in `why` when there is none.
    Button* findShownButton(const std::string& nameOrPath, std::string* why = nullptr);

    std::vector<UIElement> elements();
    GameObject* hitTest(Vec2 canvasPoint);

    // A point of the screen (canvas units) in the object's own space.
    static Vec2 canvasToLocal(GameObject& object, Vec2 canvasPoint);

    // The live canvases and scroll views (they join and leave as they go live and stop).
    LiveList<Canvas>& canvases() { return canvases_; }
    LiveList<ScrollView>& scrollViews() { return scrollViews_; }

    void input(Engine& engine) override;
    void lateFrame(Engine& engine, float dt) override;
    void collect(Engine& engine, DrawList& list) override;

  private:
    void pointerDown(Vec2 p);
    void pointerMove(Vec2 p);
    void pointerUp(Vec2 p);
    void visit(GameObject& object, Canvas& canvas, bool clipped, DrawClip clip, std::vector<UIElement>& out);
    void writeTap(GameObject* target, bool handled);

    Engine& engine_;
    LiveList<Canvas> canvases_;
    LiveList<ScrollView> scrollViews_;
    Ref<GameObject> selected_;
    // The finger on the glass.
    bool down_ = false;
    bool dragging_ = false;
    Vec2 pressAt_{};
    Vec2 lastAt_{};
    Ref<GameObject> pressHit_;
    Ref<Button> pressButton_;
    Ref<ScrollView> pressScroll_;
};

} // namespace woolly
