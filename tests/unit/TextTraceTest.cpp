// A text's every change of content writes one `text` trace line named after its own object.
#include "UITestSupport.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace woolly::test {
namespace {

TEST(TextTrace, EachChangeWritesOneLine) {
    UIFixture f;
    GameObject* c = f.canvas("GameUI");
    GameObject* counter = f.rect(c, "CoinText", {100, 100}, {200, 60});
    auto* text = counter->add<Text>();
    text->setText("120");
    text->setText("120"); // no change, no line
    text->setText("");
    text->setText("Level 3 \"done\"");
    counter->setActive(false);
    text->setText("7"); // hidden texts change too
    const auto lines = f.lines("text");
    ASSERT_EQ(lines.size(), 4u);
    const char* expected[] = {R"("object":"CoinText","text":"120")", R"("object":"CoinText","text":"")",
                              R"("object":"CoinText","text":"Level 3 \"done\"")",
                              R"("object":"CoinText","text":"7")"};
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_NE(lines[i].find(expected[i]), std::string::npos) << lines[i];
    EXPECT_EQ(text->text(), "7");
}

} // namespace
} // namespace woolly::test
