#include "platform/PreferenceStore.h"

#include <utility>

namespace woolly {

void PreferenceStore::setWriteObserver(std::function<void(const PrefEntry&)> observer) {
    writeObserver_ = std::move(observer);
}

void PreferenceStore::notifyWrite(const PrefEntry& entry) const {
    if (writeObserver_) writeObserver_(entry);
}

} // namespace woolly
