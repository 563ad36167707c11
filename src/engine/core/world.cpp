/*
 * Keeps the scene's objects listed by name, tag, component type and root, and drives them through
 * the frame. Objects enter through adopt, which lists a whole batch before waking any of it. step
 * then fixes the order of the phases, with the systems, sorted by place, called around the script
 * passes. Removal has two stages: destroy queues, and flushDestroyed or an unload runs the last
 * hooks and frees the memory. A removed component leaves a null hole in the lists that passes
 * walk, so a running loop keeps its indexes until flushDestroyed closes the gaps.
 */
#include "engine/core/world.h"

#include "engine/core/log.h"
#include "engine/core/registry.h"

#include <algorithm>
#include <atomic>

namespace engine {

namespace {
// Keeps the order of the rest, which matters for names (find takes the first match), roots and
// systems. A value not in the list is ignored.
template <class V, class T> void eraseValue(V& vec, T* value) {
    auto it = std::find(vec.begin(), vec.end(), value);
    if (it != vec.end()) {
        vec.erase(it);
    }
}

// For lists whose order means nothing: no shifting of the rest.
template <class V, class T> void swapErase(V& vec, T* value) {
    auto it = std::find(vec.begin(), vec.end(), value);
    if (it != vec.end()) {
        *it = vec.back();
        vec.pop_back();
    }
}

// Nothing looks objects up by the default tag; indexing it would only slow removals.
bool indexedTag(const std::string& tag) {
    return tag != "Untagged";
}
} // namespace

World::World() {
    // Counts up from 1 across the process, and atomically, so worlds made on different threads
    // still get different ids.
    static std::atomic<std::uint64_t> made{0};
    id_ = ++made;
}

World::~World() {
    // Everything goes, including objects kept across loads; their hooks still run. Systems may
    // already be gone by now, so they are not told.
    systems_.clear();
    for (auto& o : objects_) {
        // unloadScene passes over persistent roots, so the flag has to go first.
        o->persistent_ = false;
    }
    unloadScene();
}

GameObject& World::createObject(std::string name, Transform* parent) {
    auto object = createDetached(std::move(name));
    GameObject& ref = *object;
    if (parent) {
        // Linked before adoption, so the object is never listed as a root. Its local pose is kept,
        // which places it relative to the parent.
        ref.transform().setParent(parent, false);
    }
    std::vector<std::unique_ptr<GameObject>> one;
    one.push_back(std::move(object));
    adopt(std::move(one));
    return ref;
}

// The object belongs to the caller and is in none of the world's lists; changes to its name, tag,
// parent or components are not tracked until adopt registers it.
std::unique_ptr<GameObject> World::createDetached(std::string name) {
    return std::make_unique<GameObject>(*this, std::move(name));
}

void World::adopt(std::vector<std::unique_ptr<GameObject>> objects) {
    std::vector<GameObject*> added;
    added.reserve(objects.size());
    for (auto& o : objects) {
        // The plain pointer is taken first because registerObject moves the ownership away.
        added.push_back(o.get());
        registerObject(std::move(o));
    }
    // registerObject listed the roots in order; telling the world of each parent again would
    // search the root list once per object.
    for (GameObject* o : added) {
        o->refreshActiveState();
    }
    // A separate loop, so that an awake can already find every object of the batch by name or tag.
    for (GameObject* o : added) {
        if (o->activeInHierarchy()) {
            wake(*o);
        }
    }
}

void World::registerObject(std::unique_ptr<GameObject> object) {
    GameObject& o = *object;
    o.registered_ = true;
    byName_[o.name()].push_back(&o);
    if (indexedTag(o.tag())) {
        byTag_[o.tag()].push_back(&o);
    }
    if (!o.transform().parent()) {
        roots_.push_back(&o);
    }
    for (auto& c : o.components_) {
        addLive(*c);
        // typeid of the dereferenced component gives its actual class, so it is listed under that
        // and not under a base class.
        byType_[typeid(*c)].push_back(c.get());
        pendingStart_.push_back(c->handle());
    }
    o.serial_ = nextSerial_++;
    // Goes up when objects or components come or go and when a tag changes; renames and parent
    // changes leave it alone.
    ++membership_;
    // The size before the push is the slot the object is about to take; destroyNow uses it to find
    // the object without a search.
    o.storageIndex_ = objects_.size();
    objects_.push_back(std::move(object));
}

void World::wake(GameObject& object) {
    // Components added by another's awake are woken by addComponent itself.
    const std::size_t n = object.components_.size();
    // The active state is checked every round, as an awake may hide its own object; the remaining
    // components then stay asleep. Indexing survives a component list that grows meanwhile.
    for (std::size_t i = 0; i < n && object.activeInHierarchy(); ++i) {
        activate(*object.components_[i]);
    }
}

// Brings a component as far as its state allows: awake once in its life, even when it is switched
// off, then onEnable if it is enabled. Calling it again is harmless, as both flags are set before
// their hooks run.
void World::activate(Component& c) {
    // Shown or switched on: a component waiting for its first frame may start now.
    startsWoken_ = true;
    if (c.destroyed() || !c.owner_->activeInHierarchy()) {
        return;
    }
    if (!c.awoken_) {
        c.awoken_ = true;
        guarded([&] { c.awake(); });
    }
    // Checked afresh because awake may have switched the component off or hidden the object;
    // onEnable then waits for a later call.
    if (c.enabled_ && !c.enabledCalled_ && c.owner_->activeInHierarchy()) {
        c.enabledCalled_ = true;
        guarded([&] { c.onEnable(); });
    }
}

// Pairs with activate: onDisable runs once for each onEnable, and not at all for a component that
// never had one.
void World::deactivate(Component& c) {
    if (c.enabledCalled_) {
        c.enabledCalled_ = false;
        guarded([&] { c.onDisable(); });
    }
}

void World::onComponentAdded(Component& c) {
    GameObject& o = *c.owner_;
    // Components of a detached object are listed by registerObject when it is adopted.
    if (!o.registered_) {
        return;
    }
    addLive(c);
    byType_[typeid(c)].push_back(&c);
    ++membership_;
    pendingStart_.push_back(c.handle());
    if (o.activeInHierarchy()) {
        // awake and onEnable run before this returns; start waits for the next runStarts.
        activate(c);
    }
}

void World::onNameChanged(GameObject& o, const std::string& oldName) {
    if (!o.registered_) {
        return;
    }
    // The object already carries its new name, so the old list can only be reached through
    // oldName.
    auto& list = byName_[oldName];
    eraseValue(list, &o);
    if (list.empty()) {
        byName_.erase(oldName);
    }
    // Goes to the end, so find still prefers an active object that had this name earlier.
    byName_[o.name()].push_back(&o);
}

void World::onTagChanged(GameObject& o, const std::string& oldTag) {
    if (!o.registered_) {
        return;
    }
    ++membership_;
    if (indexedTag(oldTag)) {
        eraseValue(byTag_[oldTag], &o);
    }
    if (indexedTag(o.tag())) {
        byTag_[o.tag()].push_back(&o);
    }
}

void World::onParentChanged(GameObject& o) {
    if (!o.registered_) {
        return;
    }
    // Erased first in either case, so a root cannot be listed twice.
    eraseValue(roots_, &o);
    if (!o.transform().parent()) {
        roots_.push_back(&o);
    }
}

// Queues the removal, so the object can still be used until flushDestroyed. A delay counts in
// scaled time: asked for at 10 with a delay of 2 it falls due at 12, and it waits while timeScale
// is 0.
void World::destroy(GameObject& object, float delay) {
    if (delay > 0.0f) {
        delayed_.push_back({time_.time + static_cast<double>(delay), object.handle()});
        return;
    }
    // A second request would only queue the same object twice.
    if (object.pendingDestroy_) {
        return;
    }
    object.pendingDestroy_ = true;
    destroyQueue_.push_back(object.handle());
}

void World::destroy(Component& component) {
    if (component.pendingDestroy_) {
        return;
    }
    component.pendingDestroy_ = true;
    componentDestroyQueue_.push_back(component.handle());
}

void World::dontDestroyOnLoad(GameObject& object) {
    Transform& root = object.transform().root();
    // The flag goes on the root because unloadScene looks at roots only; the whole tree around the
    // object is kept.
    root.gameObject().persistent_ = true;
}

// Returns nullptr, with a log line, when the reference is empty or no ObjectFactory is registered,
// so callers must check the result.
GameObject* World::instantiate(const TemplateRef& tmpl, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
    auto* factory = services_.get<ObjectFactory>();
    if (!tmpl.target) {
        log("Cannot create a copy: no template given");
        return nullptr;
    }
    if (!factory) {
        log("Cannot create a copy of '" + tmpl.target->name + "': no content loader");
        return nullptr;
    }
    return factory->instantiate(*this, *tmpl.target, position, rotation, parent);
}

GameObject* World::instantiate(GameObject& original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
    auto* factory = services_.get<ObjectFactory>();
    if (!factory) {
        log("Cannot copy '" + original.name() + "': no content loader");
        return nullptr;
    }
    return factory->clone(*this, original, position, rotation, parent);
}

// Gives the first active object in the name's list, which is in order of registration or renaming.
GameObject* World::find(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    if (it == byName_.end()) {
        return nullptr;
    }
    for (GameObject* o : it->second) {
        if (o->activeInHierarchy() && !o->destroyed()) {
            return o;
        }
    }
    return nullptr;
}

GameObject* World::findIncludingHidden(std::string_view name) const {
    auto it = byName_.find(std::string(name));
    if (it == byName_.end()) {
        return nullptr;
    }
    for (GameObject* o : it->second) {
        if (!o->destroyed()) {
            return o;
        }
    }
    return nullptr;
}

std::vector<GameObject*> World::findWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(std::string(tag));
    if (it != byTag_.end()) {
        for (GameObject* o : it->second) {
            if (o->activeInHierarchy() && !o->destroyed()) {
                out.push_back(o);
            }
        }
    }
    return out;
}

std::vector<GameObject*> World::findWithTagIncludingHidden(std::string_view tag) const {
    std::vector<GameObject*> out;
    auto it = byTag_.find(std::string(tag));
    if (it != byTag_.end()) {
        for (GameObject* o : it->second) {
            if (!o->destroyed()) {
                out.push_back(o);
            }
        }
    }
    return out;
}

GameObject* World::findGameObjectWithTag(std::string_view tag) const {
    auto it = byTag_.find(std::string(tag));
    if (it != byTag_.end()) {
        for (GameObject* o : it->second) {
            if (o->activeInHierarchy() && !o->destroyed()) {
                return o;
            }
        }
    }
    return nullptr;
}

GameObject* World::findByPath(std::string_view path) const {
    const auto slash = path.find('/');
    const std::string_view first = path.substr(0, slash);
    for (GameObject* r : roots_) {
        if (r->name() == first && !r->destroyed()) {
            if (slash == std::string_view::npos) {
                return r;
            }
            // If this root lacks the rest of the path, the next root of the same name is tried.
            // Hidden objects are found too.
            if (Transform* t = r->transform().find(path.substr(slash + 1))) {
                return &t->gameObject();
            }
        }
    }
    return nullptr;
}

void World::unloadScene() {
    for (System* s : systems_) {
        s->sceneUnloading(*this);
    }
    // Collected first, since hooks run by the removals may change the root list.
    std::vector<GameObject*> doomed;
    for (GameObject* r : roots_) {
        if (!r->destroyed() && !r->persistent_) {
            doomed.push_back(r);
        }
    }
    // Destroyed objects stay in memory, and in the root and name lists (whose lookups skip
    // them), until every one is gone; then each list is swept once.
    const bool outer = !unloading_;
    unloading_ = true;
    for (GameObject* r : doomed) {
        // A nested unload may have taken this one already; the graveyard keeps its memory readable
        // for the check.
        if (!r->destroyed()) {
            destroyNow(*r);
        }
    }
    if (outer) {
        unloading_ = false;
        const auto gone = [](const GameObject* o) { return o->destroyed(); };
        std::erase_if(roots_, gone);
        // unindex noted these names, so only lists that lost an object are swept.
        for (const std::string& name : unloadedNames_) {
            if (auto it = byName_.find(name); it != byName_.end()) {
                std::erase_if(it->second, gone);
                if (it->second.empty()) {
                    byName_.erase(it);
                }
            }
        }
        unloadedNames_.clear();
        if (!unloadedComponents_.empty()) {
            // Before the graveyard goes: no address here can belong to a newer component yet.
            std::replace_if(
                all_.begin(), all_.end(),
                [this](const Component* c) { return unloadedComponents_.count(c) != 0; },
                static_cast<Component*>(nullptr));
            unloadedComponents_.clear();
            holes_ = true;
        }
        graveyard_.clear();
    }
    // Drops timed removals whose object went with the scene; those of kept objects stay due.
    delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                  [](const DelayedDestroy& d) { return !d.object; }),
                   delayed_.end());
}

void World::addLive(Component& c) {
    for (int list = 0; list < 3; ++list) {
        // Bits 0, 1 and 2 select the fixedUpdate, update and lateUpdate lists: a mask of 5 enters
        // lists 0 and 2. The slot is remembered so that dropLive needs no search.
        if (c.hooks_ & (1u << list)) {
            c.liveIndex_[static_cast<std::size_t>(list)] =
                live_[static_cast<std::size_t>(list)].size();
            live_[static_cast<std::size_t>(list)].push_back(&c);
        }
    }
    all_.push_back(&c);
}

template <class F> void World::forEachLive(int list, F&& fn) {
    // Components added during the pass wait for the next frame.
    auto& components = live_[static_cast<std::size_t>(list)];
    const std::size_t n = components.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = components[i];
        // A hole left by a removal is null. The started_ test keeps the per-frame hooks from
        // running before start.
        if (c && c->started_ && c->enabled_ && c->owner_->activeInHierarchy_) {
            guarded([&] { fn(*c); });
        }
    }
}

void World::runStarts() {
    // Nothing new, and nothing activated that could release a waiting component: the waiting list
    // need not be walked.
    if (pendingStart_.empty() && !(startsWoken_ && !waitingStart_.empty())) {
        return;
    }
    // Those waiting came first, so starts keep the order the components were made in.
    std::vector<Handle<Component>> pending;
    if (startsWoken_) {
        // Cleared before any start runs, so an activation made by one is noticed by the next call.
        startsWoken_ = false;
        pending = std::move(waitingStart_);
        waitingStart_.clear();
        pending.insert(pending.end(), pendingStart_.begin(), pendingStart_.end());
        pendingStart_.clear();
    } else {
        // Moved out so that components made by a start collect in the emptied list, for the next
        // call, and not in the one being walked.
        pending = std::move(pendingStart_);
        pendingStart_.clear();
    }
    for (auto& h : pending) {
        Component* c = h.get();
        if (!c || c->started_) {
            continue;
        }
        if (c->awoken_ && c->enabled_ && c->owner_->activeInHierarchy()) {
            c->started_ = true;
            guarded([&] { c->start(); });
        } else {
            waitingStart_.push_back(h); // still hidden or switched off: starts when shown
        }
    }
}

void World::fixedSteps() {
    // With a step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over; the next frame of
    // 0.05 then has 0.06 and runs three.
    fixedAccumulator_ += time_.deltaTime;
    const float fixed = time_.fixedDeltaTime;
    const float frameDelta = time_.deltaTime;
    int steps = 0;
    constexpr int kMaxSteps = 8;
    // The small tolerance keeps rounding from putting off a step that is due. Eight steps of 0.02
    // cover at most 0.16 s of a frame.
    while (fixedAccumulator_ + 1e-7 >= fixed && steps < kMaxSteps) {
        fixedAccumulator_ -= fixed;
        ++steps;
        time_.inFixedStep = true;
        // Hooks read the step's length as deltaTime during the step; the frame's own value is put
        // back after it.
        time_.deltaTime = fixed;
        time_.fixedTime += fixed;
        forEachLive(0, [](Component& c) { c.fixedUpdate(); });
        for (System* s : systems_) {
            s->fixedStep(*this, fixed);
        }
        time_.inFixedStep = false;
        time_.deltaTime = frameDelta;
    }
    if (steps == kMaxSteps) {
        fixedAccumulator_ = 0.0; // too far behind: drop the backlog rather than spiral
    }
}

bool World::step(float frameSeconds) {
    if (frameSeconds < 0.0f) {
        // A negative frame time would run the clocks backwards.
        frameSeconds = 0.0f;
    }
    // 1. input
    for (System* s : systems_) {
        if (!s->gatherInput(*this, frameSeconds)) {
            // Leaves before the clock moves, so the abandoned frame is not counted.
            return false;
        }
    }
    // 2. controls
    for (System* s : systems_) {
        s->updateControls(*this, frameSeconds);
    }
    // 3. clock
    time_.unscaledDeltaTime = frameSeconds;
    time_.unscaledTime += frameSeconds;
    // A frame of 0.5 s at timeScale 0.5 is cut to 0.333 and scaled to about 0.167, while the
    // unscaled clock takes the full 0.5.
    time_.deltaTime = std::min(frameSeconds, time_.maximumDeltaTime) * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;
    scheduler_.setClock(time_.time, time_.frameCount);

    // 4. start
    runStarts();
    // 5. physics
    fixedSteps();
    // Again after physics, so that components made during the fixed steps start before this
    // frame's update.
    runStarts();
    // 6. scripts
    forEachLive(1, [](Component& c) { c.update(); });
    // 7. sequences
    scheduler_.resumeDue(time_.time, time_.frameCount);
    // 8. after
    for (System* s : systems_) {
        s->afterUpdate(*this, time_.deltaTime);
    }
    // 9. late
    forEachLive(2, [](Component& c) { c.lateUpdate(); });
    // 10. late systems
    for (System* s : systems_) {
        s->lateFrame(*this, time_.deltaTime);
    }
    // 11. removals
    for (auto it = delayed_.begin(); it != delayed_.end();) {
        // Due objects are only queued here; the flush below removes them with the rest, after the
        // last script pass and before drawing.
        if (it->due <= time_.time + 1e-6) {
            if (GameObject* o = it->object.get()) {
                destroy(*o);
            }
            it = delayed_.erase(it);
        } else {
            ++it;
        }
    }
    flushDestroyed();
    // 12. end
    auto work = std::move(endOfFrame_);
    endOfFrame_.clear();
    for (auto& fn : work) {
        fn();
    }
    // 13. end systems
    for (System* s : systems_) {
        s->endFrame(*this);
    }
    // 14. draw
    for (System* s : systems_) {
        s->drawFrame(*this);
    }
    return true;
}

void World::drawGui() {
    for (std::size_t i = 0, n = all_.size(); i < n; ++i) {
        Component* c = all_[i];
        // Asks for awoken_ where the per-frame passes ask for started_, so onGui can run before
        // start.
        if (c && c->awoken_ && c->enabled_ && c->owner_->activeInHierarchy_) {
            guarded([&] { c->onGui(); });
        }
    }
}

void World::deliverTrigger(GameObject& object, Collider& other, bool enter) {
    if (!object.activeInHierarchy() || object.destroyed()) {
        return;
    }
    // The count is fixed first: components added by a handler do not get this event. A component's
    // enabled_ is not looked at, so switched-off ones are told too.
    const std::size_t n = object.components_.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component& c = *object.components_[i];
        if (c.destroyed()) {
            continue;
        }
        guarded([&] {
            if (enter) {
                c.onTriggerEnter(other);
            } else {
                c.onTriggerExit(other);
            }
        });
        // A handler that hides the object ends the delivery for its remaining components.
        if (!object.activeInHierarchy()) {
            break;
        }
    }
}

void World::addSystem(System* system) {
    if (std::find(systems_.begin(), systems_.end(), system) != systems_.end()) {
        return;
    }
    const auto after =
        std::upper_bound(systems_.begin(), systems_.end(), system,
                         [](const System* a, const System* b) { return a->place() < b->place(); });
    systems_.insert(after, system);
}

void World::removeSystem(System* system) {
    eraseValue(systems_, system);
}

void World::flushDestroyed() {
    // Hooks run by a removal may remove more; keep going until nothing is queued.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty()) {
        auto comps = std::move(componentDestroyQueue_);
        componentDestroyQueue_.clear();
        for (auto& h : comps) {
            // Queued by handle, because an earlier removal may have taken this one along with its
            // object.
            if (Component* c = h.get()) {
                destroyComponentNow(*c);
            }
        }
        auto objs = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& h : objs) {
            if (GameObject* o = h.get()) {
                destroyNow(*o);
            }
        }
    }
    if (holes_) {
        for (std::size_t list = 0; list < live_.size(); ++list) {
            auto& components = live_[list];
            components.erase(std::remove(components.begin(), components.end(), nullptr),
                             components.end());
            for (std::size_t i = 0; i < components.size(); ++i) {
                // Closing the gaps moves components to new slots, and dropLive relies on the
                // stored slot being right.
                components[i]->liveIndex_[list] = i;
            }
        }
        all_.erase(std::remove(all_.begin(), all_.end(), nullptr), all_.end());
        holes_ = false;
    }
}

void World::destroyComponentNow(Component& c) {
    deactivate(c);
    // A component that never woke gets no onDestroy.
    if (c.awoken_) {
        guarded([&] { c.onDestroy(); });
    }
    c.stopAllCoroutines();
    // From here handles to the component count as dead, before its memory goes.
    c.token_->alive = false;
    swapErase(byType_[typeid(c)], &c);
    ++membership_;
    dropLive(c);
    auto& comps = c.owner_->components_;
    auto owned = std::find_if(comps.begin(), comps.end(), [&](auto& p) { return p.get() == &c; });
    if (owned != comps.end()) {
        // Frees the component, so it comes last; the type lookup above still needs it alive.
        comps.erase(owned);
    }
}

void World::destroyNow(GameObject& object) {
    // Children first, so a parent's onDestroy still finds itself whole but its children gone.
    std::vector<Transform*> children = object.transform().children();
    for (Transform* child : children) {
        destroyNow(child->gameObject());
    }
    // Every component is switched off before the first onDestroy runs.
    for (auto& c : object.components_) {
        deactivate(*c);
    }
    for (auto& c : object.components_) {
        if (c->awoken_) {
            guarded([&] { c->onDestroy(); });
        }
        c->stopAllCoroutines();
        c->token_->alive = false;
    }
    object.token_->alive = false;
    ++removals_;
    // Must come before the detaching: without its parent, a child would be taken for a root and
    // searched for in that list.
    unindex(object);
    object.transform().detachFromParent();
    const std::size_t index = object.storageIndex_;
    if (index < objects_.size() && objects_[index].get() == &object) {
        std::unique_ptr<GameObject> doomed = std::move(objects_[index]);
        if (index + 1 != objects_.size()) {
            // The last object fills the gap: removing slot 1 of five moves the one from slot 4
            // there and renumbers it.
            objects_[index] = std::move(objects_.back());
            objects_[index]->storageIndex_ = index;
        }
        objects_.pop_back();
        if (unloading_) {
            // Kept until the unload ends, since the root and name lists still point to it;
            // otherwise it is freed when this block ends.
            graveyard_.push_back(std::move(doomed));
        }
    }
}

void World::dropLive(Component& c, bool fromAll) {
    for (std::size_t list = 0; list < live_.size(); ++list) {
        const std::size_t i = c.liveIndex_[list];
        // The slot is checked because a component that is not in this list may hold an index that
        // belongs to another.
        if (i < live_[list].size() && live_[list][i] == &c) {
            live_[list][i] = nullptr;
        }
    }
    // onGui is rare next to the per-frame hooks; its list is swept without an index.
    if (fromAll) {
        std::replace(all_.begin(), all_.end(), &c, static_cast<Component*>(nullptr));
    }
    holes_ = true;
}

void World::unindex(GameObject& o) {
    ++membership_;
    if (unloading_) {
        // Swept once the scene is gone: erasing one by one would shift the lists every time.
        unloadedNames_.insert(o.name());
    } else {
        auto& names = byName_[o.name()];
        eraseValue(names, &o);
        if (names.empty()) {
            byName_.erase(o.name());
        }
    }
    if (indexedTag(o.tag())) {
        // Tag lists are updated at once even during an unload, unlike the name and root lists.
        eraseValue(byTag_[o.tag()], &o);
    }
    // Only objects without a parent are listed as roots.
    if (!o.transform().parent() && !unloading_) {
        eraseValue(roots_, &o);
    }
    for (auto& c : o.components_) {
        swapErase(byType_[typeid(*c)], c.get());
        if (unloading_) {
            // The whole scene goes: one sweep of the component list when it is gone, not a
            // search of it for each.
            unloadedComponents_.insert(c.get());
            dropLive(*c, false);
        } else {
            dropLive(*c);
        }
    }
}

} // namespace engine
