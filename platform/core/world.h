#pragma once
// One World is one app run: the loaded scene, the objects kept across loads, templates,
// clocks, the scheduler, physics and the backends. World::frame() runs one frame.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/class_state.h"
#include "platform/core/handle.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/scene_registry.h"
#include "platform/core/summary.h"
#include "platform/time/clock.h"
#include "platform/time/random.h"
#include "platform/time/scheduler.h"

namespace tl {

class Input;
class PhysicsWorld;
class Graphics;
class UiSystem;
class Audio;
class Animation;
class PrefsStore;
class App;
class AdSdk;
class Gui;

struct WorldOptions {
    bool headless = true;
    int screenWidth = 1920;
    int screenHeight = 1080;
    std::uint64_t seed = 1;
    std::string prefsPath;  // empty: an in-memory store (tests)
    bool verbose = false;
    bool logEcho = true;  // warnings and errors to standard error

    // Defaults with the standard error echo off, for tests that provoke errors on purpose.
    static WorldOptions quiet() {
        WorldOptions o;
        o.logEcho = false;
        return o;
    }
    static WorldOptions withVerbose(bool verbose) {
        WorldOptions o;
        o.verbose = verbose;
        return o;
    }
};

// Progress of a scene loading in the background; polled once per frame. The load builds one
// step of the scene per frame, so the progress is the share of its steps that have run.
class SceneLoad {
  public:
    float progress() const { return progress_; }
    // The scene has switched: set at the end of the frame in which its last step ran.
    bool done() const { return done_; }
    // A newer load took its place before it was done; it will never be done.
    bool discarded() const { return discarded_; }
    const std::string& sceneName() const { return name_; }
    std::size_t stepsDone() const { return stepsDone_; }
    std::size_t stepsTotal() const { return stepsTotal_; }

  private:
    friend class World;
    std::string name_;
    float progress_ = 0;
    bool done_ = false;
    bool discarded_ = false;
    std::size_t stepsDone_ = 0;
    std::size_t stepsTotal_ = 0;
};

class World {
  public:
    explicit World(WorldOptions options = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& current();
    static World* currentOrNull();

    const WorldOptions& options() const { return options_; }
    std::uint32_t serial() const { return serial_; }

    // --- objects ---
    // A new empty object at the top level of the scene (or under parent).
    Object& create(const std::string& name, Object* parent = nullptr);
    // Templates live for the whole World and are built once per name; later calls with the
    // same name return the one already built. The builder fills the template's root.
    Object& makeTemplate(const std::string& name, const std::function<void(Object&)>& build);
    Object* findTemplate(const std::string& name) const;
    // A deep copy of `source` (a template or a live object) at a world position and rotation,
    // with references inside the copy pointing into the copy. Creation and enable hooks run
    // before it returns.
    Object& spawn(const Object& source, const Vec3& position, const Quat& rotation,
                  Object* parent = nullptr);
    Object& spawn(const Object& source, Object* parent = nullptr);

    void destroy(Object& object);               // at the end of this frame
    void destroy(Object& object, float delay);  // after `delay` seconds of game time
    void destroy(Component& component);         // at the end of this frame
    void destroyNow(Object& object);
    void destroyNow(Component& component);
    // The object (a top-level one, or the top of its hierarchy) survives scene loads.
    void keepAcrossLoads(Object& object);

    // Active live objects with this tag, from an index kept per tag (no scene walk).
    Object* findWithTag(const std::string& tag) const;
    std::vector<Object*> findAllWithTag(const std::string& tag) const;
    // The same into a vector the caller keeps, so a search every frame allocates nothing.
    void findAllWithTag(const std::string& tag, std::vector<Object*>& out) const;
    Object* findByName(const std::string& name) const;  // active objects only
    Object* findByNameIncludingInactive(const std::string& name) const;
    // Every live component of type T (including those on inactive objects when asked).
    template <class T>
    std::vector<T*> findAll(bool includeInactive = false) const {
        std::vector<T*> out;
        for (const auto* list : visibleRoots())
            for (const auto& root : *list) {
                auto found = root->template getAllInChildren<T>(includeInactive);
                out.insert(out.end(), found.begin(), found.end());
            }
        return out;
    }
    template <class T>
    T* findFirst(bool includeInactive = false) const {
        for (const auto* list : visibleRoots())
            for (const auto& root : *list)
                if (T* t = root->template getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    std::vector<Object*> sceneRoots() const;
    std::vector<Object*> persistentRoots() const;
    std::size_t objectCount() const;                            // live scene and persistent objects
    std::uint64_t objectsMade() const { return objectsMade_; }  // ever, templates included

    // --- scenes ---
    SceneRegistry& scenes() { return scenes_; }
    const SceneRegistry& scenes() const { return scenes_; }
    // Replaces the scene at the end of this frame. An unknown name is an error line and
    // changes nothing (returns false).
    bool loadScene(const std::string& name);
    void reloadScene();
    // Loads now, replacing the scene (start-up and tests). Asked for by a step of a
    // background load, it is a load at the end of this frame (loadScene).
    bool loadSceneNow(const std::string& name);
    // Builds the scene one step per frame, at the end of the frame (after deferred
    // destruction; the first step in the frame of the call), while the running scene goes on.
    // Until the switch the new objects are staged: no hook runs for them, their routines and
    // delayed calls wait, and nothing of the running scene sees them (finds, rendering,
    // visibility, physics, ray casts, UI, GUI); lighting, gravity and the UI selection a step
    // sets wait too. A step sees what a build sees under loadSceneNow: its own objects and
    // those kept across loads. At the end of the frame in which the last step ran, the scene
    // switches as loadSceneNow would leave it. A load of any kind asked for before then (this
    // scene again included, or by a step itself) discards the staged objects without a hook:
    // the newer request wins. An unknown name is an error line and gives nullptr.
    std::shared_ptr<const SceneLoad> loadSceneInBackground(const std::string& name);
    // A background load is building its steps.
    bool backgroundLoadUnderWay() const { return staged_ != nullptr; }
    // A step of a background load is running now.
    bool inBackgroundStep() const { return stepping_; }
    // Inside a background step these are the scene being built, as under loadSceneNow.
    const std::string& activeSceneName() const;
    std::vector<std::string> loadedSceneNames() const;
    std::string firstLoadedSceneName() const { return activeSceneName(); }
    int sceneLoadCount() const { return sceneLoadCount_ + (stepping_ ? 1 : 0); }

    // --- time ---
    void frame();                   // one frame of the fixed headless frame time
    void frame(float realSeconds);  // one frame lasting this long on the real clock
    void runFrames(int count);
    void runSeconds(double gameSeconds);  // frames until the game clock moved this far
    void setFrameTime(float seconds) { frameTime_ = seconds; }
    float frameTime() const { return frameTime_; }
    Clock& clock() { return clock_; }
    const Clock& clock() const { return clock_; }
    Scheduler& scheduler() { return scheduler_; }
    Random& random() { return random_; }
    bool inFrame() const { return inFrame_; }

    // --- services ---
    Log& log() { return log_; }
    Summary& summary() { return summary_; }
    ClassStates& classStates() { return classStates_; }
    Input& input() { return *input_; }
    PhysicsWorld& physics() { return *physics_; }
    Graphics& graphics() { return *graphics_; }
    UiSystem& ui() { return *ui_; }
    Audio& audio() { return *audio_; }
    Animation& animation() { return *animation_; }
    PrefsStore& prefs() { return *prefs_; }
    App& app() { return *app_; }
    AdSdk& ads() { return *ads_; }
    void setAds(std::unique_ptr<AdSdk> ads);

    const HandleTable& handles() const { return handles_; }
    // Watched objects (Object::addTransformWatcher) whose placement changed since the last
    // call. The list stays valid until the next call for the same watcher; the World's list
    // starts again empty.
    const std::vector<Handle>& takeMovedObjects(MoveWatch who = MoveWatch::Physics);

    // The immediate-mode GUI pass: onGui of every live, enabled component on an active object.
    void runGuiHooks(Gui& gui);

    // The repeating hooks. Each has its own list of components, in the order they were
    // created; a class found without the hook leaves that list and never joins it again.
    enum class Hook { Frame = 0, PhysicsStep = 1, Gui = 2 };
    // Components on a hook's list (those of classes not yet found without it included).
    std::size_t hookListSize(Hook hook) const;

  private:
    friend class Object;
    friend class Component;
    using RootList = std::vector<std::unique_ptr<Object>>;
    struct StagedBuild;

    // The top-level lists finds walk: the running scene's, or inside a background step the
    // staged ones, with the objects kept across loads in both.
    std::array<const RootList*, 3> visibleRoots() const {
        if (stepping_) return {&stagedRoots_, &persistentRoots_, &stagedKeptRoots_};
        return {&sceneRoots_, &persistentRoots_, &noRoots_};
    }
    bool visible(const Object& object) const;
    static void setStaged(Object& object, bool staged);

    std::unique_ptr<Object> newObject(const std::string& name);
    void keepRoomForMoves();
    Object& spawnCopy(const Object& source, const Vec3* position, const Quat* rotation,
                      Object* parent);
    void registerComponent(Object& owner, std::unique_ptr<Component> c);
    void propagateActive(Object& object);
    // Settles activeInHierarchy_ over the subtree, noting every object that changed.
    void settleActive(Object& o, std::vector<Handle>& changed);
    void runActivationHooks(const std::vector<Handle>& changed);
    void activateComponent(Component& c);
    void deactivateComponent(Component& c);
    void componentEnabledChanged(Component& c);
    void queueStart(Component& c);
    void collect(Object& root, std::vector<Object*>& out) const;
    bool walkTree(Object& o, bool activeOnly, const std::function<bool(Object&)>& visit) const;
    void walk(bool activeOnly, const std::function<bool(Object&)>& visit) const;
    std::vector<std::unique_ptr<Object>>& ownerList(Object& object);
    std::unique_ptr<Object> detach(Object& object);
    void attachUnder(std::unique_ptr<Object> object, Object* parent, Residence topLevel);
    void killComponent(Component& c);
    void runStartHooks();
    void runFrameHooks();
    void runPhysicsSteps();
    void runDeferredDestruction();
    void runPendingSceneLoad();
    void runBackgroundStep();
    void switchToStagedScene();
    void supersedeBackgroundLoad(const std::string& by);
    void discardStaged(const std::string& why);
    void unloadScene();
    void activateBuilt(Object& root);
    void compactHookLists();
    void joinHookLists(Component& c);
    // After a call of the hook: a component that turned out not to have it leaves the list.
    void dropIfMissing(Hook hook, std::size_t index);
    void indexTag(Object& object);
    void unindexTag(Object& object);

    WorldOptions options_;
    std::uint32_t serial_;
    World* previous_ = nullptr;
    HandleTable handles_;
    Log log_;
    Summary summary_;
    ClassStates classStates_;
    Clock clock_;
    Random random_;
    Scheduler scheduler_;
    SceneRegistry scenes_;

    std::unique_ptr<PrefsStore> prefs_;
    std::unique_ptr<App> app_;
    std::unique_ptr<Input> input_;
    std::unique_ptr<Graphics> graphics_;
    std::unique_ptr<PhysicsWorld> physics_;
    std::unique_ptr<Animation> animation_;
    std::unique_ptr<UiSystem> ui_;
    std::unique_ptr<Audio> audio_;
    std::unique_ptr<AdSdk> ads_;

    RootList sceneRoots_;
    RootList persistentRoots_;
    RootList templateRoots_;
    // A background build's objects: its scene's roots and those it marked to keep.
    RootList stagedRoots_;
    RootList stagedKeptRoots_;
    const RootList noRoots_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::vector<std::unique_ptr<Component>> componentGraveyard_;

    std::array<std::vector<Component*>, 3> hookLists_;
    std::array<std::size_t, 3> hookHoles_{};  // entries of each list emptied since compacted
    std::unordered_map<std::type_index, std::uint8_t> missingHooksOf_;  // by component class
    std::unordered_map<std::string, std::vector<Object*>> tagIndex_;
    std::vector<Handle> pendingStart_;
    // Moves reported since the last take, and the list handed out by it: the two swap, and
    // both keep room for every live object (keepRoomForMoves), so a frame never grows them.
    std::array<std::vector<Handle>, kMoveWatchKinds> movedObjects_;
    std::array<std::vector<Handle>, kMoveWatchKinds> takenMoves_;
    std::size_t liveObjects_ = 0;
    std::uint64_t transformStamps_ = 0;  // see Object::transformStamp_
    // Scratch of propagateActive and runActivationHooks, borrowed while in use (a hook that
    // activates something meanwhile gets fresh ones), so that a frame allocates nothing.
    std::vector<Handle> activationScratch_;
    std::vector<Handle> activationComponentsScratch_;
    std::vector<Handle> pendingDestroyObjects_;
    std::vector<Handle> pendingDestroyComponents_;
    std::vector<Handle> destroyingObjects_;  // what runDeferredDestruction is going through
    std::vector<Handle> destroyingComponents_;
    static constexpr std::size_t kDestroyRoom = 64;
    struct DelayedDestroy {
        Handle object;
        double at;
    };
    std::vector<DelayedDestroy> delayedDestroys_;

    int building_ = 0;
    bool inFrame_ = false;
    bool tearingDown_ = false;
    float frameTime_ = 1.0f / 60.0f;
    std::string activeScene_;
    std::string pendingScene_;
    bool hasPendingScene_ = false;
    std::unique_ptr<StagedBuild> staged_;      // the background build under way
    std::unique_ptr<StagedBuild> nextStaged_;  // asked for by a step of staged_: follows it
    bool stepping_ = false;                    // a step of staged_ is running
    bool switching_ = false;                   // staged_'s objects are joining the scene
    int sceneLoadCount_ = 0;
    std::uint64_t objectsMade_ = 0;
};

template <class T>
T& classState() {
    return World::current().classStates().get<T>();
}

}  // namespace tl
