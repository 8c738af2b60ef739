/*
 * Makes the drawing and UI components known to a registry by handing it to the bind of each class
 * in turn; a further class joins by adding its own call to the list.
 */
#include "platform/ui/RenderClasses.h"

#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIRect.h"

namespace woolly {

void registerRenderClasses(ComponentRegistry& registry) {
    Camera::bind(registry);
    SpriteRenderer::bind(registry);
    Canvas::bind(registry);
    UIRect::bind(registry);
    Image::bind(registry);
    Text::bind(registry);
    Button::bind(registry);
    ScrollView::bind(registry);
    RectMask::bind(registry);
}

} // namespace woolly
