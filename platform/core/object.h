#pragma once
// A scene object: name, tag, own active flag, parent and ordered children, a transform and
// its components. Objects are made and destroyed through the World.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

namespace tl {

class World;

enum class Residence { Scene, Persistent, Template };

// The engine services that keep copies of placements, each hearing of moves apart.
enum class MoveWatch : std::uint8_t { Physics = 0, Graphics = 1 };
constexpr std::size_t kMoveWatchKinds = 2;

class Object {
  public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    ~Object();

    const Handle& handle() const { return handle_; }
    World& world() const { return *world_; }

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void setTag(std::string tag);
    bool compareTag(const std::string& tag) const { return tag_ == tag; }
    // Free-form layer number, for cameras and casts that filter by it.
    int layer() const { return layer_; }
    void setLayer(int layer) { layer_ = layer; }

    bool activeSelf() const { return activeSelf_; }
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void setActive(bool active);
    bool isTemplate() const { return residence() == Residence::Template; }
    Residence residence() const;
    // Set while the object waits for deferred destruction, and after it.
    bool destroying() const { return destroying_; }
    // Part of a scene being built in the background: not in the running scene until the
    // switch (World::loadSceneInBackground).
    bool staged() const { return staged_; }

    // Hierarchy.
    Object* parent() const { return parent_; }
    Object& root();
    std::size_t childCount() const { return children_.size(); }
    Object* child(std::size_t index) const {
        return index < children_.size() ? children_[index].get() : nullptr;
    }
    Object* findChild(const std::string& name) const;  // direct children, then deeper
    // Moves the object under `parent` (nullptr: to the top level of its scene). With
    // keepWorld the world placement stays; otherwise the local values stay.
    void setParent(Object* parent, bool keepWorld = true);
    void setAsFirstSibling();
    void setAsLastSibling();
    void setSiblingIndex(std::size_t index);
    std::size_t siblingIndex() const;
    bool isChildOf(const Object& ancestor) const;

    // Transform: local values are relative to the parent.
    const Vec3& localPosition() const { return localPosition_; }
    const Quat& localRotation() const { return localRotation_; }
    const Vec3& localScale() const { return localScale_; }
    void setLocalPosition(const Vec3& p);
    void setLocalRotation(const Quat& q);
    void setLocalScale(const Vec3& s);
    Vec3 localEulerAngles() const { return eulerFromQuat(localRotation_); }
    void setLocalEulerAngles(const Vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

    Vec3 position() const;
    Quat rotation() const;
    Vec3 lossyScale() const;
    void setPosition(const Vec3& p);
    void setRotation(const Quat& q);
    Vec3 eulerAngles() const { return eulerFromQuat(rotation()); }
    void setEulerAngles(const Vec3& degrees) { setRotation(quatFromEuler(degrees)); }
    void setPositionAndRotation(const Vec3& p, const Quat& q);

    // Rotates by Euler angles about local axes (or world axes with world = true).
    void rotate(const Vec3& eulerDegrees, bool world = false);
    void rotateAround(const Vec3& point, const Vec3& axis, float degrees);
    void translate(const Vec3& delta, bool world = true);

    Vec3 forward() const;  // +z
    Vec3 right() const;    // +x
    Vec3 up() const;       // +y
    const Mat4& localToWorld() const;
    Mat4 worldToLocal() const;
    Vec3 transformPoint(const Vec3& local) const;
    Vec3 inverseTransformPoint(const Vec3& world) const;
    Vec3 transformDirection(const Vec3& local) const;
    // Bumped whenever the world placement of this object may have changed.
    std::uint64_t transformVersion() const;
    // For engine services that keep a copy of the placement (the physics world): while an
    // object has watchers, a change of its world placement (its own or a parent's) is told
    // to the World once, until the World's list of moved objects is next taken. A relative
    // watcher keeps the placement relative to the top of the hierarchy (root()): it hears of
    // every change except a move or turn of the root itself, which leaves it where it was.
    // Each service (MoveWatch) has watchers and a list of moved objects of its own.
    void addTransformWatcher(MoveWatch who = MoveWatch::Physics);
    void removeTransformWatcher(MoveWatch who = MoveWatch::Physics);
    void addRelativeTransformWatcher(MoveWatch who = MoveWatch::Physics);
    void removeRelativeTransformWatcher(MoveWatch who = MoveWatch::Physics);
    // The placement relative to the top-level object (identity on the top-level object).
    Mat4 relativeToRoot() const;

    // Components.
    template <class T, class... A>
    T& add(A&&... args) {
        auto c = std::make_unique<T>(std::forward<A>(args)...);
        T& ref = *c;
        attach(std::move(c));
        return ref;
    }
    template <class T>
    T* get() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAll() const {
        std::vector<T*> out;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
        return out;
    }
    // This object first, then its descendants depth-first; inactive ones only on request.
    template <class T>
    T* getInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return nullptr;
        if (T* t = get<T>()) return t;
        for (const auto& ch : children_)
            if (T* t = ch->getInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <class T>
    std::vector<T*> getAllInChildren(bool includeInactive = false) const {
        std::vector<T*> out;
        collectInChildren<T>(out, includeInactive);
        return out;
    }
    // The same, appended to a list the caller keeps (a frame that asks need not allocate).
    template <class T>
    void collectInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_ && !isTemplate()) return;
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyed()) out.push_back(t);
        for (const auto& ch : children_) ch->collectInChildren<T>(out, includeInactive);
    }
    template <class T>
    T* getInParent() const {
        for (const Object* o = this; o; o = o->parent_)
            if (T* t = o->get<T>()) return t;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  private:
    friend class World;
    friend class Component;
    Object(World& world, std::string name);

    void attach(std::unique_ptr<Component> c);
    // rootMovedAsOne: the change is a move or turn of the top-level object, which carries the
    // whole hierarchy along without changing anything inside it.
    void markTransformDirty(bool rootMovedAsOne = false);
    void markSubtreeDirty(bool rootMovedAsOne);
    // Adds to the watcher counts of this object's subtree and of every subtree above it.
    void countWatchers(int absolute, int relative);
    // Adds (sign 1) or takes (sign -1) this subtree's counts to or from those above it, as
    // it is attached under its parent or leaves it.
    void shareWatchersWithParent(int sign);
    // One watcher more (by 1) or fewer (by -1) of this object's own, of one kind.
    void changeWatcher(MoveWatch who, bool relative, int by);
    Mat4 localMatrix() const;
    void updateWorldMatrix() const;
    void refreshActiveInHierarchy();

    World* world_;
    Handle handle_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = false;
    bool destroying_ = false;
    bool staged_ = false;
    Residence topResidence_ = Residence::Scene;  // meaningful on top-level objects
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    std::vector<std::unique_ptr<Component>> components_;

    Vec3 localPosition_{0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 localScale_{1, 1, 1};
    mutable Mat4 world_matrix_{1.0f};
    mutable bool worldDirty_ = true;
    // When this object's own placement or parent last changed (a World-wide count); the
    // version of its world placement is the newest of these up the hierarchy, so a change
    // high up need not be written into every descendant.
    std::uint64_t transformStamp_ = 0;
    // Watchers in this subtree, this object's own included. A subtree that is dirty already
    // and has nobody to tell is passed over when a parent moves again.
    std::uint32_t subtreeAbsoluteWatchers_ = 0;
    std::uint32_t subtreeRelativeWatchers_ = 0;
    struct Watchers {
        std::uint32_t absolute = 0;
        std::uint32_t relative = 0;
        bool reported = false;  // in the World's list of moved objects for this service
    };
    std::array<Watchers, kMoveWatchKinds> watchers_{};
    std::size_t tagSlot_ = SIZE_MAX;  // position in the World's index of this tag
};

template <class T>
T* Component::get() const {
    return object_->get<T>();
}

}  // namespace tl
