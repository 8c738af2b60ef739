/*
 * Each build walks the rig's parts by index and adds one sprite for every part whose object
 * exists, is visible and has a known sprite; the order of adding follows the rig's list.
 */
#include "platform/skeletal/RigGraphic.h"

#include "platform/core/GameObject.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/skeletal/SkeletalAnimation.h"

namespace woolly {

void RigGraphic::build(const UIDrawContext& ctx) {
    SkeletalAnimation* figure = figure_.get();
    if (!figure || !figure->rig() || !ctx.sprites || !ctx.list) return;
    // Parts are placed relative to this object, whose own map to the draw space is toSpace.
    const Affine2 fromWorld = object().worldMatrix().inverse();
    const auto& parts = figure->rig()->parts;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        GameObject* part = figure->partObjectAt(i);
        if (!part || !figure->partVisibleAt(i)) continue;
        const Sprite* sprite = ctx.sprites->find(parts[i].sprite);
        if (!sprite) continue;
        const Color p = figure->partColorAt(i);
        const Color tint{p.r * color_.r * ctx.tint.r, p.g * color_.g * ctx.tint.g,
                         p.b * color_.b * ctx.tint.b, p.a * color_.a * ctx.tint.a};
        // Read the product from right to left: part to world, world to this object, this object to
        // draw space. Ancestors shared by both objects cancel out.
        ctx.list->addSprite(ctx.space, ctx.order, ctx.depth, *sprite,
                            ctx.toSpace * (fromWorld * part->worldMatrix()), tint, ctx.clip);
    }
}

} // namespace woolly
