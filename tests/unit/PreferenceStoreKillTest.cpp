// Kills a process that is writing preferences at random moments and checks that every write
// it had finished is on disk and nothing is half written.

#include "platform/sqlite/SqlitePreferenceStore.h"
#include "tests/unit/PreferenceStoreTestSupport.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <gtest/gtest.h>
#include <map>
#include <poll.h>
#include <random>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace woolly {
namespace {

namespace fs = std::filesystem;

constexpr int kRounds = 30;

std::string keyFor(int32_t index) {
    std::string key = "k";
    key += std::to_string(index);
    return key;
}

// Child: writes k<first>, k<first+1>, ... and reports each index once its write has returned.
[[noreturn]] void writeUntilKilled(const fs::path& dir, int32_t first, int ackFd) {
    std::string problem;
    auto store = SqlitePreferenceStore::open(dir, &problem);
    if (!store) _exit(3);
    for (int32_t i = first;; ++i) {
        store->writeInt(keyFor(i), i);
        if (write(ackFd, &i, sizeof i) != static_cast<ssize_t>(sizeof i)) _exit(4);
    }
}

// Reads whole acknowledgements from the pipe until the deadline (or end of pipe when the
// deadline is empty); returns false at end of pipe.
bool readAcks(int fd, std::string& pending, int32_t& lastAck, std::chrono::steady_clock::time_point deadline,
              bool untilEnd) {
    for (;;) {
        if (!untilEnd) {
            auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                deadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) return true;
            pollfd poller{fd, POLLIN, 0};
            int ready = poll(&poller, 1, static_cast<int>(left.count()));
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return true;
        }
        char buffer[512];
        ssize_t got = read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        pending.append(buffer, static_cast<size_t>(got));
        while (pending.size() >= sizeof(int32_t)) {
            std::memcpy(&lastAck, pending.data(), sizeof lastAck);
            pending.erase(0, sizeof(int32_t));
        }
    }
}

TEST(PreferenceStoreKillTest, AcknowledgedWritesSurviveAKillAndNoWriteIsHalfDone) {
    TempDir dir;
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> lifetimeMs(2, 50);

    int32_t next = 0;      // first key the next child writes
    int64_t totalAcks = 0; // over all rounds, to be sure the test wrote something
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        int acks[2];
        ASSERT_EQ(pipe(acks), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(acks[0]);
            writeUntilKilled(dir.path(), next, acks[1]);
        }
        close(acks[1]);

        std::string pending;
        int32_t lastAck = next - 1;
        auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(lifetimeMs(random));
        bool open = readAcks(acks[0], pending, lastAck, deadline, false);
        kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the writer stopped by itself (exit code " << WEXITSTATUS(status) << ")";
        // Whatever was still in the pipe had been acknowledged before the kill too.
        if (open) readAcks(acks[0], pending, lastAck, deadline, true);
        close(acks[0]);
        totalAcks += lastAck - next + 1;

        std::string problem;
        auto store = SqlitePreferenceStore::open(dir.path(), &problem);
        ASSERT_NE(store, nullptr) << problem;
        ASSERT_EQ(problem, "") << "a killed writer must never leave a damaged store";

        // Keys are written in order and each is committed before the next starts, so the
        // store must hold exactly k0..kN for some N at or past the last acknowledgement.
        std::vector<PrefEntry> entries = store->entries();
        std::map<int32_t, const PrefEntry*> byIndex;
        for (const PrefEntry& entry : entries) {
            int32_t index = entry.key.size() > 1 ? std::stoi(entry.key.substr(1)) : -1;
            ASSERT_EQ(entry.key, keyFor(index)) << "stray key";
            byIndex[index] = &entry;
        }
        int32_t held = static_cast<int32_t>(byIndex.size());
        ASSERT_GE(held - 1, lastAck) << "acknowledged writes are missing";
        ASSERT_TRUE(byIndex.empty() || byIndex.rbegin()->first == held - 1) << "a hole in the written keys";
        for (const auto& [index, entry] : byIndex) {
            ASSERT_TRUE(sameEntry(*entry, intEntry(keyFor(index), index)));
        }
        EXPECT_LE(held - 1, lastAck + 1) << "more writes on disk than the writer could have finished";
        next = held;
    }
    EXPECT_GT(totalAcks, 0) << "no writes were acknowledged in any round";
    std::cout << "[          ] " << totalAcks << " acknowledged writes over " << kRounds << " kills, " << next
              << " keys on disk\n";
}

} // namespace
} // namespace woolly
