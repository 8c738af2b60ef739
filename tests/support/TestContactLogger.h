#pragma once

#include "platform/core/Script.h"

namespace woolly {

class ComponentRegistry;

// Logs "NAME touches OTHER" for each trigger contact its object hears, so that scenario
// scripts can follow the strikes of a swung tool.
class TestContactLogger : public Script {
  public:
    static void bind(ComponentRegistry& registry);

  protected:
    void onTriggerContact(const Contact& contact) override;
};

} // namespace woolly
