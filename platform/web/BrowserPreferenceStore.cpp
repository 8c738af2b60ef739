#include "platform/web/BrowserPreferenceStore.h"

#include "platform/sqlite/SqlitePreferenceStore.h"

#include <emscripten.h>

namespace woolly {

namespace {

// The folder goes to IndexedDB (emscripten's IDBFS) in one IndexedDB transaction. The files are
// read in one go when the copy starts, between frames, so the copy is of one state of the
// store. A write that comes while a copy is on its way is followed by one more copy.
// clang-format off
EM_JS(void, webSaveFolder, (), {
    const sync = Module.woollyStoreSync || (Module.woollyStoreSync = {busy: false, again: false});
    if (sync.busy) {
        sync.again = true;
        return;
    }
    const go = () => {
        sync.busy = true;
        FS.syncfs(false, err => {
            if (err) console.warn("woolly: saving progress failed: " + err);
            sync.busy = false;
            if (sync.again) {
                sync.again = false;
                go();
            }
        });
    };
    go();
});
// clang-format on

} // namespace

std::unique_ptr<BrowserPreferenceStore> BrowserPreferenceStore::open(const std::filesystem::path& folder,
                                                                     std::string* problem) {
    std::unique_ptr<PreferenceStore> store = SqlitePreferenceStore::open(folder, problem);
    if (!store) return nullptr;
    // A damaged file was moved aside: the browser keeps that too.
    if (!problem->empty()) webSaveFolder();
    return std::unique_ptr<BrowserPreferenceStore>(new BrowserPreferenceStore(std::move(store)));
}

BrowserPreferenceStore::BrowserPreferenceStore(std::unique_ptr<PreferenceStore> store)
    : store_(std::move(store)) {}

BrowserPreferenceStore::~BrowserPreferenceStore() = default;

void BrowserPreferenceStore::writeInt(const std::string& key, int32_t value) {
    store_->writeInt(key, value);
    written(PrefEntry::ofInt(key, value));
}

void BrowserPreferenceStore::writeFloat(const std::string& key, float value) {
    store_->writeFloat(key, value);
    written(PrefEntry::ofFloat(key, value));
}

void BrowserPreferenceStore::writeString(const std::string& key, const std::string& value) {
    store_->writeString(key, value);
    written(PrefEntry::ofString(key, value));
}

void BrowserPreferenceStore::written(const PrefEntry& entry) {
    webSaveFolder();
    notifyWrite(entry);
}

} // namespace woolly
