/*
 * Takes a non-blocking exclusive flock and holds it through an open descriptor, which has one
 * owner at a time and whose closing releases the lock.
 */
#include "platform/sqlite/StoreLock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace woolly {

StoreLock StoreLock::take(const std::filesystem::path& path) {
    StoreLock lock;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    if (fd < 0) return lock;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // errno is read before close, which may overwrite it.
        lock.heldElsewhere_ = errno == EWOULDBLOCK;
        ::close(fd);
        return lock;
    }
    lock.fd_ = fd;
    return lock;
}

StoreLock::~StoreLock() {
    if (fd_ >= 0) ::close(fd_);
}

StoreLock::StoreLock(StoreLock&& other) noexcept {
    *this = std::move(other);
}

StoreLock& StoreLock::operator=(StoreLock&& other) noexcept {
    // A lock already held here passes to other and stays held until that object is destroyed.
    std::swap(fd_, other.fd_);
    std::swap(heldElsewhere_, other.heldElsewhere_);
    return *this;
}

} // namespace woolly
