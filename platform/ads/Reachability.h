#pragma once

#include "platform/core/EngineSystem.h"

namespace woolly {

class Engine;

// Whether the device can reach the internet. The game asks before it offers anything that
// needs the network (videos, the shop's video items); the ad network fails every load while
// offline. Headless runs set it from --online and the script's `online` action.
class Reachability : public EngineSystem {
  public:
    // The engine's reachability, added (online) on first use.
    static Reachability& of(Engine& engine);

    bool online() const { return online_; }
    void setOnline(bool online) { online_ = online; }

  private:
    bool online_ = true;
};

} // namespace woolly
