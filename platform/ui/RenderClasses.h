#pragma once

namespace woolly {

class ComponentRegistry;

// The drawing and UI classes scene data may name: Camera, SpriteRenderer, Canvas, UIRect,
// Image, Text, Button, ScrollView, RectMask.
void registerRenderClasses(ComponentRegistry& registry);

} // namespace woolly
