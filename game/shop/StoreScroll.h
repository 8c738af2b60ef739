#pragma once

#include "platform/core/Math.h"
#include "platform/core/Ref.h"
#include "platform/core/ScheduledScript.h"
#include "platform/ui/DragListener.h"

#include <cstdint>
#include <vector>

namespace woolly {

class ScrollView;
class Text;
class UIRect;

// Turns the shop's scroll view into a paged carousel: pages a third of the view wide, drags
// that glide to a page, flicks that move one page, and the item nearest "Mid" drawn larger
// with the shop panel set up for it.
class StoreScroll : public ScheduledScript, public DragListener {
  public:
    std::int32_t startingPage = 0;
    float fastSwipeThresholdTime = 0.3f;
    float decelerationRate = 10;
    Ref<ScrollView> scrollRectComponent;
    Ref<UIRect> scrollRectRect;
    Ref<UIRect> container;
    std::int32_t pageCount = 0;
    bool lerp = false;
    Vec2 lerpTo{};
    std::vector<Vec2> pagePositions;
    bool dragging = false;
    float timeStamp = 0;
    Vec2 startPosition{};
    std::int32_t currentPage = 0;
    Ref<GameObject> MiddleObj;
    Ref<Text> NameText;
    Ref<GameObject> Mid;

    void NextScreen();
    void PreviousScreen();
    void SetPagePositions();
    void SetPage(std::int32_t aPageIndex);
    void LerpToPage(std::int32_t aPageIndex);
    std::int32_t GetNearestPage();
    void SetUp();

    void onDragBegin(const DragEvent&) override;
    void onDrag(const DragEvent&) override;
    void onDragEnd(const DragEvent&) override;

  protected:
    void onEnable() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onFixedStep() override;

  private:
    void becomeMiddle(GameObject& item);
    bool nearMid(const GameObject& item) const;
    std::int32_t clampPage(std::int32_t page) const;
};

} // namespace woolly
