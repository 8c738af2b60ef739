// The layout check: every screen and pop-up of the game, in every language, on a 16:9, a 4:3
// and a 21:9 screen (the game letterboxes its 16:9 canvas into any screen, pillars or bars
// around it, so each lays out the same box above the banner), with every coin counter at nine
// digits. On
// the texts the player sees (those drawn after the last full-screen layer, a pop-up's dim):
// - no text wider than its box (cut);
// - no text wrapped where its box has room for one line only, nor wrapped lines taller than it;
// - no text leaving the picture it lies on (the last button or panel drawn under its middle)
//   or the screen's safe area;
// - no two texts overlapping, and none running into a picture beside it (an icon on its button);
// Every toast (each text of the table's "toast." keys) is checked the same way where toasts
// show: over the shop, and over a level's continue offer and clear pop-up.
// Each problem is one line naming the language, screen, aspect, the text's object and words.
#include "GameHarness.h"
#include "game/play/LevelNavigation.h"
#include "game/shop/SelfController.h"
#include "platform/data/TextTable.h"
#include "platform/render/Renderer.h"
#include "platform/render/SafeArea.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UISystem.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

namespace woolly::test {
namespace {

struct Box {
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
    bool contains(const Box& o, float slack) const {
        return o.x0 >= x0 - slack && o.y0 >= y0 - slack && o.x1 <= x1 + slack && o.y1 <= y1 + slack;
    }
    bool holds(Vec2 p) const { return p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1; }
};

Box onScreen(const Affine2& m, Vec2 lo, Vec2 size) {
    const Vec2 c[4] = {m.apply(lo), m.apply({lo.x + size.x, lo.y}), m.apply(lo + size),
                       m.apply({lo.x, lo.y + size.y})};
    Box b{c[0].x, c[0].y, c[0].x, c[0].y};
    for (const Vec2& p : c)
        b = {std::min(b.x0, p.x), std::min(b.y0, p.y), std::max(b.x1, p.x), std::max(b.y1, p.y)};
    return b;
}

std::string pathOf(const GameObject* o) {
    std::string path = o->name();
    for (const GameObject* p = o->parent(); p; p = p->parent())
        path = p->name() + "/" + path;
    return path;
}

struct Aspect {
    const char* name;
    float sideMargin; // of the safe area, in canvas units: none, the canvas being letterboxed
};
constexpr Aspect kAspects[] = {{"16:9", 0}, {"4:3", 0}, {"21:9", 0}};

// The texts a player reads now and what is wrong with them, one line each.
std::vector<std::string> layoutProblems(GameHarness& h, const std::string& where) {
    std::vector<std::string> out;
    std::vector<UIElement> all = UISystem::of(h.engine).elements();
    std::stable_sort(all.begin(), all.end(), [](const UIElement& a, const UIElement& b) {
        return std::make_pair(a.space == DrawSpace::Screen, a.order) <
               std::make_pair(b.space == DrawSpace::Screen, b.order);
    });
    std::vector<const UIElement*> shown;
    std::size_t from = 0;
    for (const UIElement& e : all) {
        if (e.space != DrawSpace::Screen || !e.graphic->shown() || !e.object->activeInHierarchy()) continue;
        shown.push_back(&e);
        const Box b = onScreen(e.toSpace, e.graphic->rectMin(), e.graphic->rectSize());
        if (dynamic_cast<Image*>(e.graphic) && b.w() * b.h() >= 0.9f * 1920 * 1080) from = shown.size();
    }
    const SafeArea& safe = Renderer::of(h.engine).safeArea();
    const Box screen{safe.left(), safe.bottom(), 1920 - safe.right(), 1080 - safe.top()};
    struct Drawn {
        const UIElement* e;
        Box box, text;
        std::string words;
    };
    std::vector<Drawn> texts;
    for (std::size_t i = from; i < shown.size(); ++i) {
        const UIElement& e = *shown[i];
        auto* t = dynamic_cast<Text*>(e.graphic);
        if (!t) continue;
        const auto layout = t->measure(e.pixelScale);
        if (!layout) continue;
        const float scale = e.pixelScale; // canvas units per own unit on a screen canvas
        Drawn d{&e, onScreen(e.toSpace, t->rectMin(), t->rectSize()),
                onScreen(e.toSpace, layout->inkMin, layout->inkSize), t->text()};
        const std::string name = where + ": " + pathOf(e.object) + " \"" + d.words + "\": ";
        if (d.text.w() > d.box.w() + 1.5f)
            out.push_back(name + "wider than its box, so cut (" + std::to_string(d.text.w()) + " > " +
                          std::to_string(d.box.w()) + ")");
        const bool oneLineRoom = t->rectSize().y < 2 * layout->oneLine.y;
        if (layout->lines > 1 && oneLineRoom)
            out.push_back(name + "wrapped where its box has room for one line");
        if (layout->lines > 1 && d.text.h() > d.box.h() + 2)
            out.push_back(name + "wrapped lines taller than its box");
        if (!e.canvas->fullScreen() && !screen.contains(d.text, 1.5f))
            out.push_back(name + "leaves the screen's safe area");
        // The picture it lies on: the last button or panel drawn before it under its middle.
        const Vec2 middle{(d.text.x0 + d.text.x1) / 2, (d.text.y0 + d.text.y1) / 2};
        for (std::size_t k = i; k-- > from;) {
            const UIElement& under = *shown[k];
            if (!dynamic_cast<Image*>(under.graphic)) continue;
            const Box b = onScreen(under.toSpace, under.graphic->rectMin(), under.graphic->rectSize());
            if (!b.holds(middle)) continue;
            if (!b.contains(d.text, 2)) out.push_back(name + "leaves " + pathOf(under.object));
            break;
        }
        (void)scale;
        // LAYOUT_DEBUG=WHERE prints the boxes of the texts of the screens whose names contain WHERE.
        if (std::getenv("LAYOUT_DEBUG") && where.find(std::getenv("LAYOUT_DEBUG")) != std::string::npos)
            std::fprintf(stderr, "%s: %s ink %.0f %.0f %.0f %.0f box %.0f %.0f %.0f %.0f lines %d\n",
                         where.c_str(), pathOf(e.object).c_str(), d.text.x0, d.text.y0, d.text.x1, d.text.y1,
                         d.box.x0, d.box.y0, d.box.x1, d.box.y1, layout->lines);
        // The pictures beside it on its button or panel (an icon): its ink stays clear of them.
        for (std::size_t k = from; k < shown.size(); ++k) {
            const UIElement& icon = *shown[k];
            if (k == i || icon.object->parent() != e.object->parent() || !dynamic_cast<Image*>(icon.graphic))
                continue;
            const Box b = onScreen(icon.toSpace, icon.graphic->rectMin(), icon.graphic->rectSize());
            if (b.holds({(d.text.x0 + d.text.x1) / 2, (d.text.y0 + d.text.y1) / 2})) continue; // under it
            const float ox = std::min(b.x1, d.text.x1) - std::max(b.x0, d.text.x0);
            const float oy = std::min(b.y1, d.text.y1) - std::max(b.y0, d.text.y0);
            if (ox > 2 && oy > 0)
                out.push_back(name + "runs into " + pathOf(icon.object) + " (" + std::to_string(ox) + " by " +
                              std::to_string(oy) + ")");
        }
        // No picture drawn after it covers it (a pop-up's picture over its words); soft lights
        // (glows, light bursts) shine over everything on purpose.
        for (std::size_t k = i + 1; k < shown.size(); ++k) {
            const UIElement& over = *shown[k];
            const auto* picture = dynamic_cast<Image*>(over.graphic);
            if (!picture) continue;
            const std::string& sprite = picture->sprite().name;
            if (sprite.find("Glow") != std::string::npos || sprite.find("Burst") != std::string::npos)
                continue;
            const Box b = onScreen(over.toSpace, over.graphic->rectMin(), over.graphic->rectSize());
            const float ox = std::min(b.x1, d.text.x1) - std::max(b.x0, d.text.x0);
            const float oy = std::min(b.y1, d.text.y1) - std::max(b.y0, d.text.y0);
            if (ox > 2 && oy > 2)
                out.push_back(name + "covered by " + pathOf(over.object) + " (" + std::to_string(ox) +
                              " by " + std::to_string(oy) + ")");
        }
        texts.push_back(d);
    }
    for (std::size_t a = 0; a < texts.size(); ++a)
        for (std::size_t b = a + 1; b < texts.size(); ++b) {
            const Box& p = texts[a].text;
            const Box& q = texts[b].text;
            const float ox = std::min(p.x1, q.x1) - std::max(p.x0, q.x0);
            const float oy = std::min(p.y1, q.y1) - std::max(p.y0, q.y0);
            if (ox > 2 && oy > 0)
                out.push_back(where + ": " + pathOf(texts[a].e->object) + " \"" + texts[a].words +
                              "\" overlaps " + pathOf(texts[b].e->object) + " \"" + texts[b].words + "\"");
        }
    return out;
}

// The coin counters at nine digits, the most a counter is laid out for.
void fillCounters(GameHarness& h) {
    // Counters the game fills from the store each frame (the home screen's) show it so.
    h.engine.prefs().writeInt("Coins", 999999999);
    for (const UIElement& e : UISystem::of(h.engine).elements()) {
        auto* t = dynamic_cast<Text*>(e.graphic);
        if (!t) continue;
        const std::string& n = e.object->name();
        if (n == "CoinText" || n == "BgCoinText" || n == "AchieveCoinText") t->setText("999999999");
        // The language button names the language shown, as its tap leaves it.
        if (e.object->parent() && e.object->parent()->name() == "LanguageBtn")
            t->setTextKey("language." + h.engine.texts().language());
    }
}

struct Screen {
    const char* name;
    const char* scene;
    std::function<void(GameHarness&)> reach; // from the scene's first frame
    // Where toasts show on this screen (none: the screen is checked without one).
    enum class Toasts { None, Shop, Level } toasts = Toasts::None;
};

// The table's toasts, by key.
std::vector<std::string> toastKeys(GameHarness& h) {
    std::vector<std::string> keys;
    if (const auto* table = dynamic_cast<const TextTable*>(&h.engine.texts()))
        for (const auto& [key, words] : table->entries(TextTable::kEnglish))
            if (key.rfind("toast.", 0) == 0) keys.push_back(key);
    return keys;
}

// Shows the toast of `key` in the run's language as the game does on that screen, lets it
// pop in, and gives it (null when the screen has no place for one).
GameObject* showToast(GameHarness& h, Screen::Toasts where, const std::string& key) {
    const std::string words = h.engine.texts().text(key);
    if (where == Screen::Toasts::Shop) {
        SelfController* shown = nullptr;
        for (SelfController* c : h.engine.findAllByType<SelfController>())
            if (c->object().activeInHierarchy()) shown = c;
        if (!shown) return nullptr;
        shown->AlertOf(words);
    } else {
        auto* navigation = h.engine.findByType<LevelNavigation>();
        if (!navigation) return nullptr;
        navigation->AlertOf(words);
    }
    h.seconds(0.4); // past its pop-in
    return h.engine.tryFindByName("ToastText");
}

const std::vector<Screen>& screens() {
    static const std::vector<Screen> all = {
        {"home", "_Home", [](GameHarness& h) { h.seconds(2); }},
        {"settings", "_Home",
         [](GameHarness& h) {
             h.seconds(1.6);
             h.tap("SettingBtn");
             h.seconds(1);
         }},
        {"levels", "_Home",
         [](GameHarness& h) {
             h.seconds(1.6);
             h.tap("LevelBtn");
             h.seconds(1);
         }},
        {"shop", "_Home",
         [](GameHarness& h) {
             h.seconds(1.6);
             h.tap("StoreBtn");
             h.seconds(1);
         }},
        {"shop, a toast", "_Home",
         [](GameHarness& h) {
             h.seconds(1.6);
             h.tap("StoreBtn");
             h.seconds(1);
         },
         Screen::Toasts::Shop},
        {"shop, the next sheep", "_Home",
         [](GameHarness& h) {
             h.seconds(1.6);
             h.tap("StoreBtn");
             h.seconds(1);
             h.tap("NextPageBtn");
             h.seconds(1);
         }},
        {"choice bubble", "_TestTwoStops",
         [](GameHarness& h) {
             ASSERT_TRUE(h.until("\"ev\":\"stop\",\"phase\":\"91.1\""));
             h.seconds(1.5);
         }},
        {"continue", "_TestTwoStops",
         [](GameHarness& h) {
             ASSERT_TRUE(h.reachTheContinueOffer());
             h.seconds(1);
         }},
        {"continue, a toast", "_TestTwoStops",
         [](GameHarness& h) {
             ASSERT_TRUE(h.reachTheContinueOffer());
             h.seconds(1);
         },
         Screen::Toasts::Level},
        {"fail", "_TestTwoStops",
         [](GameHarness& h) {
             ASSERT_TRUE(h.reachTheContinueOffer());
             h.seconds(2.5);
             h.tap("No need Btn");
             ASSERT_TRUE(h.until("\"name\":\"fail\",\"shown\":true"));
             h.seconds(1);
         }},
        {"clear", "_TestOneStop",
         [](GameHarness& h) {
             ASSERT_TRUE(h.chooseAt("90.1", "Option A"));
             ASSERT_TRUE(h.until("\"name\":\"clear\",\"shown\":true"));
             h.seconds(1.5);
         }},
        {"clear, a toast", "_TestOneStop",
         [](GameHarness& h) {
             ASSERT_TRUE(h.chooseAt("90.1", "Option A"));
             ASSERT_TRUE(h.until("\"name\":\"clear\",\"shown\":true"));
             h.seconds(1.5);
         },
         Screen::Toasts::Level},
        {"gift", "_TestOneStop",
         [](GameHarness& h) {
             h.engine.prefs().writeFloat("GiftFill", 0.75f);
             ASSERT_TRUE(h.chooseAt("90.1", "Option A"));
             ASSERT_TRUE(h.until("\"name\":\"gift\",\"shown\":true"));
             h.seconds(2.5);
         }},
        {"gift, won", "_TestOneStop",
         [](GameHarness& h) {
             h.engine.prefs().writeFloat("GiftFill", 0.75f);
             ASSERT_TRUE(h.chooseAt("90.1", "Option A"));
             ASSERT_TRUE(h.until("\"name\":\"gift\",\"shown\":true"));
             h.seconds(2.5);
             h.tap("OpenBoxBtn");
             ASSERT_TRUE(h.until("\"what\":\"closed\""));
             h.seconds(2);
         }},
        {"pause", "_TestTwoStops",
         [](GameHarness& h) {
             h.seconds(1);
             h.tap("PauseBtn");
             ASSERT_TRUE(h.until("\"name\":\"pause\",\"shown\":true", 0.1));
             h.seconds(1);
         }},
        {"progress cannot be saved", "_Home",
         [](GameHarness& h) {
             h.seconds(2);
             GameObject* alert = h.engine.tryFindByName("SaveAlert");
             ASSERT_NE(alert, nullptr);
             alert->childAt(0)->setActive(true);
             h.seconds(1);
         }},
        {"progress held by another window", "_Home",
         [](GameHarness& h) {
             h.engine.prefs().setSaveProblem("held", true);
             h.seconds(2);
         }},
        {"saved progress damaged", "_Home",
         [](GameHarness& h) {
             h.engine.prefs().setDamage({true, {}});
             h.seconds(2);
         }},
        {"saved progress damaged in every part", "_Home",
         [](GameHarness& h) {
             h.engine.prefs().setDamage(
                 {false, {"Coins", "Level", "CurrentSheep", "GiftFill", "SoundPref", "Other"}});
             h.seconds(2);
         }},
    };
    return all;
}

TEST(LayoutCheck, EveryScreenInEveryLanguageOnEveryAspectKeepsItsTextsInTheirPlaces) {
    std::vector<std::string> problems;
    for (const Screen& s : screens()) {
        SCOPED_TRACE(s.name);
        GameHarness h;
        h.engine.prefs().writeInt("DefaultPref", 1);
        h.engine.prefs().writeString("Sheep1", "IsAvailable");
        h.start(s.scene);
        s.reach(h);
        if (::testing::Test::HasFatalFailure()) return;
        Renderer& renderer = Renderer::of(h.engine);
        const SafeArea was = renderer.safeArea();
        for (const Aspect& a : kAspects) {
            renderer.setSafeArea({a.sideMargin, a.sideMargin, was.bottom(), was.top()});
            for (const TextTable::Language& l : TextTable::languages()) {
                h.engine.texts().setLanguage(l.code);
                fillCounters(h);
                h.engine.advanceFrame(); // the canvases laid out in the safe area
                const std::string where = std::string(l.code) + " " + a.name + " " + s.name;
                if (s.toasts == Screen::Toasts::None) {
                    const auto found = layoutProblems(h, where);
                    problems.insert(problems.end(), found.begin(), found.end());
                    continue;
                }
                for (const std::string& key : toastKeys(h)) {
                    GameObject* toast = showToast(h, s.toasts, key);
                    if (!toast) {
                        problems.push_back(where + ": no toast shows " + key);
                        continue;
                    }
                    const auto found = layoutProblems(h, where + " " + key);
                    problems.insert(problems.end(), found.begin(), found.end());
                    h.engine.destroy(toast);
                    h.engine.advanceFrame();
                }
            }
        }
        renderer.setSafeArea(was);
    }
    std::ostringstream all;
    for (const auto& p : problems)
        all << p << "\n";
    EXPECT_TRUE(problems.empty()) << all.str();
}

} // namespace
} // namespace woolly::test
