/*
 * Runs the game's object trees, scenes and frames. A tree is built detached, then adopt() links
 * it, indexes it and wakes its components. Removal is asked for during a frame and carried out in
 * flushEndOfFrame(), where destroyNow() runs the callbacks and releaseDestroyed() cleans the lists
 * before memory goes. The lists and indexes hold raw pointers, so that order must be kept.
 * advanceFrame() moves the clock, then takes fixed steps, input, first-frame steps, frame
 * callbacks, late steps and drawing in turn; a requested scene switch comes last.
 */
#include "platform/core/Engine.h"

#include "platform/PreferenceStore.h"
#include "platform/core/MemoryPreferenceStore.h"
#include "platform/core/MessageLine.h"
#include "platform/core/SceneSource.h"

#include <algorithm>
#include <cstdio>

namespace woolly {

Engine::Engine(EngineSettings settings) : settings_(settings), random_(settings.seed), scheduler_(*this) {
    // The settings replace the Clock's built-in defaults of 0.02 s and 60 fps.
    clock_.fixedDelta_ = settings_.fixedStep;
    clock_.targetFrameRate_ = settings_.fps;
    // The trace reads the clock at each call. It gets the frame time even inside a fixed step, and
    // the captured `this` ties the callbacks to this engine's address.
    trace_.setClock([this] { return clock_.frameTime(); }, [this] { return clock_.frameCount(); });
}

Engine::~Engine() {
    // Objects go first, while the services their scripts may touch still exist.
    auto roots = roots_;
    // Walks a copy, since destroyNow() takes each root out of roots_. The newest root goes first.
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        destroyNow(**it);
    releaseDestroyed();
    roots_.clear();
    scheduler_.clear();
    // Systems are walked by index everywhere: one may be made on first use while others tick.
    // Systems go in the reverse order of their making (a later one may lean on an earlier
    // one), and each leaves the lookup first, so a system going later finds it gone.
    while (!systems_.empty()) {
        std::unique_ptr<EngineSystem> last = std::move(systems_.back());
        systems_.pop_back();
        // Walks the whole map, because one system may stand under several types and each such
        // entry has to go.
        for (auto it = systemsByType_.begin(); it != systemsByType_.end();)
            it = it->second == last.get() ? systemsByType_.erase(it) : std::next(it);
        last.reset();
    }
}

// With no store set, the first call makes a memory store and later calls return the same one, so
// callers, advanceFrame() among them, can rely on a store being there.
PreferenceStore& Engine::prefs() {
    if (prefs_) return *prefs_;
    if (!fallbackPrefs_) fallbackPrefs_ = std::make_unique<MemoryPreferenceStore>();
    return *fallbackPrefs_;
}

// --- Objects ----------------------------------------------------------------------------

std::shared_ptr<GameObject> Engine::makeDetached(std::string name) {
    auto obj = std::make_shared<GameObject>(*this, std::move(name));
    // The serial is given at making, not at adoption, so a tree adopted late still sorts by when
    // its objects were made. Until adopt() runs, lookups cannot find the object.
    obj->serial_ = nextObjectSerial_++;
    return obj;
}

GameObject* Engine::createObject(std::string name, GameObject* parent) {
    return adopt(makeDetached(std::move(name)), parent, false);
}

// Puts a detached tree into the engine. All its objects are indexed before the first lifecycle
// callback runs, so a script in its onCreate can already find any active object of its own tree.
GameObject* Engine::adopt(std::shared_ptr<GameObject> root, GameObject* parent, bool keepWorld) {
    GameObject* raw = root.get();
    if (parent) {
        raw->parent_ = parent;
        raw->moved();
        parent->children_.push_back(root);
        if (keepWorld) {
            // A tree without a parent has its world position in localPosition_. That value is now
            // set as a world position, so the object stays in place under its new parent.
            const Vec3 world = raw->localPosition_;
            raw->setPosition(world);
        }
    } else {
        roots_.push_back(root);
    }
    // Index the tree and compute its active flags, then run the lifecycle, parents first.
    std::vector<GameObject*> order;
    // A parent's flag is settled before its children read it: an inactive object makes its whole
    // subtree inactive, whatever the children's own activeSelf_ says. The scene serial is stamped
    // here too, which is why switchScene() raises it before adopting.
    auto walk = [&](auto& self, GameObject& obj, bool parentActive) -> void {
        obj.activeInHierarchy_ = parentActive && obj.activeSelf_;
        obj.sceneSerial_ = sceneSerial_;
        order.push_back(&obj);
        for (auto& c : obj.children_)
            self(self, *c, obj.activeInHierarchy_);
    };
    walk(walk, *raw, parent ? parent->activeInHierarchy_ : true);
    for (GameObject* obj : order)
        registerTree(*obj);
    for (GameObject* obj : order) {
        // A copy, because a callback may attach or remove components while the loop runs.
        auto comps = obj->components_;
        for (auto& c : comps)
            c->refreshLive();
    }
    return raw;
}

namespace {
void eraseFrom(std::unordered_map<std::string, std::vector<GameObject*>>& index, const std::string& key,
               GameObject* obj) {
    auto it = index.find(key);
    if (it == index.end()) return;
    auto& v = it->second;
    v.erase(std::remove(v.begin(), v.end(), obj), v.end());
    // Empty lists are dropped, so names used once do not pile up in the index.
    if (v.empty()) index.erase(it);
}
// Keeps each index list in creation order, so lookups do not depend on renames.
void insertSorted(std::vector<GameObject*>& v, GameObject* obj, std::uint64_t serial,
                  std::uint64_t (*serialOf)(GameObject*)) {
    // New objects usually have the highest serial and go straight to the end. Otherwise the place
    // is searched: serial 5 put into {3, 7, 9} lands before 7, giving {3, 5, 7, 9}.
    if (v.empty() || serialOf(v.back()) < serial) {
        v.push_back(obj);
        return;
    }
    auto pos = std::upper_bound(v.begin(), v.end(), serial,
                                [&](std::uint64_t s, GameObject* o) { return s < serialOf(o); });
    v.insert(pos, obj);
}
} // namespace

// Handles the one object given, not its children; adopt() calls it for each object of the tree.
// Component serials follow that same order, parents before children.
void Engine::registerTree(GameObject& obj) {
    obj.registered_ = true;
    ++objectCount_;
    // Not in the index yet: no old entry to take out first.
    const auto serialOf = [](GameObject* o) { return o->serial_; };
    insertSorted(byName_[obj.name_], &obj, obj.serial_, serialOf);
    if (!obj.tag_.empty()) insertSorted(byTag_[obj.tag_], &obj, obj.serial_, serialOf);
    for (auto& c : obj.components_) {
        // Zero means never attached; a component that already has a serial keeps it.
        if (!c->serial_) c->serial_ = nextComponentSerial_++;
        components_.push_back(c.get());
        if (c->isScript()) scripts_.push_back(static_cast<Script*>(c.get()));
    }
}

// The counterpart of registerTree() for a component added to an object the engine already knows.
// It is listed before refreshLive(), so callbacks run with the component already in place.
void Engine::componentAttached(Component& c) {
    if (!c.serial_) c.serial_ = nextComponentSerial_++;
    components_.push_back(&c);
    if (c.isScript()) scripts_.push_back(static_cast<Script*>(&c));
    c.refreshLive();
}

void Engine::objectActivationChanged(GameObject& obj) {
    auto comps = obj.components_;
    for (auto& c : comps) {
        c->refreshLive();
        // Routines end when the object goes inactive in the hierarchy. Disabling just the script
        // does not end them here.
        if (!obj.activeInHierarchy_ && c->isScript()) scheduler_.dropRoutines(static_cast<Script&>(*c));
    }
}

void Engine::queueStart(Script& script) {
    // The two flags keep a script from being queued twice or starting again after it has been
    // disabled and enabled.
    if (script.started_ || script.queuedForStart_) return;
    script.queuedForStart_ = true;
    // The queue holds weak references, so waiting for a start does not keep a script alive.
    startQueue_.push_back(std::static_pointer_cast<Script>(script.shared_from_this()));
}

void Engine::indexName(GameObject& obj, const std::string& oldName, const std::string& newName) {
    eraseFrom(byName_, oldName, &obj);
    insertSorted(byName_[newName], &obj, obj.serial_, [](GameObject* o) { return o->serial_; });
}

void Engine::indexTag(GameObject& obj, const std::string& oldTag, const std::string& newTag) {
    // An empty tag is not indexed at all, so untagged objects share no list. Names are indexed
    // even when empty.
    if (!oldTag.empty()) eraseFrom(byTag_, oldTag, &obj);
    if (!newTag.empty())
        insertSorted(byTag_[newTag], &obj, obj.serial_, [](GameObject* o) { return o->serial_; });
}

// Marks one object as gone and notes its keys for releaseDestroyed(). The early return keeps
// objectCount_ right if the object was already taken out.
void Engine::unregisterTree(GameObject& obj) {
    if (!obj.registered_) return;
    obj.registered_ = false;
    --objectCount_;
    // The index lists are cleaned once for all the objects destroyed together (a scene of
    // many objects of one name would otherwise cost its size squared); until then lookups
    // pass over them, as they are marked for destruction.
    staleNames_.push_back(obj.name_);
    if (!obj.tag_.empty()) staleTags_.push_back(obj.tag_);
    listsDirty_ = true;
}

void Engine::releaseDestroyed() {
    auto clean = [](std::unordered_map<std::string, std::vector<GameObject*>>& index,
                    std::vector<std::string>& keys) {
        // Sorting and removing repeats means one scan per key: a thousand destroyed objects of one
        // name cost a single pass over that name's list.
        std::sort(keys.begin(), keys.end());
        keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
        for (const auto& key : keys) {
            auto it = index.find(key);
            if (it == index.end()) continue;
            std::erase_if(it->second, [](GameObject* o) { return !o->registered_; });
            if (it->second.empty()) index.erase(it);
        }
        keys.clear();
    };
    clean(byName_, staleNames_);
    clean(byTag_, staleTags_);
    // Reads destroyed_ through raw pointers, so it must run while dying_ still owns the
    // components.
    compactLists();
    // Only now may the trees go: nothing above points into them any more.
    dying_.clear();
}

// Asks for destruction; the object itself goes in the next flushEndOfFrame(). From the request on,
// lookups pass over it, though its scripts keep running for the rest of the frame.
void Engine::destroy(GameObject* object, double delay) {
    if (!object) return;
    if (delay > 0) {
        // Held as a Ref and looked up again when the call falls due, because the object may have
        // gone by then. A delay of 1.5 asked for at time 10 is due at 11.5, counted in fixed time
        // inside a fixed step.
        Ref<GameObject> target = object->ref();
        scheduler_.callEngine(clock_.time() + delay, [this, target] {
            if (auto* o = target.get()) destroy(o, 0);
        });
        return;
    }
    if (object->pendingDestroy_) return;
    object->pendingDestroy_ = true;
    destroyQueue_.push_back(object);
}

// Destroys a tree at once, in three passes: callbacks, unregistering, unlinking. During every
// onDestroy the whole tree is therefore still linked and registered. Memory is freed later, in
// releaseDestroyed().
void Engine::destroyNow(GameObject& root) {
    std::shared_ptr<GameObject> keep = root.shared_from_this();
    // Each object before its children, the children in order; walked without recursion, so a
    // tree of any depth goes.
    std::vector<GameObject*> order;
    // Children are pushed in reverse so that the first one is popped first. For R with children A
    // and B, and C under A, the order is R, A, C, B.
    std::vector<GameObject*> pending{&root};
    while (!pending.empty()) {
        GameObject* obj = pending.back();
        pending.pop_back();
        order.push_back(obj);
        for (auto c = obj->children_.rbegin(); c != obj->children_.rend(); ++c)
            pending.push_back(c->get());
    }
    for (GameObject* obj : order) {
        for (auto& c : obj->components_) {
            c->runDestroy();
            if (c->isScript()) scheduler_.dropOwner(static_cast<Script&>(*c));
        }
    }
    for (GameObject* obj : order) {
        obj->pendingDestroy_ = true;
        unregisterTree(*obj);
    }
    listsDirty_ = true;
    // Only the root is unlinked; its descendants stay attached to it and are freed with it.
    auto& list = root.parent_ ? root.parent_->children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), keep), list.end());
    root.parent_ = nullptr;
    root.moved();
    // Kept until releaseDestroyed(): the engine's lists still point into the tree.
    dying_.push_back(std::move(keep));
}

void Engine::keepAcrossScenes(GameObject* object) {
    if (!object) return;
    // switchScene() looks at the flag on roots only, so the object must become a root for it to
    // count.
    if (object->parent_) object->setParent(nullptr, true);
    object->persistentRoot_ = true;
}

GameObject* Engine::firstActive(const std::unordered_map<std::string, std::vector<GameObject*>>& index,
                                std::string_view key) const {
    auto it = index.find(std::string(key));
    if (it == index.end()) return nullptr;
    // Lists are in creation order, so among active objects of one name or tag the oldest wins.
    for (GameObject* o : it->second)
        if (o->activeInHierarchy_ && !o->pendingDestroy_) return o;
    return nullptr;
}

GameObject* Engine::tryFindByName(std::string_view name) const {
    const auto slash = name.find('/');
    // For "A/B/C" the first name is "A" and findPath() gets "B/C".
    if (slash == std::string_view::npos) return firstActive(byName_, name);
    // A path: the first active match of its first name that holds the rest.
    auto it = byName_.find(std::string(name.substr(0, slash)));
    if (it == byName_.end()) return nullptr;
    for (GameObject* o : it->second) {
        // A path starts at a root. If the object found below one root is inactive, the search goes
        // on with the next root of that name.
        if (o->parent_ || o->pendingDestroy_) continue;
        GameObject* found = o->findPath(name.substr(slash + 1));
        if (found && found->activeInHierarchy_) return found;
    }
    return nullptr;
}

GameObject* Engine::tryFindByTag(std::string_view tag) const {
    return firstActive(byTag_, tag);
}

// Same search as tryFindByName(), but a miss leaves a warning. Use the try form where absence is
// normal.
GameObject* Engine::findByName(std::string_view name) {
    GameObject* o = tryFindByName(name);
    if (!o) warnLookup("name", name);
    return o;
}

GameObject* Engine::findByTag(std::string_view tag) {
    GameObject* o = tryFindByTag(tag);
    if (!o) warnLookup("tag", tag);
    return o;
}

// Returns active objects, oldest first. No match gives an empty list and no warning.
std::vector<GameObject*> Engine::findAllByTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(std::string(tag));
    if (it == byTag_.end()) return out;
    for (GameObject* o : it->second)
        if (o->activeInHierarchy_ && !o->pendingDestroy_) out.push_back(o);
    return out;
}

// --- Scenes -----------------------------------------------------------------------------

void Engine::loadScene(std::string_view name) {
    if (!scenes_ || !scenes_->hasScene(std::string(name))) {
        warn("no scene named \"" + std::string(name) + "\"");
        return;
    }
    // Only noted here; flushEndOfFrame() makes the switch, so the calling script's objects last
    // out the frame. A later valid request replaces an earlier one, and an unknown name leaves it
    // standing.
    pendingScene_ = std::string(name);
}

void Engine::loadScene(int buildIndex) {
    auto name = scenes_ ? scenes_->sceneAt(buildIndex) : std::nullopt;
    if (!name) {
        warn("no scene with build index " + std::to_string(buildIndex));
        return;
    }
    pendingScene_ = *name;
}

// Switches within the call instead of at the end of the frame. The result tells whether the scene
// is known; errors in building it are reported by switchScene().
bool Engine::loadSceneNow(const std::string& name) {
    if (!scenes_ || !scenes_->hasScene(name)) {
        warn("no scene named \"" + name + "\"");
        return false;
    }
    switchScene(name);
    return true;
}

void Engine::startWith(std::string firstScene) {
    firstScene_ = std::move(firstScene);
}

// Needs scenes_ to be set, which the callers have checked. Old objects are gone from the indexes,
// and the new name and serial are in place, before the first new root is adopted, so callbacks of
// new objects see the new scene. Systems are told last, when its objects are in.
void Engine::switchScene(const std::string& name) {
    // Build the new scene's tree first, so that a broken file leaves the current one as it is.
    std::string error;
    auto tree = scenes_->buildScene(*this, name, &error);
    if (!tree) {
        reportDataError(error);
        return;
    }
    auto roots = roots_;
    for (auto it = roots.rbegin(); it != roots.rend(); ++it)
        if (!(*it)->persistentRoot_) destroyNow(**it);
    releaseDestroyed();
    ++sceneSerial_;
    activeScene_ = name;
    activeSceneIndex_ = scenes_->buildIndexOf(name);
    trace_.write("scene", {{"name", name}, {"index", std::int64_t(activeSceneIndex_)}});
    for (auto& root : *tree)
        adopt(root);
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->sceneChanged(*this);
}

GameObject* Engine::instantiate(std::string_view resource, GameObject* parent) {
    if (!scenes_) {
        warnLookup("resource", resource);
        return nullptr;
    }
    std::string error;
    auto tree = scenes_->buildPrefab(*this, resource, &error);
    if (!tree) {
        // An empty error text means there is no such resource; any other text describes a fault in
        // its data.
        if (error.empty())
            warnLookup("resource", resource);
        else
            reportDataError(error);
        return nullptr;
    }
    // The prefab's own position is taken as relative to the parent.
    return adopt(tree, parent, false);
}

// --- Frames -----------------------------------------------------------------------------

void Engine::advanceFrame(double dt) {
    // What the frame writes to the preference store reaches the disk in one commit when the
    // frame ends; the writes that belong together (a Transaction of the game's) stay together
    // inside it.
    PreferenceStore::Transaction frameWrites(prefs());
    if (dt < 0) dt = 0;
    if (dt > settings_.maxFrameDelta) dt = settings_.maxFrameDelta;
    // The first frame adds no time. Three frames of 0.02 s give times 0, 0.02 and 0.04, while
    // frameCount_ goes 1, 2, 3.
    if (clock_.frameCount_ > 0) clock_.unscaledTime_ += dt;
    if (paused_ && clock_.frameCount_ > 0) {
        // The frame goes to what paused the game; game time stands still.
        ++clock_.frameCount_;
        clock_.frameDelta_ = 0;
        // Systems get the real frame length here, although the clock's frame delta is zero.
        for (std::size_t i = 0; i < systems_.size(); ++i)
            systems_[i]->pausedFrame(*this, static_cast<float>(dt));
        // Destructions and scene switches still take place while paused.
        flushEndOfFrame();
        return;
    }
    // Unlike a pause, stopped time lets the whole frame run with a delta of zero: scripts still
    // get onFrame(), but no new fixed step falls due.
    if (timeStopped_ && clock_.frameCount_ > 0) stoppedTime_ += dt;
    const double gameDt = timeStopped_ ? 0.0 : dt;
    if (clock_.frameCount_ > 0) clock_.frameTime_ += gameDt;
    clock_.frameDelta_ = static_cast<float>(clock_.frameCount_ > 0 ? gameDt : 0.0);
    ++clock_.frameCount_;

    // Persistent prefabs are made before the first scene, so its scripts can find them from their
    // first callback.
    if (firstScene_ && clock_.frameCount_ == 1) {
        if (scenes_)
            for (const auto& prefab : scenes_->persistentPrefabs())
                if (GameObject* obj = instantiate(prefab)) keepAcrossScenes(obj);
        const std::string name = *firstScene_;
        firstScene_.reset();
        loadSceneNow(name);
    }

    runFixedSteps(dt);
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->input(*this);
    runFirstFrameSteps();
    // The count is taken beforehand, so scripts added during the loop wait for the next frame.
    // Access by index survives growth of the list, and the second bound covers its shrinking.
    const std::size_t n = scripts_.size();
    for (std::size_t i = 0; i < n && i < scripts_.size(); ++i) {
        Script* s = scripts_[i];
        if (s && s->live_ && s->started_) s->onFrame();
    }
    scheduler_.sweep(clock_.frameTime_);
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->lateFrame(*this, clock_.frameDelta_);
    for (std::size_t i = 0; i < systems_.size(); ++i)
        systems_[i]->draw(*this);
    flushEndOfFrame();
}

// Runs the steps that game time has reached. With a step of 0.02 and frame time 0.05, steps run at
// 0.02 and 0.04, and the remaining 0.01 counts towards the next frame. The tolerance of 1e-9 keeps
// rounding from putting off a step that is just due.
void Engine::runFixedSteps(double) {
    int steps = 0;
    const double fixed = settings_.fixedStep;
    while (static_cast<double>(clock_.fixedCount_ + 1) * fixed <= clock_.frameTime_ + 1e-9) {
        if (steps == settings_.maxFixedStepsPerFrame) {
            // A long hitch: drop the time that is left instead of spiralling.
            clock_.fixedCount_ = static_cast<std::int64_t>(clock_.frameTime_ / fixed);
            break;
        }
        ++clock_.fixedCount_;
        ++steps;
        // Multiplied from the count, not summed, so rounding errors do not build up over a long
        // game.
        clock_.fixedTime_ = static_cast<double>(clock_.fixedCount_) * fixed;
        // While this is set, time() and deltaTime() of the clock give the fixed step's values.
        clock_.inFixedStep_ = true;
        const std::size_t n = scripts_.size();
        for (std::size_t i = 0; i < n && i < scripts_.size(); ++i) {
            Script* s = scripts_[i];
            // A script that has not had its onFirstFrame() yet gets no fixed step.
            if (s && s->live_ && s->started_) s->onFixedStep();
        }
        for (std::size_t i = 0; i < systems_.size(); ++i)
            systems_[i]->fixedStep(*this, settings_.fixedStep);
        clock_.inFixedStep_ = false;
    }
}

void Engine::sendContact(GameObject& target, const Contact& contact) {
    auto comps = target.components_;
    for (auto& c : comps) {
        // Checked anew for each script, as an earlier one may have deactivated the object. Being
        // enabled is not required: a disabled script on an active object still gets its contacts.
        if (!c->isScript() || c->destroyed_ || !c->created_ || !target.activeInHierarchy_) continue;
        static_cast<Script&>(*c).onTriggerContact(contact);
    }
}

void Engine::runFirstFrameSteps() {
    // Scripts made live during these steps start in the same phase.
    while (!startQueue_.empty()) {
        // The batch is moved out first, so scripts queued by a callback go into a fresh queue and
        // the outer loop picks them up.
        auto queue = std::move(startQueue_);
        startQueue_.clear();
        for (auto& weak : queue) {
            auto s = weak.lock();
            if (!s) continue;
            // Cleared before the checks, so a script passed over because it is not live can be
            // queued again later.
            s->queuedForStart_ = false;
            if (s->started_ || !s->live_ || s->destroyed_) continue;
            // Set before the callback, so that queueStart() refuses the script even if its own
            // first frame disables and enables it.
            s->started_ = true;
            s->onFirstFrame();
        }
    }
}

void Engine::flushEndOfFrame() {
    // Destructions first (a destroyed object's steps never run again), then a scene switch.
    while (!destroyQueue_.empty() || !componentRemoveQueue_.empty()) {
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        // If a parent and its child were both queued, destroying the parent has already
        // unregistered the child. The pointer is still good because dying_ holds the tree until
        // releaseDestroyed().
        for (GameObject* o : objects)
            if (o->registered_) destroyNow(*o);
        releaseDestroyed();
        auto comps = std::move(componentRemoveQueue_);
        componentRemoveQueue_.clear();
        for (Component* c : comps) {
            if (c->destroyed_) continue;
            c->runDestroy();
            if (c->isScript()) scheduler_.dropOwner(static_cast<Script&>(*c));
            auto& list = c->object_->components_;
            // Keeps the component alive after its object lets go of it, until compactLists() has
            // taken it out of the engine's lists.
            std::shared_ptr<Component> keep = c->shared_from_this();
            list.erase(std::remove(list.begin(), list.end(), keep), list.end());
            listsDirty_ = true;
            compactLists();
        }
    }
    compactLists();
    if (pendingScene_) {
        std::string name = *pendingScene_;
        // Cleared before the switch, so a scene asked for by a new object's callback is kept and
        // loaded at the end of the next frame.
        pendingScene_.reset();
        switchScene(name);
    }
}

// Drops destroyed components and keeps the order of the rest, on which callback order depends. It
// does nothing unless something was destroyed since the last call.
void Engine::compactLists() {
    if (!listsDirty_) return;
    listsDirty_ = false;
    components_.erase(
        std::remove_if(components_.begin(), components_.end(), [](Component* c) { return c->destroyed_; }),
        components_.end());
    scripts_.erase(std::remove_if(scripts_.begin(), scripts_.end(), [](Script* s) { return s->destroyed_; }),
                   scripts_.end());
}

// --- Diagnostics ------------------------------------------------------------------------

void Engine::warn(std::string text) {
    trace_.write("warn", {{"text", text}});
    if (!settings_.headless) MessageLine::print(stderr, "warn: " + text);
}

void Engine::log(std::string text) {
    trace_.write("log", {{"text", text}});
    if (!settings_.headless) std::fprintf(stdout, "%s\n", text.c_str());
}

void Engine::warnLookup(std::string_view what, std::string_view key) {
    if (what == "type")
        warn("no active " + std::string(key) + " found");
    else if (what == "resource")
        warn("no resource named \"" + std::string(key) + "\"");
    else
        warn("no active object with " + std::string(what) + " \"" + std::string(key) + "\"");
}

// Unlike warn(), prints even in headless runs, and the trace records it as a warning.
void Engine::reportDataError(const std::string& line) {
    MessageLine::print(stderr, line);
    trace_.write("warn", {{"text", line}});
}

} // namespace woolly
