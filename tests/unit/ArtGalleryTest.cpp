// The art gallery is made from the libraries: every sprite, every rig animation and every sound
// recipe is on exactly one page and shows (or plays) there; paging wraps around and brings the
// showcase back.
#include "game/gallery/ArtGallery.h"

#include "platform/audio/AudioSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteLibrary.h"
#include "platform/skeletal/SkeletalAnimation.h"
#include "platform/skeletal/SkeletalSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "tests/unit/GameHarness.h"

#include <map>

namespace woolly {
namespace {

using Kind = ArtGallery::Page::Kind;

TEST(ArtGallery, EverySpriteAnimationAndSoundIsOnOnePageAndShowsThere) {
    test::GameHarness g;
    g.start("_Gallery");
    g.seconds(0.1);
    auto galleries = g.engine.findAllByType<ArtGallery>();
    ASSERT_EQ(galleries.size(), 1u);
    ArtGallery& gallery = *galleries.front();
    ASSERT_EQ(gallery.page(), 0);
    EXPECT_EQ(gallery.pages().front().kind, Kind::Showcase);

    // What each library holds, and how often the pages name it.
    std::map<std::string, int> sprites, animations, clips;
    for (const auto& n : Renderer::of(g.engine).sprites()->names())
        sprites[n] = 0;
    RigLibrary& rigs = SkeletalSystem::of(g.engine).rigs();
    for (const auto& rig : rigs.names())
        for (const auto& a : rigs.find(rig, nullptr)->animations)
            animations[rig + "/" + a.name] = 0;
    for (const auto& c : g.engine.system<AudioSystem>()->library().names())
        clips[c] = 0;
    ASSERT_GT(sprites.size(), 100u);
    ASSERT_GT(animations.size(), 5u);
    ASSERT_GT(clips.size(), 30u);

    for (int i = 0; i < static_cast<int>(gallery.pages().size()); ++i) {
        const auto& page = gallery.pages()[static_cast<std::size_t>(i)];
        if (i > 0) g.tap("NextPageBtn");
        g.seconds(1.0 / 60);
        ASSERT_EQ(gallery.page(), i);
        EXPECT_EQ(g.find("PageTitle")->get<Text>()->text(), page.title);
        EXPECT_EQ(
            page.title.rfind(std::to_string(i + 1) + "/" + std::to_string(gallery.pages().size()) + " ", 0),
            0u)
            << page.title;
        // The showcase is there on its own page only.
        EXPECT_EQ(g.find("GalleryUI") != nullptr, page.kind == Kind::Showcase) << page.title;
        for (const auto& item : page.items) {
            if (page.kind == Kind::Sprites) {
                ++sprites.at(item);
                GameObject* art = g.find(item);
                ASSERT_NE(art, nullptr) << item;
                ASSERT_NE(art->get<Image>(), nullptr) << item;
                EXPECT_EQ(art->get<Image>()->sprite().name, item);
            } else if (page.kind == Kind::Rig) {
                ++animations.at(page.rig + "/" + item);
                GameObject* figure = g.find("Figure " + item);
                ASSERT_NE(figure, nullptr) << item;
                EXPECT_EQ(figure->get<SkeletalAnimation>()->animationOn(0), item);
            } else if (page.kind == Kind::Sounds) {
                ++clips.at(item);
                g.tap("Sound " + item);
                EXPECT_TRUE(g.until("\"ev\":\"sound\",\"clip\":\"" + item + "\"", 0)) << item;
            }
        }
    }
    for (const auto* all : {&sprites, &animations, &clips})
        for (const auto& [name, count] : *all)
            EXPECT_EQ(count, 1) << name;

    // Past the last page is the first again; before the first, the last.
    g.tap("NextPageBtn");
    g.seconds(1.0 / 60);
    EXPECT_EQ(gallery.page(), 0);
    EXPECT_NE(g.find("GalleryUI"), nullptr);
    g.tap("PrevPageBtn");
    g.seconds(1.0 / 60);
    EXPECT_EQ(gallery.page(), static_cast<int>(gallery.pages().size()) - 1);

    // "Play all" plays the page's clips one after another.
    const auto& last = gallery.pages().back();
    ASSERT_EQ(last.kind, Kind::Sounds);
    g.tap("PlayAllBtn");
    for (const auto& clip : last.items)
        EXPECT_TRUE(g.until("\"ev\":\"sound\",\"clip\":\"" + clip + "\"", 30)) << clip;
}

} // namespace
} // namespace woolly
