// Sprite files: the shipped art reads cleanly and draws, and each kind of mistake in a file is
// one line naming the file and the place, leaving the file's other sprites loaded.
#include "platform/render/SpriteLibrary.h"

#include <gtest/gtest.h>

namespace woolly {
namespace {

TEST(SpriteLibrary, ShippedSpritesLoadAndDraw) {
    SpriteLibrary lib;
    std::vector<std::string> problems;
    lib.loadFolder(std::string(WOOLLY_TEST_DIR) + "/../assets/sprites", problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    for (const char* name : {"Sheep", "Cloud", "Hill", "Tree", "Button", "Panel", "Coin"}) {
        const Sprite* s = lib.find(name);
        ASSERT_NE(s, nullptr) << name;
        const auto tex = s->texture();
        int opaque = 0;
        for (int y = 0; y < tex->height(); ++y)
            for (int x = 0; x < tex->width(); ++x)
                opaque += tex->pixel(x, y)[3] == 255;
        EXPECT_GT(opaque, tex->width() * tex->height() / 5) << name << " is mostly empty";
    }
}

TEST(SpriteLibrary, EachMistakeIsOneLineWithItsPlace) {
    struct Case {
        const char* sprite; // the JSON of one sprite called "Bad"
        const char* where;
    };
    const Case cases[] = {
        {R"({"shapes": []})", "/sprites/Bad/size: missing"},
        {R"({"size": [1, 0], "shapes": []})", "/sprites/Bad/size: must be positive"},
        {R"({"size": [1, 1], "pixelsPerUnit": 99999, "shapes": []})", "/sprites/Bad/pixelsPerUnit"},
        {R"({"size": [1, 1], "shapes": [{"type": "star"}]})", "/sprites/Bad/shapes/0/type: unknown shape"},
        {R"({"size": [1, 1], "shapes": [{"type": "circle", "radius": "big"}]})",
         "/sprites/Bad/shapes/0/radius"},
        {R"({"size": [1, 1], "shapes": [{"type": "circle", "fill": "#12345"}]})",
         "/sprites/Bad/shapes/0/fill"},
        {R"({"size": [1, 1], "shapes": [{"type": "circle", "fill": [1, 2, 0]}]})",
         "/sprites/Bad/shapes/0/fill: colour parts"},
        {R"({"size": [1, 1], "shapes": [{"type": "polygon", "points": [[0, 0], [1, 1]]}]})",
         "/sprites/Bad/shapes/0/points: needs at least 3"},
        {R"({"size": [1, 1], "shapes": [{"type": "path", "points": [[0, 0], [1, 1]]}]})",
         "/sprites/Bad/shapes/0: an open path needs an outline"},
        {R"({"size": [1, 1], "shapes": [{"type": "rect", "fill": {"linear": [[0, 0], [0, 1]], "stops": [[0, "#fff"]]}}]})",
         "/sprites/Bad/shapes/0/fill"},
        {R"({"size": [1, 1], "shapes": [{"type": "rect", "colour": "#ffffff"}]})",
         "/sprites/Bad/shapes/0/colour: unknown key"},
    };
    for (const auto& c : cases) {
        const std::string text =
            std::string(R"({"sprites": {"Good": {"size": [1, 1], "shapes": []}, "Bad": )") + c.sprite + "}}";
        SpriteLibrary lib;
        std::vector<std::string> problems;
        lib.loadDocument(nlohmann::json::parse(text), "art.json", problems);
        ASSERT_EQ(problems.size(), 1u) << c.sprite;
        EXPECT_EQ(problems[0].rfind("art.json: ", 0), 0u) << problems[0];
        EXPECT_NE(problems[0].find(c.where), std::string::npos) << problems[0];
        EXPECT_TRUE(lib.has("Good"));
        EXPECT_FALSE(lib.has("Bad"));
    }
}

} // namespace
} // namespace woolly
