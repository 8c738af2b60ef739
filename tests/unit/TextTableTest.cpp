// The text table: languages picked from locales, texts looked up with their fall-backs, the
// table's own faults reported with file and place, and texts on screen following the language.
#include "platform/data/TextTable.h"

#include "UITestSupport.h"
#include "platform/ui/Text.h"

#include <cstdlib>
#include <gtest/gtest.h>

namespace woolly::test {
namespace {

TEST(TextTable, LocaleNamesAndBrowserTagsGiveTheGamesLanguage) {
    struct Case {
        const char* locale;
        const char* language;
    };
    const Case cases[] = {
        {"pt_BR.UTF-8", "pt-BR"},
        {"pt_PT", "pt-BR"},
        {"pt-br", "pt-BR"},
        {"de_AT.UTF-8", "de"},
        {"de-CH", "de"},
        {"zh_CN.UTF-8", "zh-Hans"},
        {"zh-Hans-CN", "zh-Hans"},
        {"ja_JP.eucJP", "ja"},
        {"EN_us", "en"},
        {"fr", "fr"},
        {"tr_TR.UTF-8@euro", "tr"},
        {"ko-KR", "ko"},
        {"C", ""},
        {"C.UTF-8", ""},
        {"POSIX", ""},
        {"nl_NL", ""},
        {"sr@latin", ""},
        {"", ""},
        {"english", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextTable::fromLocale(c.locale), c.language) << c.locale;
    // The browser's list, most wanted first: the first the game speaks.
    EXPECT_EQ(TextTable::fromLocales({"nl-NL", "fr-CA", "en-US"}), "fr");
    EXPECT_EQ(TextTable::fromLocales({"nl-NL", "sv"}), "");
    EXPECT_EQ(TextTable::fromLocales({}), "");
}

TEST(TextTable, TheDesktopsLocaleComesFromTheFirstVariableSet) {
    struct Case {
        const char *all, *messages, *lang, *language;
    };
    const Case cases[] = {
        {"de_DE.UTF-8", "fr_FR.UTF-8", "es_ES.UTF-8", "de"},
        {"", "fr_FR.UTF-8", "es_ES.UTF-8", "fr"}, // an empty variable counts as not set
        {nullptr, nullptr, "es_ES.UTF-8", "es"},
        {nullptr, nullptr, nullptr, ""},
        {"C", nullptr, "ja_JP.UTF-8", ""}, // LC_ALL=C decides: the game's English
    };
    for (const Case& c : cases) {
        for (auto [name, value] : {std::pair{"LC_ALL", c.all}, {"LC_MESSAGES", c.messages}, {"LANG", c.lang}})
            value ? setenv(name, value, 1) : unsetenv(name);
        EXPECT_EQ(TextTable::fromEnvironment(), c.language)
            << (c.all ? c.all : "-") << " " << (c.lang ? c.lang : "-");
    }
    unsetenv("LC_ALL");
    unsetenv("LC_MESSAGES");
    unsetenv("LANG");
}

constexpr const char* kSmallTable = R"json({"texts": {
  "home.play": {"en": "Play", "es": "Jugar", "pt-BR": "Jogar", "fr": "Jouer", "de": "Spielen",
                "it": "Gioca", "ru": "Играть", "tr": "Oyna", "ja": "プレイ", "ko": "플레이", "zh-Hans": "开始"},
  "home.level_n": {"en": "Level {0}", "fr": "Niveau {0}"},
  "shop.progress": {"en": "({0}/{1})", "de": "({1}/{0})"}
}})json";

TEST(TextTable, TextsFallBackToEnglishThenToTheKey) {
    TextTable table;
    std::string problem;
    ASSERT_TRUE(table.loadText(kSmallTable, "texts.json", &problem)) << problem;
    EXPECT_EQ(table.text("home.play"), "Play");
    EXPECT_TRUE(table.setLanguage("ja"));
    EXPECT_EQ(table.text("home.play"), "プレイ");
    EXPECT_EQ(table.format("home.level_n", {"3"}), "Level 3"); // no Japanese: English
    EXPECT_EQ(table.text("no.such.key"), "no.such.key");
    EXPECT_FALSE(table.setLanguage("xx"));
    EXPECT_EQ(table.language(), "ja");
    EXPECT_TRUE(table.setLanguage("fr"));
    EXPECT_EQ(table.format("home.level_n", {"12"}), "Niveau 12");
    // Places out of the arguments are left empty; braces that are no place stay as written.
    EXPECT_EQ(TextTable::fill("{0}/{1} {x} {}", {"7"}), "7/ {x} {}");
    EXPECT_EQ(table.entries("es").front(),
              (std::pair<std::string, std::string>{"home.level_n", "Level {0}"}));
}

TEST(TextTable, EachFaultOfTheTableIsOneLineWithFileAndPlace) {
    struct Case {
        const char* name;
        std::string json;
        std::vector<std::string> expected; // check() lines; one load problem when `loads` is false
        bool loads;
    };
    const std::string all = R"("es": "b", "pt-BR": "b", "fr": "b", "de": "b", "it": "b", "ru": "b", "tr": "b",
                               "ja": "b", "ko": "b", "zh-Hans": "b")";
    const Case cases[] = {
        {"complete", R"({"texts": {"a.b": {"en": "a", )" + all + "}}}", {}, true},
        {"a language missing",
         R"({"texts": {"a.b": {"en": "a", "es": "b", "pt-BR": "b", "fr": "b", "de": "b", "it": "b", "ru": "b",
             "tr": "b", "ja": "b", "zh-Hans": "b"}}})",
         {"texts.json: /texts/a.b: no \"ko\" text"},
         true},
        {"a place English lacks", R"({"texts": {"a.b": {"en": "a {0}", )" + all + "}}}",
         [] {
             std::vector<std::string> lines;
             for (const char* l : {"es", "pt-BR", "fr", "de", "it", "ru", "tr", "ja", "ko", "zh-Hans"})
                 lines.push_back(std::string("texts.json: /texts/a.b/") + l +
                                 ": its {N} places differ from English's");
             return lines;
         }(),
         true},
        {"an unknown language",
         R"({"texts": {"a.b": {"en": "a", "xx": "?", )" + all + "}}}",
         {"texts.json: /texts/a.b: \"xx\" is not a language the game speaks"},
         true},
        {"a line break",
         R"({"texts": {"a.b": {"en": "two\nlines", )" + all + "}}}",
         {"texts.json: /texts/a.b/en: holds a tab or a line break (a text's box wraps it)"},
         true},
        {"a number for a text",
         R"({"texts": {"a.b": {"en": 3}}})",
         {"texts.json: /texts/a.b/en: not a text"},
         false},
        {"no texts", R"({"words": {}})", {"texts.json: /texts: missing, or not an object of keys"}, false},
        {"a syntax error", "{\"texts\": {\n  \"a\": }", {"texts.json:2:8: syntax error"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextTable table;
        std::string problem;
        EXPECT_EQ(table.loadText(c.json, "texts.json", &problem), c.loads);
        if (c.loads) {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(table.check(), c.expected);
        } else {
            ASSERT_EQ(c.expected.size(), 1u);
            EXPECT_EQ(problem.substr(0, c.expected[0].size()), c.expected[0]);
            EXPECT_FALSE(table.has("a.b")); // a table that cannot be used is empty, not half read
        }
    }
}

TEST(TextTable, ATextOnScreenShowsItsKeyInTheRunsLanguage) {
    UIFixture f;
    TextTable table;
    std::string problem;
    ASSERT_TRUE(table.loadText(kSmallTable, "texts.json", &problem)) << problem;
    f.engine.setTexts(&table);
    GameObject* c = f.canvas("HomeCanvas");
    auto* play = f.rect(c, "Label", {100, 100}, {200, 60})->add<Text>();
    auto* level = f.rect(c, "LevelNumber", {100, 200}, {200, 60})->add<Text>();
    // Data names the key: nothing traced, the key's text shown.
    const FieldInfo* key = f.engine.registry().find("Text")->field("key");
    ASSERT_NE(key, nullptr);
    FieldValue name;
    name.v = std::string("home.play");
    ASSERT_EQ(key->assign(*play, name), "");
    EXPECT_EQ(play->text(), "Play");
    // The game sets a key with what fills it: traced as the text it comes to.
    level->setTextKey("home.level_n", {"4"});
    EXPECT_EQ(level->text(), "Level 4");
    // A change of language shows both in the new one, without a trace line.
    f.engine.texts().setLanguage("fr");
    EXPECT_EQ(play->text(), "Jouer");
    EXPECT_EQ(level->text(), "Niveau 4");
    // Plain content replaces the key for good.
    level->setText("7");
    f.engine.texts().setLanguage("en");
    EXPECT_EQ(level->text(), "7");
    const auto lines = f.lines("text");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find(R"("object":"LevelNumber","text":"Level 4")"), std::string::npos) << lines[0];
    EXPECT_NE(lines[1].find(R"("object":"LevelNumber","text":"7")"), std::string::npos) << lines[1];
}

} // namespace
} // namespace woolly::test
