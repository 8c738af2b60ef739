/*
 * Keeps what every store shares, the write observer, the first save problem and the transaction
 * depth, while reading and writing themselves are left to the derived class.
 */
#include "platform/PreferenceStore.h"

#include <utility>

namespace woolly {

void PreferenceStore::setWriteObserver(std::function<void(const PrefEntry&)> observer) {
    writeObserver_ = std::move(observer);
}

void PreferenceStore::writeAll(const std::vector<PrefEntry>& entries) {
    Transaction unit(*this);
    for (const PrefEntry& e : entries) {
        switch (e.type) {
        case PrefType::Int:
            writeInt(e.key, e.intValue);
            break;
        case PrefType::Float:
            writeFloat(e.key, e.floatValue);
            break;
        case PrefType::String:
            writeString(e.key, e.stringValue);
            break;
        }
    }
}

void PreferenceStore::setSaveProblem(const std::string& problem, bool heldElsewhere) {
    if (!saveProblem_.empty()) return;
    saveProblem_ = problem;
    heldElsewhere_ = heldElsewhere;
}

void PreferenceStore::endUnit() {
    // Only the outermost end reaches the hook: with two nested transactions the depth goes 2, 1, 0
    // and transactionEnded runs once, at 0.
    if (unitDepth_ > 0 && --unitDepth_ == 0) transactionEnded();
}

void PreferenceStore::notifyWrite(const PrefEntry& entry) const {
    if (writeObserver_) writeObserver_(entry);
}

} // namespace woolly
