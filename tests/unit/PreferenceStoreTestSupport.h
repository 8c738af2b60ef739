/*
 * Gives the tests scratch folders, raw file access and ready-made entries to write and compare. A
 * test can keep its files under a TempDir, build entries with the builder for each type, pass them
 * to a store through writeEntry, and check what comes back with sameEntry. readBytes and
 * writeBytes go straight to the file without the store, so a test can inspect or plant exact
 * contents.
 */
#pragma once

// Helpers shared by the preference store tests.

#include "platform/PreferenceStore.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <system_error>

namespace woolly {

// A fresh folder under the system temp folder, removed with everything in it afterwards.
class TempDir {
  public:
    TempDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "woolly-prefs-XXXXXX").string();
        // mkdtemp replaces the X's inside the buffer it is given, so path_ can only be taken from
        // pattern after this call.
        if (!mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~TempDir() {
        // With an error code, remove_all reports a failed removal here instead of throwing a
        // filesystem error out of the destructor.
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    // A copy would name the same folder, and the first one destroyed would delete it under the
    // other.
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline std::string readBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that can't be opened yields an empty string, the same as an empty file.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline bool sameBits(float a, float b) {
    // Comparing the bits lets a NaN equal itself when its payload matches, which == would refuse;
    // 0x00000000 and 0x80000000, the two zeros, count as different.
    uint32_t x = 0;
    uint32_t y = 0;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    return x == y;
}

inline PrefEntry intEntry(std::string key, int32_t value) {
    PrefEntry entry;
    entry.key = std::move(key);
    entry.type = PrefType::Int;
    entry.intValue = value;
    return entry;
}

inline PrefEntry floatEntry(std::string key, float value) {
    PrefEntry entry;
    entry.key = std::move(key);
    entry.type = PrefType::Float;
    entry.floatValue = value;
    return entry;
}

inline PrefEntry stringEntry(std::string key, std::string value) {
    PrefEntry entry;
    entry.key = std::move(key);
    entry.type = PrefType::String;
    entry.stringValue = std::move(value);
    return entry;
}

// Floats compare bit for bit, so -0.0f and 0.0f differ.
inline ::testing::AssertionResult sameEntry(const PrefEntry& actual, const PrefEntry& expected) {
    // All three value fields are compared whatever the type, so an Int entry carrying a stray
    // string does not match one built by intEntry.
    if (actual.key == expected.key && actual.type == expected.type && actual.intValue == expected.intValue &&
        sameBits(actual.floatValue, expected.floatValue) && actual.stringValue == expected.stringValue) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "entry '" << actual.key << "' (type " << static_cast<int>(actual.type) << ", int "
           << actual.intValue << ", float " << actual.floatValue << ", string '" << actual.stringValue
           << "') differs from '" << expected.key << "' (type " << static_cast<int>(expected.type) << ", int "
           << expected.intValue << ", float " << expected.floatValue << ", string '" << expected.stringValue
           << "')";
}

inline void writeEntry(PreferenceStore& store, const PrefEntry& entry) {
    // The type alone picks the call; values in the other two fields are not written.
    switch (entry.type) {
    case PrefType::Int:
        store.writeInt(entry.key, entry.intValue);
        break;
    case PrefType::Float:
        store.writeFloat(entry.key, entry.floatValue);
        break;
    case PrefType::String:
        store.writeString(entry.key, entry.stringValue);
        break;
    }
}

} // namespace woolly
