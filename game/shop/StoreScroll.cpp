/*
 * Lays the shop items out in a row, snaps the row to one of them and tracks which item is in the
 * middle. SetUp has to run first, since it fills the references, the page positions and MiddleObj
 * that the other methods rely on. Drags, NextScreen and PreviousScreen only choose a target
 * through LerpToPage; onFrame then moves the content there. Separately, onFixedStep compares item
 * positions with "Mid", so the panel follows the item that is passing the middle and not
 * currentPage.
 */
#include "game/shop/StoreScroll.h"

#include "game/shop/SelfController.h"
#include "game/state/PrefKeys.h"
#include "platform/PreferenceStore.h"
#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

#include <cmath>

namespace woolly {

namespace {
// Moves a scale, taken as the point (x, y), toward `target` by at most 0.1; z becomes 0.
Vec3 scaleTowards(Vec3 s, float target) {
    // From 0.6 toward 1.2 both differences are 0.6 and the distance is about 0.849, so one call
    // adds about 0.071 to each axis, and the ninth call lands on the target.
    const float dx = target - s.x, dy = target - s.y;
    const float d = std::sqrt(dx * dx + dy * dy);
    // Landing exactly on the target stops the scale from swinging around it, and also keeps a
    // distance of 0 out of the division below.
    if (d <= 0.1f) return {target, target, 0};
    return {s.x + dx / d * 0.1f, s.y + dy / d * 0.1f, 0};
}
} // namespace

void StoreScroll::onEnable() {
    // The first showing also runs the first-frame set-up; the delayed one lays out again
    // once every item has been enabled.
    later<&StoreScroll::SetUp>(0.0005);
}

void StoreScroll::onFirstFrame() {
    SetUp();
}

void StoreScroll::SetUp() {
    // The delayed set-up of a store closed before it ran (the back key right after the store
    // button) waits for the next showing, which schedules it again.
    if (!object().activeInHierarchy()) return;
    if (GameObject* mid = engine().findByName("Mid")) Mid = mid->ref();
    if (GameObject* name = engine().findByName("NameText")) NameText = name->getRef<Text>();
    currentPage = 0;
    scrollRectComponent = object().getRef<ScrollView>();
    scrollRectRect = object().getRef<UIRect>();
    ScrollView* view = scrollRectComponent.get();
    UIRect* content = view ? view->content() : nullptr;
    if (!content) {
        engine().warn("StoreScroll on \"" + object().name() + "\" has no scroll content");
        return;
    }
    container = content->object().getRef<UIRect>();
    GameObject& items = content->object();
    pageCount = static_cast<std::int32_t>(items.childCount());
    const std::string current = engine().prefs().readString(PrefKeys::CurrentSheep);
    // Opens the store on the selected sheep: "Sheep3" matches the item named "3". Without a match
    // startingPage keeps its earlier value.
    for (std::size_t i = 0; i < items.childCount(); ++i)
        if (current == PrefKeys::sheepOfItem(items.childAt(i)->name()))
            startingPage = static_cast<std::int32_t>(i);
    // A glide still running would pull the content toward a position from the earlier layout.
    lerp = false;
    // The order matters: SetPage does nothing while pagePositions is empty, and the nearMid tests
    // below need the content already moved to its page.
    SetPagePositions();
    SetPage(startingPage);
    for (std::size_t i = 0; i < items.childCount(); ++i)
        if (nearMid(*items.childAt(i))) becomeMiddle(*items.childAt(i));
    for (std::size_t i = 0; i < items.childCount(); ++i) {
        GameObject* item = items.childAt(i);
        // Sizes are set in one go here, so the store opens with its middle item already large;
        // onFixedStep animates later changes.
        const float s = item == MiddleObj.get() ? 1.2f : 0.6f;
        item->setLocalScale({s, s, 0});
    }
}

// Compares x and y only, and the distance must be below 0.5. Without "Mid" no item counts as near,
// so MiddleObj does not change.
bool StoreScroll::nearMid(const GameObject& item) const {
    GameObject* mid = Mid.get();
    if (!mid) return false;
    const Vec3 a = item.position(), b = mid->position();
    const float dx = a.x - b.x, dy = a.y - b.y;
    return std::sqrt(dx * dx + dy * dy) < 0.5f;
}

void StoreScroll::becomeMiddle(GameObject& item) {
    MiddleObj = item.ref();
    if (Text* name = NameText.get()) {
        // The sheep's name in the run's language; a shop item the table does not name shows its picture's.
        if (const std::string key = "sheep." + PrefKeys::sheepOfItem(item.name()); engine().texts().has(key))
            name->setTextKey(key);
        else if (auto* image = item.get<Image>())
            name->setText(image->sprite().name);
    }
    if (auto* shop = item.get<SelfController>()) shop->CheckForAvailibility();
}

// Works in whole units. A view 600 wide with 5 items gives pages of 200 and a content width of
// 1000; the items sit at -400, -200, 0, 200 and 400, and the page positions are 400, 200, 0, -200
// and -400.
void StoreScroll::SetPagePositions() {
    UIRect* view = scrollRectRect.get();
    UIRect* content = container.get();
    if (!view || !content) return;
    const int w = static_cast<int>(view->size().x);
    const int p = w / 3;
    const int c = pageCount * p;
    content->setSizeDelta({static_cast<float>(c), 0});
    content->setAnchoredPosition({static_cast<float>(c / 2), 0});
    // SetUp runs more than once, and old entries would otherwise stay in front of the new ones.
    pagePositions.clear();
    int x = w / 6 - c / 2;
    GameObject& items = content->object();
    for (std::int32_t i = 0; i < pageCount; ++i) {
        if (auto* rect = items.childAt(static_cast<std::size_t>(i))->get<UIRect>())
            rect->setAnchoredPosition({static_cast<float>(x), 0});
        // Shifting the content by the opposite of an item's offset centres that item. An entry is
        // added even for an item without a UIRect, so page numbers stay equal to child indices.
        pagePositions.push_back({static_cast<float>(-x), 0});
        x += p;
    }
}

// With no pages the first line gives -1 and the second lifts it to 0, which is still no valid
// index; callers check for empty pagePositions first.
std::int32_t StoreScroll::clampPage(std::int32_t page) const {
    if (page > pageCount - 1) page = pageCount - 1;
    return page < 0 ? 0 : page;
}

void StoreScroll::SetPage(std::int32_t aPageIndex) {
    if (pagePositions.empty()) return;
    aPageIndex = clampPage(aPageIndex);
    if (UIRect* content = container.get())
        content->setAnchoredPosition(pagePositions[static_cast<std::size_t>(aPageIndex)]);
    currentPage = aPageIndex;
}

void StoreScroll::LerpToPage(std::int32_t aPageIndex) {
    if (pagePositions.empty()) return;
    aPageIndex = clampPage(aPageIndex);
    lerpTo = pagePositions[static_cast<std::size_t>(aPageIndex)];
    lerp = true;
    // Changes at once and not when the glide ends, so a second NextScreen during the glide goes
    // one page further.
    currentPage = aPageIndex;
}

void StoreScroll::NextScreen() {
    LerpToPage(currentPage + 1);
}
void StoreScroll::PreviousScreen() {
    LerpToPage(currentPage - 1);
}

// Squared distances are enough to compare, and on a tie the lower page wins.
std::int32_t StoreScroll::GetNearestPage() {
    UIRect* content = container.get();
    if (!content || pagePositions.empty()) return currentPage;
    const Vec2 at = content->anchoredPosition();
    std::int32_t best = currentPage;
    float bestDistance = 0;
    for (std::size_t i = 0; i < pagePositions.size(); ++i) {
        const float d = (pagePositions[i] - at).sqrMagnitude();
        if (i == 0 || d < bestDistance) {
            bestDistance = d;
            best = static_cast<std::int32_t>(i);
        }
    }
    return best;
}

void StoreScroll::onDragBegin(const DragEvent&) {
    // Hands the content over to the drag; a glide left running would keep pulling it back in
    // onFrame.
    lerp = false;
    dragging = false;
}

void StoreScroll::onDrag(const DragEvent&) {
    // Only the first move of a drag records the time and position, so onDragEnd measures the whole
    // swipe from there.
    if (dragging) return;
    dragging = true;
    timeStamp = static_cast<float>(engine().clock().unscaledTime());
    if (UIRect* content = container.get()) startPosition = content->anchoredPosition();
}

void StoreScroll::onDragEnd(const DragEvent&) {
    UIRect* content = container.get();
    const float held = static_cast<float>(engine().clock().unscaledTime()) - timeStamp;
    std::int32_t target = 0;
    // A swipe from x 0 to -80 in 0.2 s is under the 0.3 threshold, and 0 - (-80) is positive, so
    // it goes to the next page however short the distance. A slower drag settles on the nearest
    // page.
    if (held < fastSwipeThresholdTime && content)
        target = startPosition.x - content->anchoredPosition().x > 0 ? currentPage + 1 : currentPage - 1;
    else
        target = GetNearestPage();
    LerpToPage(target);
    dragging = false;
}

void StoreScroll::onFrame() {
    if (!lerp) return;
    UIRect* content = container.get();
    if (!content) return;
    // At rate 10 a frame of 0.02 s covers a fifth of the remaining way. A frame of 0.2 s would
    // give 2 and overshoot, so the factor is held at 1.
    const float t = clamp01(decelerationRate * engine().clock().frameDelta());
    const Vec2 at = content->anchoredPosition();
    content->setAnchoredPosition(at + (lerpTo - at) * t);
    // Each step covers just a part of the rest, so the glide is ended once it is within 0.5 of the
    // target (0.25 squared). Clearing the velocity keeps the scroll view from drifting on.
    if ((lerpTo - content->anchoredPosition()).sqrMagnitude() < 0.25f) {
        content->setAnchoredPosition(lerpTo);
        lerp = false;
        if (ScrollView* view = scrollRectComponent.get()) view->setVelocity({0, 0});
    }
}

void StoreScroll::onFixedStep() {
    UIRect* content = container.get();
    if (!content) return;
    GameObject& items = content->object();
    for (std::size_t i = 0; i < items.childCount(); ++i) {
        GameObject* item = items.childAt(i);
        // Skipping the current middle item means the panel is set up once per change and not at
        // each step.
        if (nearMid(*item) && item != MiddleObj.get()) becomeMiddle(*item);
    }
    for (std::size_t i = 0; i < items.childCount(); ++i) {
        GameObject* item = items.childAt(i);
        auto* image = item->get<Image>();
        GameObject* ownedLook = item->childAt(1);
        if (item == MiddleObj.get()) {
            item->setLocalScale(scaleTowards(item->localScale(), 1.2f));
            // Read from the store at each step, so a sheep bought while in the middle changes its
            // look without being told.
            if (engine().prefs().readString(PrefKeys::sheepOfItem(item->name())) == PrefKeys::Owned) {
                if (image) image->setEnabled(false);
                if (ownedLook) ownedLook->setActive(true);
            }
        } else {
            if (image) image->setEnabled(true);
            if (ownedLook) ownedLook->setActive(false);
            item->setLocalScale(scaleTowards(item->localScale(), 0.6f));
        }
    }
}

} // namespace woolly
