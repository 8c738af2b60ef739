#pragma once

#include "platform/core/Clock.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/EngineSystem.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Script.h"
#include "platform/core/Texts.h"
#include "platform/core/Trace.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace woolly {

class PreferenceStore;
class SceneSource;

struct EngineSettings {
    int fps = 60;
    float fixedStep = 0.02f;
    std::uint64_t seed = 1;
    bool headless = true;
    int maxFixedStepsPerFrame = 8; // more would mean a hitch: the rest of the time is dropped
    double maxFrameDelta = 0.25;   // a longer frame is clamped to this
};

// The engine: objects and their lookups, the script lifecycle, the timer table, scenes, time
// and randomness. One frame: fixed steps (scripts, then systems: physics and contacts) as many
// as the time calls for, input, first-frame steps, every-frame steps, delayed calls and
// routines, late systems (animation, sound), drawing, then the end-of-frame flush
// (destructions, then a pending scene switch).
class Engine {
  public:
    explicit Engine(EngineSettings settings = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    const EngineSettings& settings() const { return settings_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Random& random() { return random_; }
    Trace& trace() { return trace_; }
    Scheduler& scheduler() { return scheduler_; }
    ComponentRegistry& registry() { return registry_; }
    const ComponentRegistry& registry() const { return registry_; }

    PreferenceStore& prefs();
    // The texts players read, in the language of the run (the game's table, or NoTexts).
    Texts& texts() { return texts_ ? *texts_ : static_cast<Texts&>(noTexts_); }
    const Texts& texts() const { return texts_ ? *texts_ : static_cast<const Texts&>(noTexts_); }
    void setTexts(Texts* texts) { texts_ = texts; }
    void setPrefs(PreferenceStore* store) { prefs_ = store; }

    void setScenes(SceneSource* scenes) { scenes_ = scenes; }
    SceneSource* scenes() const { return scenes_; }

    // --- Systems -------------------------------------------------------------------------
    template <class T> T* addSystem(std::unique_ptr<T> system) {
        T* raw = system.get();
        systemsByType_[std::type_index(typeid(T))] = raw;
        systems_.push_back(std::move(system));
        return raw;
    }
    template <class T> T* system() const {
        auto it = systemsByType_.find(std::type_index(typeid(T)));
        return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
    }

    // --- Objects -------------------------------------------------------------------------
    // A new active object, a root or under `parent`, with its local values at identity.
    GameObject* createObject(std::string name, GameObject* parent = nullptr);
    // Puts a built tree into the current scene (or under `parent`) and runs the creation and
    // enabling steps of its active objects. Used by the scene loader.
    GameObject* adopt(std::shared_ptr<GameObject> root, GameObject* parent = nullptr, bool keepWorld = false);
    std::shared_ptr<GameObject> makeDetached(std::string name);
    // Destroys the object and its children at the end of this frame, or `delay` seconds later.
    void destroy(GameObject* object, double delay = 0);
    // The object (made a root if needed) and its children survive scene loads.
    void keepAcrossScenes(GameObject* object);
    const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }

    // Lookups among active objects. A lookup that finds nothing returns nullptr and writes a
    // warn line. A name with '/' is a path from a root object.
    GameObject* findByName(std::string_view name);
    GameObject* findByTag(std::string_view tag);
    std::vector<GameObject*> findAllByTag(std::string_view tag) const;
    template <class T> T* findByType() {
        for (std::size_t i = 0; i < components_.size(); ++i)
            if (auto* t = dynamic_cast<T*>(components_[i]); t && components_[i]->isLive()) return t;
        warnLookup("type", typeName<T>());
        return nullptr;
    }
    template <class T> std::vector<T*> findAllByType() const {
        std::vector<T*> out;
        for (auto* c : components_)
            if (auto* t = dynamic_cast<T*>(c); t && c->isLive()) out.push_back(t);
        return out;
    }
    // The same lookups without a warn line, for code that treats "none" as normal.
    GameObject* tryFindByName(std::string_view name) const;
    GameObject* tryFindByTag(std::string_view tag) const;

    // --- Scenes --------------------------------------------------------------------------
    // Both switch at the end of the frame. A scene that does not exist writes a warn line and
    // leaves the current scene as it is.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    const std::string& activeSceneName() const { return activeScene_; }
    int activeSceneIndex() const { return activeSceneIndex_; }
    // Counts scene switches: objects of the current scene carry this value.
    std::uint64_t sceneSerial() const { return sceneSerial_; }
    bool sceneLoadPending() const { return pendingScene_.has_value(); }
    // Loads the named scene at once.
    bool loadSceneNow(const std::string& name);
    // What the first frame does before its steps: make the objects that live across scenes
    // (the library's persistent prefabs), then load `firstScene`.
    void startWith(std::string firstScene);
    // A copy of a named resource (prefab), under `parent` with its local values, or nullptr.
    GameObject* instantiate(std::string_view resource, GameObject* parent = nullptr);

    // --- Frames --------------------------------------------------------------------------
    void advanceFrame(double dt);
    // Headless: one frame of exactly 1/fps.
    void advanceFrame() { advanceFrame(1.0 / settings_.fps); }
    void requestQuit() { quitRequested_ = true; }
    bool quitRequested() const { return quitRequested_; }
    // While paused (a full-screen ad) no game time passes and no step runs.
    void setPaused(bool paused) { paused_ = paused; }
    bool paused() const { return paused_; }
    // While game time is stopped (the game's pause panel is open) frames run as ever, so the UI
    // takes taps and every-frame steps run, but no game time passes: no fixed step, delayed
    // call, routine step, walk or animation moves. `stoppedTime` adds up the frames' real
    // lengths meanwhile (the headless runner's clock goes on with it).
    void setTimeStopped(bool stopped) { timeStopped_ = stopped; }
    bool timeStopped() const { return timeStopped_; }
    double stoppedTime() const { return stoppedTime_; }

    // --- Diagnostics ---------------------------------------------------------------------
    void warn(std::string text);
    void log(std::string text);
    void warnLookup(std::string_view what, std::string_view key);
    // Data errors at run time: one line on stderr and a warn line.
    void reportDataError(const std::string& line);

    std::size_t objectCount() const { return objectCount_; }

    // Trigger contacts from the physics system, handed to the scripts of `target`.
    void sendContact(GameObject& target, const Contact& contact);

  private:
    friend class GameObject;
    friend class Component;
    friend class Script;

    template <class T> static std::string typeName() { return detail::componentTypeName(typeid(T)); }

    void registerTree(GameObject& object);
    void unregisterTree(GameObject& object);
    void indexName(GameObject& object, const std::string& oldName, const std::string& newName);
    void indexTag(GameObject& object, const std::string& oldTag, const std::string& newTag);
    void componentAttached(Component& component);
    void componentLiveChanged(Component& component);
    void objectActivationChanged(GameObject& object);
    void queueStart(Script& script);

    void runFixedSteps(double dt);
    void runFirstFrameSteps();
    void flushEndOfFrame();
    void destroyNow(GameObject& object);
    void releaseDestroyed();
    void compactLists();
    void switchScene(const std::string& name);

    GameObject* firstActive(const std::unordered_map<std::string, std::vector<GameObject*>>& index,
                            std::string_view key) const;

    EngineSettings settings_;
    Clock clock_;
    Random random_;
    Trace trace_;
    Texts* texts_ = nullptr;
    NoTexts noTexts_;
    Scheduler scheduler_;
    ComponentRegistry registry_;
    PreferenceStore* prefs_ = nullptr;
    std::unique_ptr<PreferenceStore> fallbackPrefs_;
    SceneSource* scenes_ = nullptr;

    std::vector<std::unique_ptr<EngineSystem>> systems_;
    std::unordered_map<std::type_index, EngineSystem*> systemsByType_;

    std::vector<std::shared_ptr<GameObject>> roots_;
    std::unordered_map<std::string, std::vector<GameObject*>> byName_;
    std::unordered_map<std::string, std::vector<GameObject*>> byTag_;
    std::vector<Component*> components_; // every attached, not destroyed component
    std::vector<Script*> scripts_;       // the scripts among them, in attach order
    std::vector<std::weak_ptr<Script>> startQueue_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<std::shared_ptr<GameObject>> dying_; // destroyed trees, freed by releaseDestroyed
    std::vector<std::string> staleNames_;            // index keys that hold destroyed objects
    std::vector<std::string> staleTags_;
    std::vector<Component*> componentRemoveQueue_;
    bool listsDirty_ = false;

    std::string activeScene_;
    int activeSceneIndex_ = -1;
    std::uint64_t sceneSerial_ = 0;
    std::optional<std::string> pendingScene_;
    std::optional<std::string> firstScene_;
    bool quitRequested_ = false;
    bool paused_ = false;
    bool timeStopped_ = false;
    double stoppedTime_ = 0;
    std::uint64_t nextObjectSerial_ = 1;
    std::uint64_t nextComponentSerial_ = 1;
    std::size_t objectCount_ = 0;
};

} // namespace woolly
