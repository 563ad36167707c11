#pragma once

#include "engine/core/coroutine.h"
#include "engine/core/errors.h"
#include "engine/core/layer_names.h"
#include "engine/core/log.h"
#include "engine/core/math.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/services.h"
#include "engine/core/system.h"
#include "engine/core/template_ref.h"
#include "engine/core/time.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

// Builds objects from templates and from the descriptions scene objects were loaded from; the
// content module provides it.
class ObjectFactory {
public:
    virtual ~ObjectFactory() = default;
    virtual GameObject* instantiate(World& world, const Template& tmpl, const Vec3& position,
                                    const Quat& rotation, Transform* parent) = 0;
    virtual GameObject* clone(World& world, GameObject& original, const Vec3& position,
                              const Quat& rotation, Transform* parent) = 0;
};

// Every scene object that exists, the clock, and the frame. step() is the one frame of every
// run (the executable, the autoplay, replays, tests), in this order of phases; within a phase,
// systems act in the order of their SystemPlace, whenever they were added:
//  1. input      gatherInput: InputFrame begins the frame's input (or, for tests that write
//                input between frames, at 13), then the runtime's window events and the feed
//                of the autoplay or a replay. A closed window ends the frame here.
//  2. controls   updateControls: VirtualControls (pointers onto on-screen sticks and buttons,
//                their notifications), then TouchGestures (gameplay touches)
//  3. clock      game time advances by the scaled frame time (capped at maximumDeltaTime)
//  4. start      start() of components that have not had their first frame yet
//  5. physics    per fixed step due: fixedUpdate() of all, then fixedStep: PhysicsSystem (the
//                Bullet step, trigger enter/exit delivery); then start() of objects made there
//  6. scripts    update() of all
//  7. sequences  timed sequences whose wait is over, in the order they became due
//  8. after      afterUpdate: PhysicsSystem (interpolated bodies onto transforms),
//                NavigationSystem (agents), AnimationSystem (animators, clip players),
//                UiSystem (pointer presses, clicks), SceneManager (a step of a requested load)
//  9. late       lateUpdate() of all (the follow camera)
// 10. late sys   lateFrame: AudioSystem (listener, sources), RenderSystem (what is drawn)
// 11. removals   delayed removals that are due, then every removal of the frame
// 12. end        work asked for with atEndOfFrame (scene loads)
// 13. end sys    endFrame: InputFrame (between-frames input), UiSystem (the frame's layout
//                dropped), SettingsCommitSystem
// 14. draw       drawFrame: the runtime's window (debug lines, onGui() of all, render, present)
// Scene changes reach systems in the same order: sceneUnloading (PhysicsSystem, NavigationSystem,
// UiSystem), sceneLoaded (PhysicsSystem, NavigationSystem, VirtualControls, AutoplayRun). Once
// step() is done the executable records the frame (SessionRecorder) and the autoplay judges it
// (AutoplayRun::afterFrame).
class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Objects -----------------------------------------------------------------------------
    GameObject& createObject(std::string name, Transform* parent = nullptr);
    // An object not yet in the world, for loaders that build a whole tree before adding it.
    std::unique_ptr<GameObject> createDetached(std::string name);
    // Adds detached objects (parents before children) and wakes them up in that order.
    void adopt(std::vector<std::unique_ptr<GameObject>> objects);

    // Removal takes effect at the end of the frame, or `delay` scaled seconds later.
    void destroy(GameObject& object, float delay = 0.0f);
    void destroy(Component& component);
    void dontDestroyOnLoad(GameObject& object);

    // A copy of a template, named template name + "(Clone)", or nullptr when the factory is
    // missing or the template is empty (logged).
    GameObject* instantiate(const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);
    GameObject* instantiate(GameObject& original, const Vec3& position, const Quat& rotation,
                            Transform* parent = nullptr);

    // Shown objects by exact name (the first made), or nullptr.
    GameObject* find(std::string_view name) const;
    // Also hidden ones.
    GameObject* findIncludingHidden(std::string_view name) const;
    // Shown objects with the tag, in creation order.
    std::vector<GameObject*> findWithTag(std::string_view tag) const;
    // Also hidden ones, in the order they took the tag.
    std::vector<GameObject*> findWithTagIncludingHidden(std::string_view tag) const;
    GameObject* findGameObjectWithTag(std::string_view tag) const;
    template <class T> T* findObjectOfType(bool includeHidden = false) const;
    template <class T> std::vector<T*> findObjectsOfType(bool includeHidden = false) const;
    std::size_t objectCount() const { return objects_.size(); }
    // Objects removed so far: pointers to objects kept since this last changed are still good.
    std::uint64_t removals() const { return removals_; }
    // Goes up whenever objects join or leave, change tag, or gain or lose components: lists made
    // from the indexes (by tag, by type) stay good while it stays the same.
    std::uint64_t membership() const { return membership_; }
    // Different for every world the process makes: caches kept per world tell them apart.
    std::uint64_t id() const { return id_; }
    const std::vector<GameObject*>& roots() const { return roots_; }
    // Object by path of names from a root ("canvas/panel"), shown or not.
    GameObject* findByPath(std::string_view path) const;

    // Removes every object not kept alive across loads, at once (the scene manager's job).
    void unloadScene();

    // Frame -------------------------------------------------------------------------------
    // One frame (see above); false when a system stopped it in the input phase.
    bool step(float frameSeconds);
    // Calls onGui() of every shown, enabled component (the UI pass).
    void drawGui();
    // Delivers a trigger contact to every component of a shown object.
    void deliverTrigger(GameObject& object, Collider& other, bool enter);

    const Time& time() const { return time_; }
    Time& time() { return time_; }
    void setTimeScale(float scale) { time_.timeScale = scale < 0.0f ? 0.0f : scale; }
    Random& random() { return random_; }
    Services& services() { return services_; }
    const Services& services() const { return services_; }
    CoroutineScheduler& scheduler() { return scheduler_; }
    // The layer names of the scene loaded last (or being staged).
    LayerNames& layers() { return layers_; }
    const LayerNames& layers() const { return layers_; }

    // Systems are kept in the order of their places; equal places in the order added.
    void addSystem(System* system);
    void removeSystem(System* system);
    const std::vector<System*>& systems() const { return systems_; }

    // Asks for `fn` to run at the end of this frame, after removals (scene loads use it).
    void atEndOfFrame(std::function<void()> fn) { endOfFrame_.push_back(std::move(fn)); }

    // Runs a callback, turning a missing reference into its log line.
    template <class F> void guarded(F&& fn);

    // Internal bookkeeping used by GameObject and Component.
    void onComponentAdded(Component& c);
    void onNameChanged(GameObject& o, const std::string& oldName);
    void onTagChanged(GameObject& o, const std::string& oldTag);
    void activate(Component& c);
    void deactivate(Component& c);
    void onParentChanged(GameObject& o);

private:
    void registerObject(std::unique_ptr<GameObject> object);
    void wake(GameObject& object);
    void runStarts();
    void fixedSteps();
    void flushDestroyed();
    void destroyNow(GameObject& object);
    void destroyComponentNow(Component& c);
    void unindex(GameObject& o);
    void dropLive(Component& c, bool fromAll = true);
    template <class F> void forEachLive(int list, F&& fn);
    void addLive(Component& c);

    Time time_;
    double fixedAccumulator_ = 0.0;
    Random random_;
    Services services_;
    LayerNames layers_;
    CoroutineScheduler scheduler_;
    std::vector<System*> systems_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<GameObject*> roots_;
    // While unloadScene runs: destroyed objects, and the names whose lists still hold them.
    bool unloading_ = false;
    std::vector<std::unique_ptr<GameObject>> graveyard_;
    std::unordered_set<std::string> unloadedNames_;
    // Components of a scene being unloaded, swept from all_ at once when it is gone.
    std::unordered_set<const Component*> unloadedComponents_;
    // Per hook (fixedUpdate, update, lateUpdate): the components that have it, in creation order;
    // holes (nullptr) are closed at the end of the frame.
    std::array<std::vector<Component*>, 3> live_;
    std::vector<Component*> all_; // every component, for onGui
    std::vector<Handle<Component>> pendingStart_;
    // Not started because hidden or switched off, looked at again only once something is
    // shown or switched on (startsWoken_).
    std::vector<Handle<Component>> waitingStart_;
    bool startsWoken_ = false;
    std::vector<Handle<GameObject>> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    struct DelayedDestroy {
        double due;
        Handle<GameObject> object;
    };
    std::vector<DelayedDestroy> delayed_;
    std::vector<std::function<void()>> endOfFrame_;
    bool holes_ = false;
    std::uint64_t removals_ = 0;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t membership_ = 0;
    std::uint64_t id_ = 0;

    std::unordered_map<std::string, std::vector<GameObject*>> byName_;
    std::unordered_map<std::string, std::vector<GameObject*>> byTag_;
    std::unordered_map<std::type_index, std::vector<Component*>> byType_;
};

template <class F> void World::guarded(F&& fn) {
    try {
        fn();
    } catch (const MissingReference& missing) {
        log(missing.what());
    }
}

template <class T> T* World::findObjectOfType(bool includeHidden) const {
    auto it = byType_.find(typeid(T));
    if (it == byType_.end()) {
        return nullptr;
    }
    for (Component* c : it->second) {
        if (includeHidden || (c->enabled() && c->gameObject().activeInHierarchy())) {
            return static_cast<T*>(c);
        }
    }
    return nullptr;
}

template <class T> std::vector<T*> World::findObjectsOfType(bool includeHidden) const {
    std::vector<T*> out;
    auto it = byType_.find(typeid(T));
    if (it != byType_.end()) {
        for (Component* c : it->second) {
            if (includeHidden || (c->enabled() && c->gameObject().activeInHierarchy())) {
                out.push_back(static_cast<T*>(c));
            }
        }
    }
    return out;
}

} // namespace engine
