// What the game writes to the preference store in one frame reaches the disk in one commit when
// the frame ends, not one commit (and one sync) per write.
#include "platform/core/Engine.h"
#include "platform/core/Script.h"
#include "platform/sqlite/SqlitePreferenceStore.h"
#include "tests/unit/EngineTestSupport.h"
#include "tests/unit/PreferenceStoreTestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace woolly {
namespace {

namespace fs = std::filesystem;

// Writes three keys one by one every frame, as the home screen's set-up and a clear do.
class FrameWriter : public Script {
  public:
    int frame = 0;

  protected:
    void onFrame() override {
        ++frame;
        engine().prefs().writeInt("Coins", frame);
        engine().prefs().writeInt("ClearInter", frame);
        engine().prefs().writeFloat("GiftFill", 0.25f * static_cast<float>(frame % 4));
    }
};

TEST(FrameCommit, TheWritesOfAFrameGoToTheLogAsOneCommit) {
    TempDir dir;
    auto store = SqlitePreferenceStore::open(dir.path(), nullptr);
    ASSERT_TRUE(store->writable());
    test::EngineFixture fx;
    fx.engine.registry().add<FrameWriter>("FrameWriter");
    fx.engine.setPrefs(store.get());
    fx.engine.createObject("Writer")->add<FrameWriter>();
    fx.frames(2);
    const fs::path log = dir.path() / "prefs.db-wal";
    // The yardstick: what one commit of one key adds to the log.
    auto size = fs::file_size(log);
    store->writeInt("Level", 3);
    const auto oneCommit = fs::file_size(log) - size;
    ASSERT_GT(oneCommit, 0u);
    size = fs::file_size(log);
    fx.frames(10);
    EXPECT_EQ(fs::file_size(log) - size, 10 * oneCommit) << "one commit a frame, whatever it writes";
    fx.engine.setPrefs(nullptr);
    store.reset();
    auto reopened = SqlitePreferenceStore::open(dir.path(), nullptr);
    EXPECT_EQ(reopened->readInt("Coins"), 12);
    EXPECT_EQ(reopened->readInt("ClearInter"), 12);
}

} // namespace
} // namespace woolly
