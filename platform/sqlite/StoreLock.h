#pragma once

#include <filesystem>

namespace woolly {

// An exclusive hold on a lock file beside the preference store, kept for as long as this object
// lives (the system lets go of it when the process ends, however it ends). Two copies of the
// game on one data folder find out this way that the store is already taken.
class StoreLock {
  public:
    StoreLock() = default;
    // Takes the lock at `path`, creating the file if needed. Where the file cannot be made or
    // locked for another reason (a folder that cannot be written), nothing is held and nothing
    // is reported: the store's own open finds that problem.
    static StoreLock take(const std::filesystem::path& path);

    ~StoreLock();
    StoreLock(StoreLock&& other) noexcept;
    StoreLock& operator=(StoreLock&& other) noexcept;
    StoreLock(const StoreLock&) = delete;
    StoreLock& operator=(const StoreLock&) = delete;

    // Another process (or another store in this one) holds the lock.
    bool heldElsewhere() const { return heldElsewhere_; }

  private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

} // namespace woolly
