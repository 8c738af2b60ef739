// The run's language: --lang, else the choice kept in the store, else the device's, else
// English; and the settings' language button, which steps through every language, shows the
// screen in it at once and keeps the choice for the next start.
#include "GameHarness.h"
#include "platform/data/TextTable.h"
#include "platform/ui/Text.h"

#include <gtest/gtest.h>

namespace woolly::test {
namespace {

std::string shown(GameHarness& h, const std::string& path) {
    GameObject* o = h.find(path);
    if (!o) return "(none: " + path + ")";
    auto* t = o->get<Text>();
    return t ? t->text() : "(no text)";
}

TEST(Language, ComesFromTheCommandLineThenTheStoredChoiceThenTheDeviceThenEnglish) {
    struct Case {
        const char *lang, *stored, *device, *expected, *play;
    };
    const Case cases[] = {
        {"", "", "", "en", "Play"},           {"", "", "de", "de", "Spielen"},
        {"", "ja", "de", "ja", "プレイ"},     {"fr", "ja", "de", "fr", "Jouer"},
        {"", "klingon", "es", "es", "Jugar"}, // a stored value that is no language counts as none
        {"", "", "xx", "en", "Play"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lang) + "|" + c.stored + "|" + c.device);
        CommandLine cl;
        cl.language = c.lang;
        auto store = std::make_unique<MemoryPreferenceStore>();
        if (*c.stored) store->writeString("Language", c.stored);
        GameHarness h(cl, std::move(store));
        EXPECT_EQ(h.game.chooseLanguage(c.device), c.expected);
        h.start("_Home");
        EXPECT_EQ(shown(h, "HomeCanvas/PlayBtn/Label"), c.play);
    }
}

TEST(Language, TheSettingsButtonStepsThroughEveryLanguageAndKeepsTheChoice) {
    GameHarness h;
    h.game.chooseLanguage("");
    h.start("_Home");
    h.seconds(1.6);
    // The play button's caption, hidden under the pop-up, follows the language too.
    GameObject* caption = h.find("HomeCanvas/PlayBtn/LevelNumber");
    ASSERT_NE(caption, nullptr);
    const Text& level = *caption->get<Text>();
    EXPECT_EQ(level.text(), "Level 1");
    h.tap("SettingBtn");
    const std::string label = "SettingCanvas/Panel/LanguageRow/LanguageBtn/Label";
    EXPECT_EQ(shown(h, label), "English");
    std::vector<std::string> seen;
    for (std::size_t i = 0; i < TextTable::languages().size(); ++i) {
        h.tap("LanguageBtn");
        h.seconds(0.1);
        seen.push_back(h.engine.prefs().readString("Language") + " " + shown(h, label) + " " +
                       shown(h, "SettingCanvas/Panel/Ribbon/Title") + " " + level.text());
    }
    const std::vector<std::string> expected = {
        "es Español Ajustes Nivel 1",
        "pt-BR Português Ajustes Nível 1",
        "fr Français Paramètres Niveau 1",
        "de Deutsch Einstellungen Level 1",
        "it Italiano Impostazioni Livello 1",
        "ru Русский Настройки Уровень 1",
        "tr Türkçe Ayarlar Bölüm 1",
        "ja 日本語 設定 レベル 1",
        "ko 한국어 설정 레벨 1",
        "zh-Hans 简体中文 设置 第 1 关",
        "en English Settings Level 1",
    };
    EXPECT_EQ(seen, expected);
    // The choice is a written preference, traced as every write is.
    EXPECT_EQ(h.linesWith("\"ev\":\"pref\",\"key\":\"Language\""), static_cast<int>(expected.size()));
}

} // namespace
} // namespace woolly::test
