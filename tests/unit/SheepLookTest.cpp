// What the sheep wear: each level sheep its own rig skin with its accessory on its bones, and
// the pop-up sheep dressed as the sheep the player chose.
#include "platform/render/SpriteRenderer.h"
#include "platform/skeletal/SkeletalAnimation.h"
#include "tests/unit/GameHarness.h"

#include <map>

using namespace woolly;
using namespace woolly::test;

namespace {

const std::map<std::string, std::string> kWears = {
    {"Sheep0", "star"},   {"Sheep1", "bell"},   {"Sheep2", "bow"},   {"Sheep3", "scarf"},
    {"Sheep4", "flower"}, {"Sheep5", "bowtie"}, {"Sheep6", "crown"}, {"Sheep7", "clover"},
    {"Sheep8", "locket"}, {"Sheep9", "sprout"},
};

// The accessories the figure shows, by part name.
std::vector<std::string> shownLooks(const SkeletalAnimation& figure) {
    std::vector<std::string> shown;
    for (const auto& [sheep, part] : kWears)
        if (figure.partVisible(part)) shown.push_back(part);
    return shown;
}

// Sprites drawn on the figure that its skeleton does not carry (they would not follow it).
int loosePictures(GameObject& object, bool underSkeleton = false) {
    int n = 0;
    if (!underSkeleton && object.get<SpriteRenderer>() && object.get<SkeletalAnimation>() == nullptr) ++n;
    for (std::size_t i = 0; i < object.childCount(); ++i) {
        GameObject& child = *object.childAt(i);
        n += loosePictures(child, underSkeleton || child.name() == "Skeleton");
    }
    return n;
}

} // namespace

TEST(SheepLook, EachLevelSheepWearsItsOwnLookOnItsBonesThroughTheJump) {
    for (const auto& [sheep, part] : kWears) {
        SCOPED_TRACE(sheep);
        GameHarness g;
        g.engine.prefs().writeString("CurrentSheep", sheep);
        g.start("Level1");
        g.seconds(0.1);
        GameObject* figure = g.find(sheep);
        ASSERT_NE(figure, nullptr);
        auto* anim = figure->get<SkeletalAnimation>();
        ASSERT_NE(anim, nullptr);
        EXPECT_EQ(shownLooks(*anim), std::vector<std::string>{part});
        EXPECT_EQ(loosePictures(*figure), 0);
        // Mid-jump the accessory is where the head took it: near the head, far off the ground.
        anim->clearTracks();
        anim->setAnimation(0, "5-jumping sheep", false);
        anim->advance(0); // the set's first pose
        anim->advance(0.55f);
        const Vec3 head = anim->boneObject("head")->position();
        const Vec3 look = anim->partObject(part)->position();
        EXPECT_GT(head.y - figure->position().y, 2.0f);
        EXPECT_LT(std::abs(look.y - head.y), 0.8f);
        EXPECT_LT(std::abs(look.x - head.x), 0.8f);
    }
}

TEST(SheepLook, ThePopUpSheepWearsTheChosenSheep) {
    struct Case {
        const char* sheep;
        const char* pop;  // "clear" or "fail"
        const char* part; // what it wears
    };
    const Case cases[] = {
        {"Sheep3", "clear", "scarf"}, {"Sheep6", "clear", "crown"}, {"Sheep8", "fail", "locket"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sheep);
        // The test levels walk with "Sheep1"; the pop-up follows what is stored when it opens.
        GameHarness g;
        if (std::string(c.pop) == "clear") {
            g.start("_TestLevelUiPlay");
            g.engine.prefs().writeString("CurrentSheep", c.sheep);
            ASSERT_TRUE(g.until("\"name\":\"clear\",\"shown\":true"));
        } else {
            g.start("_TestTwoStops");
            g.engine.prefs().writeString("CurrentSheep", c.sheep);
            ASSERT_TRUE(g.reachTheContinueOffer());
            g.tap("No need Btn");
            ASSERT_TRUE(g.until("\"name\":\"fail\",\"shown\":true"));
        }
        g.seconds(0.2);
        GameObject* figure = g.find(std::string(c.pop) == "clear" ? "HappySheep" : "SadSheep");
        ASSERT_NE(figure, nullptr);
        auto* anim = figure->get<SkeletalAnimation>();
        EXPECT_EQ(anim->Skin, c.sheep);
        EXPECT_EQ(shownLooks(*anim), std::vector<std::string>{c.part});
    }
    // With no sheep chosen the pop-up keeps its own look and says nothing.
    GameHarness g;
    g.start("_TestLevelUiPlay");
    g.engine.prefs().writeString("CurrentSheep", "");
    ASSERT_TRUE(g.until("\"name\":\"clear\",\"shown\":true"));
    EXPECT_EQ(g.find("HappySheep")->get<SkeletalAnimation>()->Skin, "cloud");
    EXPECT_EQ(g.linesWith("warn"), 0);
}
