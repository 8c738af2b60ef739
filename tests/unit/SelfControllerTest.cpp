// The shop items of _TestShop and the shared "Customise" panel: what the panel shows for each
// kind of item and state, which item its buttons act for, and where a toast goes.
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "tests/unit/ShopTestSupport.h"

#include <gtest/gtest.h>

using namespace woolly;
using namespace woolly::test;

namespace {

// Checks the shop's item controllers against the shared panel in a freshly loaded shop scene.
// Tests write preferences, call an item's CheckForAvailibility to set up the panel, then read
// which panel children are active or click its buttons and read the preferences back. The panel is
// shared state: what it shows and whom its buttons serve depend on the item that set it up last,
// so the order of those calls matters. In this table a null button means that no text is compared.
struct PanelCase {
    const char* what;
    int item;
    std::vector<std::pair<const char*, const char*>> strings; // preferences written first
    std::vector<std::pair<const char*, int>> ints;
    std::vector<std::string> shown;
    const char* button = nullptr; // a button whose second child's text is checked
    const char* text = nullptr;
};

} // namespace

TEST(SelfController, ThePanelShowsExactlyWhatAppliesToTheItem) {
    // Items: 0 coins 1000, 1 coins 100 (owned), 2 gift, 3 videos 3, 5 videos 5.
    const PanelCase cases[] = {
        {"coin item not owned", 0, {}, {}, {"CoinBuyButton"}, "CoinBuyButton", "1000"},
        {"coin item owned", 0, {{"Sheep0", "IsAvailable"}}, {}, {"Select"}},
        {"coin item current", 0, {{"Sheep0", "IsAvailable"}, {"CurrentSheep", "Sheep0"}}, {}, {"Selected"}},
        {"gift item not owned", 2, {}, {}, {"GiftGotText"}},
        {"gift item owned", 2, {{"Sheep2", "IsAvailable"}}, {}, {"Select"}},
        {"gift item current", 2, {{"Sheep2", "IsAvailable"}, {"CurrentSheep", "Sheep2"}}, {}, {"Selected"}},
        {"video item part seen", 3, {}, {{"RewardAdCount3", 2}}, {"AdBuyButton"}, "AdBuyButton", "(2/3)"},
        {"video item of five", 5, {}, {{"RewardAdCount5", 4}}, {"AdBuyButton"}, "AdBuyButton", "(4/5)"},
        {"video item count reached", 3, {}, {{"RewardAdCount3", 3}}, {"Select"}},
        {"video item owned", 3, {{"Sheep3", "IsAvailable"}}, {{"RewardAdCount3", 1}}, {"Select"}},
        {"video item current", 3, {{"Sheep3", "IsAvailable"}, {"CurrentSheep", "Sheep3"}}, {}, {"Selected"}},
    };
    // Each case gets its own fixture, so no preference or panel state carries over. The fixture
    // has already made Sheep1 owned and current, and the case's values are written on top of that.
    for (const PanelCase& c : cases) {
        ShopFixture fx;
        for (auto [k, v] : c.strings)
            fx.engine.prefs().writeString(k, v);
        for (auto [k, v] : c.ints)
            fx.engine.prefs().writeInt(k, v);
        // The preferences were written after the scene had loaded, so this call has to read them
        // afresh.
        fx.item(c.item)->get<SelfController>()->CheckForAvailibility();
        // The whole list of active children is compared, so a part left over from another state
        // fails the case too.
        EXPECT_EQ(fx.shownPanel(), c.shown) << c.what;
        if (c.button) {
            EXPECT_EQ(fx.panelText(c.button), c.text) << c.what;
        }
    }
}

TEST(SelfController, ReachingTheVideoCountUnlocksAndKeepsTheVideosBeyondIt) {
    for (int seen : {3, 4}) {
        ShopFixture fx;
        PreferenceStore& prefs = fx.engine.prefs();
        prefs.writeInt("RewardAdCount3", seen);
        fx.item(3)->get<SelfController>()->CheckForAvailibility();
        EXPECT_EQ(prefs.readString("Sheep3"), "IsAvailable");
        // The price of three videos is taken off the count: 3 seen leaves 0, and 4 seen leaves 1.
        EXPECT_EQ(prefs.readInt("RewardAdCount3"), seen - 3);
        EXPECT_EQ(prefs.readString("CurrentSheep"), "Sheep1") << "unlocking does not select";
    }
}

TEST(SelfController, TheFirstKindFlagInTheOrderVideoCoinGiftDecides) {
    ShopFixture fx;
    auto* shop = fx.item(0)->get<SelfController>(); // a coin item
    // The coin flag stays set, so all three kinds are on at once and video has to win. With video
    // switched off below, coin has to win over gift.
    shop->IsAdBased = true;
    shop->IsGiftBased = true;
    shop->CheckForAvailibility();
    EXPECT_EQ(fx.shownPanel(), std::vector<std::string>{"AdBuyButton"});
    shop->IsAdBased = false;
    shop->CheckForAvailibility();
    EXPECT_EQ(fx.shownPanel(), std::vector<std::string>{"CoinBuyButton"});
    // No kind at all: the panel stays as the last item left it.
    shop->IsCoinBased = shop->IsGiftBased = false;
    // The gift item puts its own text on the panel first, so the check below can tell an untouched
    // panel from one that was cleared or redrawn.
    fx.item(2)->get<SelfController>()->CheckForAvailibility();
    shop->CheckForAvailibility();
    EXPECT_EQ(fx.shownPanel(), std::vector<std::string>{"GiftGotText"});
}

TEST(SelfController, ThePanelsButtonsActForTheLastItemThatSetItUp) {
    ShopFixture fx([](PreferenceStore& p) { p.writeInt("Coins", 1000); });
    fx.item(4)->get<SelfController>()->CheckForAvailibility(); // 2500 coins
    // Item 0 takes the panel over from item 4. The click must buy item 0 for exactly the 1000
    // coins held and leave item 4 alone.
    fx.item(0)->get<SelfController>()->CheckForAvailibility(); // 1000 coins
    fx.panel->findChild("CoinBuyButton")->get<Button>()->click();
    PreferenceStore& prefs = fx.engine.prefs();
    EXPECT_EQ(prefs.readString("Sheep0"), "IsAvailable");
    EXPECT_EQ(prefs.readString("Sheep4"), "");
    EXPECT_EQ(prefs.readInt("Coins"), 0);
    // Nothing sets the panel up again between the click and this check, so the purchase has to
    // refresh it itself.
    EXPECT_EQ(fx.shownPanel(), std::vector<std::string>{"Select"});
    EXPECT_FALSE(fx.item(0)->childAt(0)->activeSelf()) << "the lock comes off";
    // "Select" was wired by the purchase to the bought sheep, once, however often the panel
    // was set up before.
    Button* select = fx.panel->findChild("Select")->get<Button>();
    EXPECT_EQ(select->listenerCount(), 1u);
    select->click();
    EXPECT_EQ(prefs.readString("CurrentSheep"), "Sheep0");
    EXPECT_EQ(fx.shownPanel(), std::vector<std::string>{"Selected"});
    for (const char* name : {"CoinBuyButton", "AdBuyButton"}) {
        fx.item(3)->get<SelfController>()->CheckForAvailibility();
        fx.item(6)->get<SelfController>()->CheckForAvailibility();
        // Setting the panel up must replace a button's listener, not add one, or a single click
        // would act for several items. Zero is accepted too, since an item need not use both
        // buttons.
        EXPECT_LE(fx.panel->findChild(name)->get<Button>()->listenerCount(), 1u) << name;
    }
}

TEST(SelfController, AToastShowsOnTopOfTheShopForTwoSeconds) {
    // One coin short of item 0's price of 1000, so the purchase must change neither the coins nor
    // the ownership.
    ShopFixture fx([](PreferenceStore& p) { p.writeInt("Coins", 999); });
    fx.item(0)->get<SelfController>()->BuyFromCoin();
    EXPECT_EQ(fx.engine.prefs().readInt("Coins"), 999);
    EXPECT_EQ(fx.engine.prefs().readString("Sheep0"), "");
    // The third ancestor of an item is the shop's own canvas; the toast is its last child.
    GameObject* shop = fx.item(0)->parent()->parent()->parent();
    ASSERT_NE(shop->get<Canvas>(), nullptr);
    GameObject* toast = shop->childAt(shop->childCount() - 1);
    EXPECT_EQ(toast->name(), "ToastText");
    EXPECT_EQ(toast->childAt(0)->get<Text>()->text(), "Not Enough Coins!");
    // 1.9 s and then 0.2 s more bracket the two seconds: the toast is still there at 1.9 s and
    // gone by 2.1 s.
    fx.seconds(1.9);
    EXPECT_EQ(shop->childAt(shop->childCount() - 1), toast);
    fx.seconds(0.2);
    // Looks at whichever child is last now and leaves the toast pointer alone, as its object may
    // no longer exist.
    EXPECT_NE(shop->childAt(shop->childCount() - 1)->name(), "ToastText");
}

TEST(SelfController, APriceThePlayerCannotPayIsDrawnGreyAndStillAnswersATap) {
    // Item 0 costs 1000, item 1 100; the skin follows the item that last set the panel up.
    const struct {
        int coins;
        int item;
        // Serves twice: whether the grey skin is expected, and whether the click must fail to buy.
        bool grey;
    } cases[] = {{999, 0, true}, {1000, 0, false}, {5000, 0, false},
                 {0, 0, true},   {100, 1, false},  {99, 1, true}};
    for (const auto& c : cases) {
        ShopFixture fx([&](PreferenceStore& p) {
            p.writeInt("Coins", c.coins);
            // Overrides the ownership the fixture gives Sheep1, which works because this function
            // runs after the fixture's defaults are written. An owned item 1 would show no price.
            p.writeString("Sheep1", ""); // item 1 for sale too
        });
        // The other item goes first to leave its skin behind. With 100 coins, item 0 turns the
        // button grey and item 1 must clear it; with 999, item 1 leaves it plain and item 0 must
        // grey it.
        fx.item(c.item == 0 ? 1 : 0)->get<SelfController>()->CheckForAvailibility();
        fx.item(c.item)->get<SelfController>()->CheckForAvailibility();
        GameObject* button = fx.panel->findChild("CoinBuyButton");
        EXPECT_EQ(button->findChild("Unaffordable")->activeSelf(), c.grey)
            << c.coins << " coins, item " << c.item;
        EXPECT_EQ(fx.panelText("CoinBuyButton"), c.item == 0 ? "1000" : "100");
        button->get<Button>()->click();
        // A grey button can still be clicked, but the item must stay unowned; otherwise the click
        // buys it.
        EXPECT_EQ(fx.engine.prefs().readString("Sheep" + std::to_string(c.item)),
                  c.grey ? "" : "IsAvailable");
    }
}
