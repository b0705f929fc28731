#pragma once
// Components: behaviour attached to a scene object. The World calls their hooks; game code
// derives from ComponentOf<T> (which gives it copying for templates) and overrides hooks.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/handle.h"
#include "platform/time/routine.h"

namespace tl {

class Object;
class World;
class Collider;
struct Collision;
class Gui;

using RoutineId = std::uint64_t;

class Component {
  public:
    Component() = default;
    virtual ~Component() = default;
    Component& operator=(const Component&) = delete;

    const Handle& handle() const { return handle_; }
    Object& object() const { return *object_; }
    World& world() const;

    // A disabled component gets no enable, first-frame, per-frame or physics-step hooks.
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isActiveAndEnabled() const;
    bool destroyed() const { return destroyed_; }
    bool started() const { return started_; }

    // Shortcuts to the owner object.
    template <class T>
    T* get() const;

    // Timed routines: run until their first wait at once; stopped when the component is
    // destroyed or its object is deactivated. A name lets stopRoutine(name) find it.
    RoutineId startRoutine(Routine routine, std::string_view name = {});
    void stopRoutine(RoutineId id);
    void stopRoutine(std::string_view name);
    void stopAllRoutines();
    bool isRoutineRunning(RoutineId id) const;

    // Delayed calls by name, on game time. They go on while the object is inactive and
    // end with the component.
    void invoke(std::string_view name, float delay, std::function<void()> fn);
    void invokeRepeating(std::string_view name, float delay, float interval,
                         std::function<void()> fn);
    void cancelInvoke(std::string_view name);
    void cancelInvoke();
    bool isInvoking(std::string_view name) const;

  protected:
    Component(const Component& other) : enabled_(other.enabled_) {}

    // Hooks, all optional. The World keeps a list per repeating hook (frame, physics step,
    // GUI); the empty default of one notes that the class lacks it, and from then on no
    // component of the class is visited for it.
    virtual void onCreate() {}
    virtual void onEnable() {}
    virtual void onDisable() {}
    virtual void onStart() {}
    virtual void onFrame() { missingHooks_ |= kNoFrameHook; }
    virtual void onPhysicsStep() { missingHooks_ |= kNoPhysicsStepHook; }
    virtual void onDestroy() {}
    virtual void onTriggerBegin(Collider&) {}
    virtual void onTriggerStay(Collider&) {}
    virtual void onTriggerEnd(Collider&) {}
    virtual void onCollisionBegin(const Collision&) {}
    virtual void onBecameVisible() {}
    virtual void onBecameInvisible() {}
    virtual void onGui(Gui&) { missingHooks_ |= kNoGuiHook; }

  public:
    virtual std::unique_ptr<Component> clone() const = 0;

  private:
    friend class World;
    friend class Object;
    friend class HookCaller;

    Object* object_ = nullptr;
    Handle handle_;
    bool enabled_ = true;
    bool created_ = false;       // onCreate has run
    bool enableCalled_ = false;  // onEnable ran and onDisable has not yet
    bool started_ = false;
    bool destroyed_ = false;
    bool queuedForStart_ = false;
    static constexpr std::uint8_t kNoFrameHook = 1, kNoPhysicsStepHook = 2, kNoGuiHook = 4;
    std::uint8_t missingHooks_ = 0;  // set by the empty defaults above
    // Positions in the World's hook lists (frame, physics step, GUI); SIZE_MAX when not in one.
    std::array<std::size_t, 3> hookIndex_{SIZE_MAX, SIZE_MAX, SIZE_MAX};
};

// Base for concrete components: gives copying (used by spawn) from the copy constructor.
template <class Derived, class Base = Component>
class ComponentOf : public Base {
  public:
    std::unique_ptr<Component> clone() const override {
        return std::make_unique<Derived>(static_cast<const Derived&>(*this));
    }

  protected:
    ComponentOf() = default;
    ComponentOf(const ComponentOf&) = default;
};

}  // namespace tl

// Component::get<T>() is defined in object.h, which every user of components includes.
#include "platform/core/object.h"
