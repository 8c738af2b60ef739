#pragma once

#include "platform/core/Ref.h"

#include <cstdint>
#include <memory>
#include <string>

namespace woolly {

class Engine;
class GameObject;
class ComponentClass;

// Something attached to a scene object. It is "live" while it is enabled and its object is
// active in the hierarchy; the engine calls onEnable/onDisable on every change of that.
class Component : public std::enable_shared_from_this<Component> {
  public:
    virtual ~Component() = default;
    Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    GameObject& object() const { return *object_; }
    Engine& engine() const;

    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isLive() const { return live_; }
    bool created() const { return created_; }
    bool destroyed() const { return destroyed_; }
    // Counts attachments in the engine: a component attached later has a higher serial (0
    // before it is attached). Lists of live components keep this order.
    std::uint64_t serial() const { return serial_; }

    // The registered class this component was made from (for operations by name, data checks).
    const ComponentClass* componentClass() const { return class_; }
    const std::string& className() const;

    virtual bool isScript() const { return false; }

  protected:
    // Creation: once, the first time the object is active in the hierarchy (fields already set).
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}

  private:
    friend class GameObject;
    friend class Engine;
    friend class ComponentRegistry;
    void refreshLive();
    void runDestroy();

    GameObject* object_ = nullptr;
    const ComponentClass* class_ = nullptr;
    std::uint64_t serial_ = 0;
    bool enabled_ = true;
    bool live_ = false;
    bool created_ = false;
    bool destroyed_ = false;
};

} // namespace woolly
