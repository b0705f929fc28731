#include "platform/core/world.h"

#include <algorithm>
#include <atomic>

#include "platform/adsdk/ad_sdk.h"
#include "platform/adsdk/local_ad_provider.h"
#include "platform/anim/animation.h"
#include "platform/app/app.h"
#include "platform/audio/audio.h"
#include "platform/core/hook_caller.h"
#include "platform/input/input.h"
#include "platform/physics/physics_world.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/graphics.h"
#include "platform/ui/ui_system.h"

namespace tl {

// A scene being built in the background: its steps and how far they got. Its objects are
// stagedRoots_ and stagedKeptRoots_; what its steps set in the services (lighting, gravity, the
// UI selection) the services keep aside until the switch.
struct World::StagedBuild {
    std::shared_ptr<SceneLoad> load;
    SceneSteps steps;
    std::size_t next = 0;           // the step to run next
    bool ready = false;             // every step has run: the switch is due
    bool discardAfterStep = false;  // the running step asked for another load
    std::string discardReason;
};

namespace {
World* g_current = nullptr;
std::atomic<std::uint32_t> g_nextSerial{1};

// Lists of objects for destroyNow, kept between calls so that destroying allocates nothing once
// warm. Scratch only: nothing in them outlives a call.
std::vector<std::vector<Object*>>& spareObjectLists() {
    thread_local std::vector<std::vector<Object*>> lists;
    return lists;
}
}  // namespace

const HandleTable* currentHandleTable() {
    return g_current ? &g_current->handles() : nullptr;
}

World& World::current() {
    if (!g_current) {
        // Game code only runs inside a World; reaching this is a programming error.
        std::fprintf(stderr, "[exception] No World exists\n");
        std::abort();
    }
    return *g_current;
}

World* World::currentOrNull() {
    return g_current;
}

World::World(WorldOptions options)
    : options_(std::move(options)),
      serial_(g_nextSerial++),
      previous_(g_current),
      handles_(serial_),
      scheduler_(clock_) {
    g_current = this;
    setCurrentLog(&log_);
    // Room for the destructions of a busy frame, so that they allocate nothing.
    for (std::vector<Handle>* list : {&pendingDestroyObjects_, &pendingDestroyComponents_,
                                      &destroyingObjects_, &destroyingComponents_})
        list->reserve(kDestroyRoom);
    delayedDestroys_.reserve(kDestroyRoom);
    graveyard_.reserve(kDestroyRoom);
    componentGraveyard_.reserve(kDestroyRoom);
    log_.setVerbose(options_.verbose);
    log_.setEcho(options_.logEcho);
    random_.setSeed(options_.seed);

    prefs_ = std::make_unique<PrefsStore>();
    if (!options_.prefsPath.empty()) prefs_->open(options_.prefsPath);
    app_ = std::make_unique<App>(*this);
    input_ = std::make_unique<Input>(*this);
    graphics_ = std::make_unique<Graphics>(*this, options_.screenWidth, options_.screenHeight);
    physics_ = std::make_unique<PhysicsWorld>(*this);
    animation_ = std::make_unique<Animation>(*this);
    ui_ = std::make_unique<UiSystem>(*this);
    audio_ = std::make_unique<Audio>(*this);
    ads_ = std::make_unique<LocalAdProvider>(*this);

    summary_.addField("scene", [this] { return SummaryValue(activeScene_); });
    summary_.addField("frames", [this] { return SummaryValue(std::int64_t(clock_.frameCount())); });
    summary_.addField("game_seconds", [this] { return SummaryValue(clock_.gameTime()); });
    summary_.addField("real_seconds", [this] { return SummaryValue(clock_.realTime()); });
    // Where the preferences go: "file", "read-only" (loaded, changes kept for the run) or
    // "memory"; and how many changes wait for a busy file.
    summary_.addField("prefs", [this] {
        return SummaryValue(std::string(prefs_->isOnDisk()     ? "file"
                                        : prefs_->isReadOnly() ? "read-only"
                                                               : "memory"));
    });
    summary_.addField("prefs_queued",
                      [this] { return SummaryValue(std::int64_t(prefs_->queuedWrites())); });
}

World::~World() {
    tearingDown_ = true;
    // Objects go first, with their hooks, while every service they may touch still exists.
    // A background build's go without hooks, as none ever ran for them.
    discardStaged("the World is going");
    nextStaged_.reset();
    for (auto* list :
         {&stagedRoots_, &stagedKeptRoots_, &sceneRoots_, &persistentRoots_, &templateRoots_}) {
        while (!list->empty()) destroyNow(*list->back());
    }
    graveyard_.clear();
    componentGraveyard_.clear();
    if (prefs_) prefs_->save();
    ads_.reset();
    audio_.reset();
    ui_.reset();
    animation_.reset();
    physics_.reset();
    graphics_.reset();
    input_.reset();
    app_.reset();
    prefs_.reset();
    classStates_.clear();
    g_current = previous_;
    setCurrentLog(previous_ ? &previous_->log() : nullptr);
}

void World::setAds(std::unique_ptr<AdSdk> ads) {
    if (ads) ads_ = std::move(ads);
}

// ---------------------------------------------------------------- objects

std::unique_ptr<Object> World::newObject(const std::string& name) {
    std::unique_ptr<Object> o(new Object(*this, name));
    o->staged_ = stepping_;  // made by a background step: part of the scene it builds
    ++objectsMade_;
    ++liveObjects_;
    o->handle_ = handles_.allocate(o.get());
    keepRoomForMoves();
    return o;
}

// An object is reported at most once between two takes, so lists with room for every live
// object do not grow in the frame that moves them all (an origin shift, a turn): they grow
// here, in the frame that makes objects, and seldom, as they double.
void World::keepRoomForMoves() {
    for (std::size_t k = 0; k < kMoveWatchKinds; ++k) {
        for (std::vector<Handle>* list : {&movedObjects_[k], &takenMoves_[k]}) {
            if (list->capacity() < liveObjects_) list->reserve(2 * liveObjects_);
        }
    }
}

Object& World::create(const std::string& name, Object* parent) {
    auto o = newObject(name);
    Object& ref = *o;
    attachUnder(std::move(o), parent, Residence::Scene);
    propagateActive(ref);
    return ref;
}

Object& World::makeTemplate(const std::string& name, const std::function<void(Object&)>& build) {
    if (Object* existing = findTemplate(name)) return *existing;
    auto o = newObject(name);
    Object& ref = *o;
    attachUnder(std::move(o), nullptr, Residence::Template);
    ++building_;
    build(ref);
    --building_;
    return ref;
}

Object* World::findTemplate(const std::string& name) const {
    for (const auto& t : templateRoots_)
        if (t->name() == name && !t->destroying_) return t.get();
    return nullptr;
}

void World::setStaged(Object& object, bool staged) {
    if (object.staged_ == staged) return;
    object.staged_ = staged;
    for (auto& ch : object.children_) setStaged(*ch, staged);
}

void World::attachUnder(std::unique_ptr<Object> object, Object* parent, Residence topLevel) {
    if (parent) {
        // An object belongs where its parent does: the running scene or a staged one.
        setStaged(*object, parent->staged_);
        object->parent_ = parent;
        if (!object->destroying_) object->shareWatchersWithParent(1);
        parent->children_.push_back(std::move(object));
        return;
    }
    object->parent_ = nullptr;
    object->topResidence_ = topLevel;
    switch (topLevel) {
        case Residence::Scene:
            (object->staged_ ? stagedRoots_ : sceneRoots_).push_back(std::move(object));
            break;
        case Residence::Persistent:
            (object->staged_ ? stagedKeptRoots_ : persistentRoots_).push_back(std::move(object));
            break;
        case Residence::Template:
            setStaged(*object, false);  // templates live for the whole World
            templateRoots_.push_back(std::move(object));
            break;
    }
}

std::vector<std::unique_ptr<Object>>& World::ownerList(Object& object) {
    if (object.parent_) return object.parent_->children_;
    switch (object.topResidence_) {
        case Residence::Persistent:
            return object.staged_ ? stagedKeptRoots_ : persistentRoots_;
        case Residence::Template:
            return templateRoots_;
        case Residence::Scene:
            break;
    }
    return object.staged_ ? stagedRoots_ : sceneRoots_;
}

std::unique_ptr<Object> World::detach(Object& object) {
    auto& list = ownerList(object);
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &object) {
            std::unique_ptr<Object> out = std::move(*it);
            list.erase(it);
            if (!object.destroying_) object.shareWatchersWithParent(-1);
            return out;
        }
    }
    return nullptr;
}

void World::registerComponent(Object& owner, std::unique_ptr<Component> c) {
    c->object_ = &owner;
    if (c->handle_.empty()) c->handle_ = handles_.allocate(c.get());
    Component& ref = *c;
    owner.components_.push_back(std::move(c));
    if (building_ == 0 && owner.activeInHierarchy_) activateComponent(ref);
}

Object& World::spawn(const Object& source, Object* parent) {
    return spawnCopy(source, nullptr, nullptr, parent);
}

Object& World::spawn(const Object& source, const Vec3& position, const Quat& rotation,
                     Object* parent) {
    return spawnCopy(source, &position, &rotation, parent);
}

Object& World::spawnCopy(const Object& source, const Vec3* position, const Quat* rotation,
                         Object* parent) {
    // Pass 1: the object tree, and handles for every component of the copy.
    HandleRemap remap;
    struct Pair {
        const Object* from;
        Object* to;
    };
    std::vector<Pair> pairs;
    std::vector<std::pair<const Component*, Handle>> componentHandles;
    std::function<std::unique_ptr<Object>(const Object&)> copyTree =
        [&](const Object& from) -> std::unique_ptr<Object> {
        auto to = newObject(from.name_);
        to->tag_ = from.tag_;
        indexTag(*to);
        to->layer_ = from.layer_;
        to->activeSelf_ = from.activeSelf_;
        to->localPosition_ = from.localPosition_;
        to->localRotation_ = from.localRotation_;
        to->localScale_ = from.localScale_;
        remap.add(from.handle_, to->handle_);
        pairs.push_back({&from, to.get()});
        for (const auto& c : from.components_) {
            if (c->destroyed_) continue;
            Handle h = handles_.allocate(nullptr);
            remap.add(c->handle_, h);
            componentHandles.emplace_back(c.get(), h);
        }
        for (const auto& ch : from.children_) {
            if (ch->destroying_) continue;
            auto copy = copyTree(*ch);
            copy->parent_ = to.get();
            to->children_.push_back(std::move(copy));
        }
        return to;
    };
    std::unique_ptr<Object> root = copyTree(source);
    root->name_ = source.name_ + "(Clone)";

    // Pass 2: components, copied with every reference into the source pointing into the copy.
    ++building_;
    {
        HandleRemap::Scope scope(&remap);
        std::size_t next = 0;
        for (const Pair& p : pairs) {
            for (const auto& c : p.from->components_) {
                if (c->destroyed_) continue;
                std::unique_ptr<Component> copy = c->clone();
                copy->handle_ = componentHandles[next++].second;
                handles_.set(copy->handle_, copy.get());
                registerComponent(*p.to, std::move(copy));
            }
        }
    }
    --building_;

    Object& ref = *root;
    attachUnder(std::move(root), parent, Residence::Scene);
    // A given placement is in world space; without one the copy keeps the source's local one.
    if (position && rotation) ref.setPositionAndRotation(*position, *rotation);
    // Inactive copies get their creation hooks when they are first activated.
    propagateActive(ref);
    return ref;
}

void World::keepAcrossLoads(Object& object) {
    Object& top = object.root();
    if (top.topResidence_ != Residence::Scene) return;
    auto owned = detach(top);
    if (!owned) return;
    attachUnder(std::move(owned), nullptr, Residence::Persistent);
}

void World::collect(Object& root, std::vector<Object*>& out) const {
    out.push_back(&root);
    for (const auto& ch : root.children_) collect(*ch, out);
}

bool World::walkTree(Object& o, bool activeOnly, const std::function<bool(Object&)>& visit) const {
    if (o.destroying_ || (activeOnly && !o.activeInHierarchy_)) return false;
    if (visit(o)) return true;
    for (const auto& ch : o.children_)
        if (walkTree(*ch, activeOnly, visit)) return true;
    return false;
}

void World::walk(bool activeOnly, const std::function<bool(Object&)>& visit) const {
    for (const auto* list : visibleRoots())
        for (const auto& root : *list)
            if (walkTree(*root, activeOnly, visit)) return;
}

void World::indexTag(Object& object) {
    if (object.tag_ == "Untagged") return;
    auto& list = tagIndex_[object.tag_];
    object.tagSlot_ = list.size();
    list.push_back(&object);
}

void World::unindexTag(Object& object) {
    if (object.tagSlot_ == SIZE_MAX) return;
    auto it = tagIndex_.find(object.tag_);
    if (it != tagIndex_.end()) {
        auto& list = it->second;
        const std::size_t slot = object.tagSlot_;
        if (slot < list.size() && list[slot] == &object) {
            list[slot] = list.back();
            list[slot]->tagSlot_ = slot;
            list.pop_back();
        }
    }
    object.tagSlot_ = SIZE_MAX;
}

bool World::visible(const Object& o) const {
    if (!o.activeInHierarchy() || o.destroying() || o.isTemplate()) return false;
    // A background step sees its own objects and those kept across loads; the running scene
    // never sees a staged one.
    if (stepping_) return o.staged_ || o.residence() == Residence::Persistent;
    return !o.staged_;
}

Object* World::findWithTag(const std::string& tag) const {
    auto it = tagIndex_.find(tag);
    if (it == tagIndex_.end()) return nullptr;
    for (Object* o : it->second)
        if (visible(*o)) return o;
    return nullptr;
}

std::vector<Object*> World::findAllWithTag(const std::string& tag) const {
    std::vector<Object*> out;
    findAllWithTag(tag, out);
    return out;
}

void World::findAllWithTag(const std::string& tag, std::vector<Object*>& out) const {
    out.clear();
    auto it = tagIndex_.find(tag);
    if (it == tagIndex_.end()) return;
    for (Object* o : it->second)
        if (visible(*o)) out.push_back(o);
}

void World::runGuiHooks(Gui& gui) {
    std::vector<Component*>& list = hookLists_[std::size_t(Hook::Gui)];
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->enableCalled_ || !c->object_->activeInHierarchy_) continue;
        c->onGui(gui);
        dropIfMissing(Hook::Gui, i);
    }
}

const std::vector<Handle>& World::takeMovedObjects(MoveWatch who) {
    const std::size_t k = std::size_t(who);
    std::vector<Handle>& taken = takenMoves_[k];
    taken.clear();
    std::swap(taken, movedObjects_[k]);
    for (const Handle& h : taken)
        if (auto* o = static_cast<Object*>(handles_.resolve(h))) o->watchers_[k].reported = false;
    return taken;
}

std::size_t World::hookListSize(Hook hook) const {
    const std::vector<Component*>& list = hookLists_[std::size_t(hook)];
    return std::size_t(std::count_if(list.begin(), list.end(), [](Component* c) { return c; }));
}

namespace {
constexpr std::uint8_t kMissingBit[3] = {1, 2, 4};  // Component::kNo...Hook, by Hook
}

void World::joinHookLists(Component& c) {
    static_assert(Component::kNoFrameHook == 1 && Component::kNoPhysicsStepHook == 2 &&
                  Component::kNoGuiHook == 4);
    const auto known = missingHooksOf_.find(std::type_index(typeid(c)));
    const std::uint8_t missing = known == missingHooksOf_.end() ? 0 : known->second;
    for (std::size_t k = 0; k < hookLists_.size(); ++k) {
        if (missing & kMissingBit[k]) continue;
        c.hookIndex_[k] = hookLists_[k].size();
        hookLists_[k].push_back(&c);
    }
}

void World::dropIfMissing(Hook hook, std::size_t index) {
    const auto k = std::size_t(hook);
    Component* c = hookLists_[k][index];
    if (!c || !(c->missingHooks_ & kMissingBit[k])) return;
    hookLists_[k][index] = nullptr;
    ++hookHoles_[k];
    c->hookIndex_[k] = SIZE_MAX;
    missingHooksOf_[std::type_index(typeid(*c))] |= kMissingBit[k];
}

Object* World::findByName(const std::string& name) const {
    Object* found = nullptr;
    auto visit = [&](Object& o) {
        if (o.name() != name) return false;
        found = &o;
        return true;
    };
    walk(true, visit);
    return found;
}

Object* World::findByNameIncludingInactive(const std::string& name) const {
    Object* found = nullptr;
    auto visit = [&](Object& o) {
        if (o.name() != name) return false;
        found = &o;
        return true;
    };
    walk(false, visit);
    return found;
}

std::vector<Object*> World::sceneRoots() const {
    std::vector<Object*> out;
    for (const auto& r : *visibleRoots()[0])
        if (!r->destroying_) out.push_back(r.get());
    return out;
}

std::vector<Object*> World::persistentRoots() const {
    std::vector<Object*> out;
    for (const auto* list : {visibleRoots()[1], visibleRoots()[2]})
        for (const auto& r : *list)
            if (!r->destroying_) out.push_back(r.get());
    return out;
}

std::size_t World::objectCount() const {
    std::size_t n = 0;
    walk(false, [&](Object&) {
        ++n;
        return false;
    });
    return n;
}

// ---------------------------------------------------------------- activation

void World::propagateActive(Object& object) {
    // First the flags of the whole subtree, then the hooks, so hooks see a settled hierarchy.
    std::vector<Handle> changed = std::move(activationScratch_);
    changed.clear();
    settleActive(object, changed);
    if (building_ == 0) runActivationHooks(changed);
    changed.clear();
    activationScratch_ = std::move(changed);
}

void World::settleActive(Object& o, std::vector<Handle>& changed) {
    const bool parentActive =
        o.parent_ ? o.parent_->activeInHierarchy_ : o.topResidence_ != Residence::Template;
    const bool now = o.activeSelf_ && parentActive && !o.destroying_;
    if (now == o.activeInHierarchy_) return;
    o.activeInHierarchy_ = now;
    o.markTransformDirty();
    changed.push_back(o.handle_);
    for (auto& ch : o.children_) settleActive(*ch, changed);
}

void World::runActivationHooks(const std::vector<Handle>& changed) {
    std::vector<Handle> comps = std::move(activationComponentsScratch_);
    for (const Handle& h : changed) {
        auto* o = static_cast<Object*>(handles_.resolve(h));
        if (!o) continue;
        // Components may be added or removed by hooks: walk by handle.
        comps.clear();
        for (const auto& c : o->components_) comps.push_back(c->handle_);
        for (const Handle& ch : comps) {
            auto* c = static_cast<Component*>(handles_.resolve(ch));
            if (!c || c->destroyed_) continue;
            if (o->activeInHierarchy_) {
                activateComponent(*c);
            } else {
                deactivateComponent(*c);
            }
        }
    }
    comps.clear();
    activationComponentsScratch_ = std::move(comps);
}

void World::activateComponent(Component& c) {
    Object& o = *c.object_;
    // A staged object gets its hooks when its scene switches in.
    if (!o.activeInHierarchy_ || c.destroyed_ || o.staged_) return;
    const Handle h = c.handle_;
    if (!c.created_) {
        c.created_ = true;
        joinHookLists(c);
        c.onCreate();
        if (!handles_.resolve(h) || c.destroyed_ || !o.activeInHierarchy_) return;
    }
    if (c.enabled_ && !c.enableCalled_) {
        c.enableCalled_ = true;
        c.onEnable();
        if (!handles_.resolve(h) || c.destroyed_) return;
    }
    if (c.enabled_ && !c.started_) queueStart(c);
}

void World::deactivateComponent(Component& c) {
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.onDisable();
    }
    if (handles_.resolve(c.handle_)) scheduler_.stopRoutines(c.handle_);
}

void World::componentEnabledChanged(Component& c) {
    if (building_ > 0 || !c.created_ || c.destroyed_) return;
    if (!c.object_->activeInHierarchy_) return;
    if (c.enabled_) {
        activateComponent(c);
    } else if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.onDisable();
    }
}

void World::queueStart(Component& c) {
    if (c.queuedForStart_ || c.started_) return;
    c.queuedForStart_ = true;
    pendingStart_.push_back(c.handle_);
}

void World::activateBuilt(Object& root) {
    std::vector<Object*> all;
    collect(root, all);
    std::vector<Handle> handles;
    for (Object* o : all)
        if (o->activeInHierarchy_) handles.push_back(o->handle_);
    runActivationHooks(handles);
}

// ---------------------------------------------------------------- destruction

void World::destroy(Object& object) {
    pendingDestroyObjects_.push_back(object.handle_);
}

void World::destroy(Object& object, float delay) {
    delayedDestroys_.push_back({object.handle_, clock_.gameTime() + std::max(0.0f, delay)});
}

void World::destroy(Component& component) {
    pendingDestroyComponents_.push_back(component.handle_);
}

void World::killComponent(Component& c) {
    if (c.destroyed_) return;
    if (c.enableCalled_) {
        c.enableCalled_ = false;
        c.onDisable();
    }
    scheduler_.stopAll(c.handle_);
    if (c.created_) c.onDestroy();
    scheduler_.stopAll(c.handle_);  // anything the destroy hook started
    c.destroyed_ = true;
    for (std::size_t k = 0; k < hookLists_.size(); ++k) {
        std::vector<Component*>& list = hookLists_[k];
        if (c.hookIndex_[k] < list.size() && list[c.hookIndex_[k]] == &c) {
            list[c.hookIndex_[k]] = nullptr;
            ++hookHoles_[k];
        }
        c.hookIndex_[k] = SIZE_MAX;
    }
    handles_.release(c.handle_);
}

void World::destroyNow(Object& object) {
    if (object.destroying_) return;
    // A hook below may destroy more: each call borrows its own list from the spare ones.
    std::vector<std::vector<Object*>>& spare = spareObjectLists();
    std::vector<Object*> all;
    if (!spare.empty()) {
        all = std::move(spare.back());
        spare.pop_back();
    }
    all.clear();
    collect(object, all);
    object.shareWatchersWithParent(-1);
    for (Object* o : all) o->destroying_ = true;
    // Disable hooks first, then destroy hooks, like a deactivation followed by removal.
    for (Object* o : all) {
        o->activeInHierarchy_ = false;
        for (const auto& c : o->components_) {
            if (c->enableCalled_) {
                c->enableCalled_ = false;
                c->onDisable();
            }
            scheduler_.stopAll(c->handle_);
        }
    }
    for (Object* o : all)
        for (const auto& c : o->components_) killComponent(*c);
    for (Object* o : all) {
        // Still watched once its own colliders have gone: the physics world keeps it as the
        // top of colliders moved out from under it.
        if (o->watchers_[std::size_t(MoveWatch::Physics)].absolute > 0)
            physics_->objectDestroyed(*o);
        unindexTag(*o);
        handles_.release(o->handle_);
        if (liveObjects_ > 0) --liveObjects_;
    }
    // Memory goes at the end of the frame: a hook of this object may still be on the stack.
    if (auto owned = detach(object)) graveyard_.push_back(std::move(owned));
    all.clear();
    spare.push_back(std::move(all));
}

void World::destroyNow(Component& component) {
    if (component.destroyed_) return;
    killComponent(component);
    Object& o = *component.object_;
    for (auto it = o.components_.begin(); it != o.components_.end(); ++it) {
        if (it->get() == &component) {
            componentGraveyard_.push_back(std::move(*it));
            o.components_.erase(it);
            break;
        }
    }
}

void World::runDeferredDestruction() {
    for (auto& d : delayedDestroys_) {
        if (clock_.gameTime() + 1e-9 >= d.at) {
            pendingDestroyObjects_.push_back(d.object);
            d.object = {};
        }
    }
    std::erase_if(delayedDestroys_, [](const DelayedDestroy& d) { return d.object.empty(); });
    // Destroy hooks may ask for more destruction; those go in this same step.
    // The lists are swapped with kept ones, so that both keep their room between frames.
    std::vector<Handle>& objects = destroyingObjects_;
    std::vector<Handle>& comps = destroyingComponents_;
    while (!pendingDestroyObjects_.empty() || !pendingDestroyComponents_.empty()) {
        objects.clear();
        std::swap(objects, pendingDestroyObjects_);
        for (const Handle& h : objects)
            if (auto* o = static_cast<Object*>(handles_.resolve(h))) destroyNow(*o);
        comps.clear();
        std::swap(comps, pendingDestroyComponents_);
        for (const Handle& h : comps)
            if (auto* c = static_cast<Component*>(handles_.resolve(h))) destroyNow(*c);
    }
    objects.clear();
    comps.clear();
}

void World::compactHookLists() {
    for (std::size_t k = 0; k < hookLists_.size(); ++k) {
        std::vector<Component*>& list = hookLists_[k];
        // The hook loops step over holes; closing them walks the whole list, so it waits
        // until they are an eighth of it.
        if (hookHoles_[k] <= list.size() / 8 + 16) continue;
        hookHoles_[k] = 0;
        std::size_t w = 0;
        for (std::size_t r = 0; r < list.size(); ++r) {
            if (Component* c = list[r]) {
                c->hookIndex_[k] = w;
                list[w++] = c;
            }
        }
        list.resize(w);
    }
}

// ---------------------------------------------------------------- scenes

bool World::loadScene(const std::string& name) {
    if (!scenes_.has(name)) {
        logError("Scene '" + name + "' cannot be loaded: it is not in the build list");
        return false;
    }
    supersedeBackgroundLoad("a load of '" + name + "'");
    pendingScene_ = name;
    hasPendingScene_ = true;
    return true;
}

void World::reloadScene() {
    // A copy: inside a background step the name is the build's, which the load discards.
    const std::string name = activeSceneName();
    if (name.empty()) {
        logError("There is no active scene to reload");
        return;
    }
    loadScene(name);
}

const std::string& World::activeSceneName() const {
    return stepping_ ? staged_->load->name_ : activeScene_;
}

std::vector<std::string> World::loadedSceneNames() const {
    const std::string& name = activeSceneName();
    if (name.empty()) return {};
    return {name};
}

void World::unloadScene() {
    while (!sceneRoots_.empty()) destroyNow(*sceneRoots_.back());
    // A background build's delayed destruction stays with its objects.
    std::erase_if(delayedDestroys_, [this](const DelayedDestroy& d) {
        const auto* o = static_cast<const Object*>(handles_.resolve(d.object));
        return !o || !o->staged_;
    });
}

bool World::loadSceneNow(const std::string& name) {
    if (!scenes_.has(name)) {
        logError("Scene '" + name + "' cannot be loaded: it is not in the build list");
        return false;
    }
    if (stepping_) {
        // The step is still building with its objects: the load waits for the step's end.
        logDebug("Scene '" + name + "', asked for now by a step of the background load of '" +
                 staged_->load->name_ + "', loads at the end of this frame");
        return loadScene(name);
    }
    supersedeBackgroundLoad("a load of '" + name + "'");
    const SceneSteps steps = scenes_.steps(name);  // a builder may add scenes
    unloadScene();
    activeScene_ = name;
    ++sceneLoadCount_;
    std::vector<Handle> keptBefore;
    for (const auto& r : persistentRoots_) keptBefore.push_back(r->handle_);
    ++building_;
    for (std::size_t i = 0; i < steps.size(); ++i) steps[i](*this);
    --building_;
    // Creation and enable hooks of the whole scene, before any first-frame hook. Objects the
    // builder marked to keep across loads are part of this scene's build too.
    std::vector<Handle> roots;
    for (const auto& r : sceneRoots_) roots.push_back(r->handle_);
    for (const auto& r : persistentRoots_)
        if (std::find(keptBefore.begin(), keptBefore.end(), r->handle_) == keptBefore.end())
            roots.push_back(r->handle_);
    for (const Handle& h : roots)
        if (auto* o = static_cast<Object*>(handles_.resolve(h))) activateBuilt(*o);
    return true;
}

std::shared_ptr<const SceneLoad> World::loadSceneInBackground(const std::string& name) {
    if (!scenes_.has(name)) {
        logError("Scene '" + name + "' cannot be loaded: it is not in the build list");
        return nullptr;
    }
    auto build = std::make_unique<StagedBuild>();
    build->steps = scenes_.steps(name);
    build->load = std::make_shared<SceneLoad>();
    build->load->name_ = name;
    build->load->stepsTotal_ = build->steps.size();
    std::shared_ptr<const SceneLoad> load = build->load;
    supersedeBackgroundLoad("a background load of '" + name + "'");
    if (hasPendingScene_) {
        logDebug("The load of '" + pendingScene_ + "' gives way to the background load of '" +
                 name + "'");
        hasPendingScene_ = false;
    }
    // Asked for by a step, it follows once that step is over.
    (stepping_ ? nextStaged_ : staged_) = std::move(build);
    return load;
}

void World::supersedeBackgroundLoad(const std::string& by) {
    if (nextStaged_) {
        nextStaged_->load->discarded_ = true;
        logDebug("Background load of '" + nextStaged_->load->name_ +
                 "' discarded before it began: " + by + " was asked for");
        nextStaged_.reset();
    }
    if (!staged_) return;
    if (stepping_) {
        // Not under the running step's feet: its objects go once it returns.
        staged_->discardAfterStep = true;
        staged_->discardReason = by + " was asked for by one of its steps";
        return;
    }
    discardStaged(by + " was asked for");
}

void World::discardStaged(const std::string& why) {
    if (!staged_) return;
    const std::unique_ptr<StagedBuild> build = std::move(staged_);
    SceneLoad& load = *build->load;
    load.discarded_ = true;
    logDebug("Background load of '" + load.name_ + "' discarded after " +
             std::to_string(load.stepsDone_) + " of " + std::to_string(load.stepsTotal_) +
             " steps: " + why);
    // While a scene switches in, the staged objects and settings are that scene's.
    if (switching_) return;
    // No hook ever ran for them, and none runs now.
    while (!stagedRoots_.empty()) destroyNow(*stagedRoots_.back());
    while (!stagedKeptRoots_.empty()) destroyNow(*stagedKeptRoots_.back());
    graphics_->discardStaged();
    physics_->discardStaged();
    ui_->eventSystem().discardStaged();
}

void World::runBackgroundStep() {
    if (!staged_ || staged_->ready) return;
    StagedBuild& build = *staged_;
    if (build.next < build.steps.size()) {
        const std::size_t step = build.next++;
        stepping_ = true;
        ++building_;
        build.steps[step](*this);
        --building_;
        stepping_ = false;
        if (build.discardAfterStep) {
            const std::string why = build.discardReason;
            discardStaged(why);
            staged_ = std::move(nextStaged_);
            return;
        }
        build.load->stepsDone_ = build.next;
        build.load->progress_ = float(build.next) / float(build.steps.size());
    }
    if (build.next >= build.steps.size()) build.ready = true;
}

void World::switchToStagedScene() {
    const std::unique_ptr<StagedBuild> build = std::move(staged_);
    // As loadSceneNow leaves it: the running scene goes first, with its hooks, and the staged
    // objects stay out of its sight until it has gone.
    switching_ = true;
    unloadScene();
    activeScene_ = build->load->name_;
    ++sceneLoadCount_;
    std::vector<Handle> roots;
    auto join = [&](RootList& from, RootList& into) {
        for (auto& r : from) {
            setStaged(*r, false);
            roots.push_back(r->handle_);
            into.push_back(std::move(r));
        }
        from.clear();
    };
    join(stagedRoots_, sceneRoots_);
    join(stagedKeptRoots_, persistentRoots_);
    switching_ = false;
    graphics_->commitStaged();
    physics_->commitStaged();
    ui_->eventSystem().commitStaged();
    scheduler_.releaseHeld();
    SceneLoad& load = *build->load;
    load.stepsDone_ = load.stepsTotal_;
    load.progress_ = 1;
    load.done_ = true;
    // Creation and enable hooks of the whole scene, those it keeps included, before any
    // first-frame hook.
    for (const Handle& h : roots)
        if (auto* o = static_cast<Object*>(handles_.resolve(h))) activateBuilt(*o);
}

void World::runPendingSceneLoad() {
    if (!hasPendingScene_) return;
    hasPendingScene_ = false;
    const std::string name = pendingScene_;
    loadSceneNow(name);
}

// ---------------------------------------------------------------- frame

void World::frame() {
    frame(frameTime_);
}

void World::runFrames(int count) {
    for (int i = 0; i < count; ++i) frame();
}

void World::runSeconds(double gameSeconds) {
    const double until = clock_.gameTime() + gameSeconds - 1e-9;
    // A time scale of 0 would never get there: give up after the same time of real frames.
    const long long limit = clock_.frameCount() + (long long)(gameSeconds / frameTime_) * 100 + 10;
    while (clock_.gameTime() < until && clock_.frameCount() < limit) frame();
}

void World::runStartHooks() {
    for (std::size_t i = 0; i < pendingStart_.size(); ++i) {
        auto* c = static_cast<Component*>(handles_.resolve(pendingStart_[i]));
        if (!c) continue;
        c->queuedForStart_ = false;
        if (c->started_ || !c->isActiveAndEnabled()) continue;
        c->started_ = true;
        c->onStart();
    }
    pendingStart_.clear();
}

void World::runFrameHooks() {
    std::vector<Component*>& list = hookLists_[std::size_t(Hook::Frame)];
    const std::size_t n = list.size();
    for (std::size_t i = 0; i < n; ++i) {
        Component* c = list[i];
        if (!c || !c->started_ || !c->enableCalled_ || !c->object_->activeInHierarchy_) continue;
        c->onFrame();
        dropIfMissing(Hook::Frame, i);
    }
}

void World::runPhysicsSteps() {
    std::vector<Component*>& list = hookLists_[std::size_t(Hook::PhysicsStep)];
    while (clock_.takePhysicsStep()) {
        const std::size_t n = list.size();
        for (std::size_t i = 0; i < n; ++i) {
            Component* c = list[i];
            if (!c || !c->started_ || !c->enableCalled_ || !c->object_->activeInHierarchy_)
                continue;
            c->onPhysicsStep();
            dropIfMissing(Hook::PhysicsStep, i);
        }
        physics_->step(clock_.fixedDeltaTime());
    }
}

void World::frame(float realSeconds) {
    inFrame_ = true;
    clock_.advance(realSeconds);
    scheduler_.beginFrame(clock_.frameCount());
    // 1. Input, and the UI's share of it.
    input_->beginFrame();
    ui_->beginFrame();
    // 2. Physics.
    runPhysicsSteps();
    // 3. First-frame hooks.
    runStartHooks();
    // 4. Per-frame hooks, then animators.
    runFrameHooks();
    animation_->update(clock_.deltaTime());
    // 5. Routines and delayed calls.
    scheduler_.runDue(clock_.frameCount());
    // 6. Visibility.
    graphics_->updateVisibility();
    // 7. Rendering and the immediate-mode GUI pass, then end-of-frame routines.
    ui_->guiPass();
    graphics_->render();
    audio_->update(clock_.realDeltaTime());
    ads_->update();
    scheduler_.runEndOfFrame(clock_.frameCount());
    // 8. Deferred destruction, the next step of a background load, a pending scene load,
    // then the switch to a background load whose last step has run.
    runDeferredDestruction();
    runBackgroundStep();
    runPendingSceneLoad();
    if (staged_ && staged_->ready) switchToStagedScene();
    compactHookLists();
    // Preference writes that met a busy file are tried again here, never waited for.
    prefs_->tick();
    inFrame_ = false;
    graveyard_.clear();
    componentGraveyard_.clear();
    input_->endFrame();
}

}  // namespace tl
