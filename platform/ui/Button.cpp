/*
 * Turns a click on a live, interactable button into its scene-bound calls and then its code
 * listeners, both walked as copies, so edits to the lists count from the next click.
 */
#include "platform/ui/Button.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Image.h"

namespace woolly {

void Button::bind(ComponentRegistry& registry) {
    registry.add<Button>("Button")
        .field("onClick", &Button::onClick_)
        .field("interactable", &Button::interactable_)
        .field("image", &Button::image_);
}

// An empty function is dropped here, because calling one in click() would throw.
void Button::addListener(std::function<void()> listener) {
    if (listener) listeners_.push_back(std::move(listener));
}

void Button::removeAllListeners() {
    onClick_.clear();
    listeners_.clear();
}

Image* Button::image() const {
    // The fallback is looked up on every call and not stored in image_.
    if (auto* i = image_.get()) return i;
    return object().get<Image>();
}

void Button::setImage(Image* image) {
    image_ = image ? image->object().getRef<Image>() : Ref<Image>();
}

void Button::click() {
    if (!interactable_ || !isLive()) return;
    // Copies: a listener may change the lists (or destroy the button).
    const auto calls = onClick_;
    const auto listeners = listeners_;
    for (const auto& call : calls)
        ComponentRegistry::invoke(call);
    for (const auto& l : listeners)
        l();
}

} // namespace woolly
