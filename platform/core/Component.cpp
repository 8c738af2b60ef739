/*
 * Turns changes of enabled, active and destroyed state into the lifecycle hooks; refreshLive() is
 * the one place here that makes a component live.
 */
#include "platform/core/Component.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace woolly {

Engine& Component::engine() const {
    return object_->engine();
}

const std::string& Component::className() const {
    static const std::string unnamed = "Component";
    return class_ ? class_->name : unnamed;
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    refreshLive();
}

void Component::refreshLive() {
    if (!object_ || destroyed_ || !object_->registered_) return;
    if (object_->activeInHierarchy() && !created_) {
        // Set before the hook, so a setEnabled() call inside onCreate() cannot run onCreate() a
        // second time.
        created_ = true;
        onCreate();
        if (destroyed_) return;
    }
    const bool want = enabled_ && object_->activeInHierarchy() && created_;
    if (want == live_) return;
    live_ = want;
    if (want) {
        onEnable();
        // onEnable() may have disabled the component again, hence the second look at live_.
        if (live_ && isScript()) object_->engine().queueStart(static_cast<Script&>(*this));
    } else {
        onDisable();
    }
}

void Component::runDestroy() {
    if (destroyed_) return;
    if (live_) {
        live_ = false;
        onDisable();
    }
    destroyed_ = true;
    // A component whose object was never active had no onCreate(), so it gets no onDestroy()
    // either.
    if (created_) onDestroy();
}

} // namespace woolly
