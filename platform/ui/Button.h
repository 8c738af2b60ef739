#pragma once

#include "platform/core/Component.h"
#include "platform/core/FieldValue.h"
#include "platform/core/Ref.h"

#include <functional>
#include <vector>

namespace woolly {

class ComponentRegistry;
class Image;

// A tappable UI object. A tap runs the calls bound in the scene data (`onClick`, in order)
// and then the listeners added from code, in the order they were added. A button that is not
// interactable still takes the tap (it counts as handled) but runs nothing. Its look is its
// target image (`image`, else the Image on its own object); the game reads that image's colour
// to tell a spent button (alpha below 1) from a usable one.
class Button : public Component {
  public:
    static void bind(ComponentRegistry& registry);

    void addListener(std::function<void()> listener);
    // Removes every listener: the ones added from code and the calls bound in the scene data.
    void removeAllListeners();
    // The calls bound in the scene data, in order.
    const std::vector<CallBinding>& onClick() const { return onClick_; }
    // Binds one more call, as the scene data binds one (for buttons made from other data).
    void addCall(CallBinding call) { onClick_.push_back(std::move(call)); }
    std::size_t listenerCount() const { return onClick_.size() + listeners_.size(); }

    bool interactable() const { return interactable_; }
    void setInteractable(bool on) { interactable_ = on; }
    Image* image() const;
    void setImage(Image* image);

    // What a tap does (the UI calls this; so does code that presses a button for the player).
    void click();

    bool pressed() const { return pressed_; }
    void setPressed(bool pressed) { pressed_ = pressed; }

  private:
    std::vector<CallBinding> onClick_;
    std::vector<std::function<void()>> listeners_;
    bool interactable_ = true;
    Ref<Image> image_;
    bool pressed_ = false;
};

} // namespace woolly
