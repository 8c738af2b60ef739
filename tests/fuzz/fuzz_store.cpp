// The preference store reader: the input is the store's file as found at start-up. Whatever
// it holds, opening gives a store (or one line why not), never a crash, and never loses the
// file: a damaged one is moved aside, not deleted.
#include "platform/sqlite/SqlitePreferenceStore.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {
fs::path g_dir;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::string pattern = (fs::temp_directory_path() / "woolly-fuzz-store-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    g_dir = pattern;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(g_dir, ec))
        fs::remove_all(entry.path(), ec);
    {
        std::ofstream out(g_dir / "prefs.db", std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    std::string problem;
    auto store = woolly::SqlitePreferenceStore::open(g_dir, &problem);
    if (store) {
        for (const auto& entry : store->entries())
            store->readString(entry.key);
        store->writeInt("Coins", 1);
        if (store->readInt("Coins") != 1) std::abort();
    }
    return 0;
}
