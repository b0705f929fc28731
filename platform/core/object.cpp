/*
 * Keeps a scene tree's placements, sibling order and move reports consistent. A transform setter
 * writes local values, stamps the object and marks its subtree dirty, queueing watched objects on
 * the World; world matrices are rebuilt only when read, parents first. Changes of owner, tag
 * indexing and component registration go through the World. Watcher counts are summed up the tree,
 * which lets the dirty walk skip branches with nobody to tell.
 */
#include "platform/core/object.h"

#include <algorithm>
#include <cstdint>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/matrix_decompose.hpp>

#include "platform/core/world.h"

namespace tl {

Object::Object(World& world, std::string name)
    : world_(&world), name_(std::move(name)), transformStamp_(++world.transformStamps_) {}

Object::~Object() = default;

Residence Object::residence() const {
    const Object* o = this;
    while (o->parent_) o = o->parent_;
    return o->topResidence_;
}

void Object::setTag(std::string tag) {
    if (tag == tag_) return;
    // Must run while tag_ still holds the old tag, since the World's index is kept by tag.
    world_->unindexTag(*this);
    tag_ = std::move(tag);
    world_->indexTag(*this);
}

void Object::setActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    if (!destroying_) world_->propagateActive(*this);
}

Object& Object::root() {
    Object* o = this;
    while (o->parent_) o = o->parent_;
    return *o;
}

Object* Object::findChild(const std::string& name) const {
    for (const auto& ch : children_)
        if (ch->name_ == name) return ch.get();
    for (const auto& ch : children_)
        if (Object* found = ch->findChild(name)) return found;
    return nullptr;
}

bool Object::isChildOf(const Object& ancestor) const {
    for (const Object* o = parent_; o; o = o->parent_)
        if (o == &ancestor) return true;
    return false;
}

void Object::setParent(Object* parent, bool keepWorld) {
    if (parent == parent_) return;
    // Refusing descendants keeps the parent chain free of loops; the walks up to the root would
    // otherwise never end.
    if (parent == this || (parent && parent->isChildOf(*this))) {
        logError("Object '" + name_ + "' cannot become a child of itself or its descendant");
        return;
    }
    // World values and residence are worked out through the current parent chain, so they are read
    // before detaching breaks it.
    const Vec3 worldPos = position();
    const Quat worldRot = rotation();
    const Vec3 worldScale = lossyScale();
    const Residence top = residence();
    auto owned = world_->detach(*this);
    if (!owned) return;
    world_->attachUnder(std::move(owned), parent, top);
    if (keepWorld) {
        if (parent) {
            const Quat parentRot = parent->rotation();
            const Vec3 parentScale = parent->lossyScale();
            localRotation_ = glm::normalize(glm::inverse(parentRot) * worldRot);
            localPosition_ = parent->inverseTransformPoint(worldPos);
            // World scale 2 under a parent of scale 4 becomes 0.5 locally. A parent axis of scale
            // 0 gives 0 rather than a division by zero.
            localScale_ = Vec3(parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                               parentScale.y != 0 ? worldScale.y / parentScale.y : 0,
                               parentScale.z != 0 ? worldScale.z / parentScale.z : 0);
        } else {
            localPosition_ = worldPos;
            localRotation_ = worldRot;
            localScale_ = worldScale;
        }
    }
    // Needed even when the local values stay, because a new parent changes the world placement;
    // the fresh stamp also stops transformVersion() from going back under a parent with older
    // stamps.
    markTransformDirty();
    world_->propagateActive(*this);
}

void Object::setSiblingIndex(std::size_t index) {
    auto& list = world_->ownerList(*this);
    auto it =
        std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == this; });
    if (it == list.end()) return;
    std::unique_ptr<Object> self = std::move(*it);
    list.erase(it);
    // The index counts places after this object has been taken out: in A, B, C, moving A to 2
    // gives B, C, A. Anything larger means last, which setAsLastSibling() relies on.
    if (index > list.size()) index = list.size();
    list.insert(list.begin() + std::ptrdiff_t(index), std::move(self));
}

void Object::setAsFirstSibling() {
    setSiblingIndex(0);
}
void Object::setAsLastSibling() {
    setSiblingIndex(SIZE_MAX);
}

std::size_t Object::siblingIndex() const {
    const auto& list = world_->ownerList(const_cast<Object&>(*this));
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i].get() == this) return i;
    return 0;
}

void Object::markTransformDirty(bool rootMovedAsOne) {
    // Only this object is stamped; descendants pick the change up through transformVersion(), even
    // those the dirty walk skips.
    transformStamp_ = ++world_->transformStamps_;
    markSubtreeDirty(rootMovedAsOne);
}

void Object::markSubtreeDirty(bool rootMovedAsOne) {
    worldDirty_ = true;
    for (std::size_t who = 0; who < kMoveWatchKinds; ++who) {
        Watchers& w = watchers_[who];
        // The reported flag keeps an object from being queued twice for one service, however often
        // it moves before the list is taken.
        if (!w.reported && (w.absolute > 0 || (w.relative > 0 && !rootMovedAsOne))) {
            w.reported = true;
            world_->movedObjects_[who].push_back(handle_);
        }
    }
    // A dirty child has only dirty descendants (cleaning one cleans its parents first), so
    // unless someone below is to be told, there is nothing left to do down there. This is
    // what keeps a line that turns every frame from being walked every frame.
    for (auto& ch : children_) {
        const std::uint32_t toTell =
            ch->subtreeAbsoluteWatchers_ + (rootMovedAsOne ? 0u : ch->subtreeRelativeWatchers_);
        if (ch->worldDirty_ && toTell == 0) continue;
        ch->markSubtreeDirty(rootMovedAsOne);
    }
}

std::uint64_t Object::transformVersion() const {
    // An own stamp of 5 under a parent stamped 9 gives 9, so a parent's move shows without writing
    // to its children.
    std::uint64_t newest = transformStamp_;
    for (const Object* o = parent_; o; o = o->parent_)
        newest = std::max(newest, o->transformStamp_);
    return newest;
}

void Object::countWatchers(int absolute, int relative) {
    // Saturating: a count never wraps round, whatever order teardown goes in.
    auto add = [](std::uint32_t& count, int by) {
        // Taking 3 from a count of 2 leaves 0. The sum is done in 64 bits so that a negative step
        // does not wrap.
        count = by < 0 && count < std::uint32_t(-by) ? 0 : std::uint32_t(std::int64_t(count) + by);
    };
    for (Object* o = this; o; o = o->parent_) {
        add(o->subtreeAbsoluteWatchers_, absolute);
        add(o->subtreeRelativeWatchers_, relative);
        // A subtree being destroyed took its counts out of its parents when it began to go.
        if (o->destroying_) break;
    }
}

void Object::shareWatchersWithParent(int sign) {
    // Needs parent_ still set, so it has to run after linking and before unlinking. A top-level
    // object has nobody to share with.
    if (parent_)
        parent_->countWatchers(sign * int(subtreeAbsoluteWatchers_),
                               sign * int(subtreeRelativeWatchers_));
}

void Object::changeWatcher(MoveWatch who, bool relative, int by) {
    Watchers& w = watchers_[std::size_t(who)];
    std::uint32_t& count = relative ? w.relative : w.absolute;
    // A removal without a matching add stops here, before it could lower the ancestors' counts on
    // behalf of other watchers.
    if (by < 0 && count == 0) return;
    count = std::uint32_t(std::int64_t(count) + by);
    countWatchers(relative ? 0 : by, relative ? by : 0);
}

void Object::addTransformWatcher(MoveWatch who) {
    changeWatcher(who, false, 1);
}

void Object::removeTransformWatcher(MoveWatch who) {
    changeWatcher(who, false, -1);
}

void Object::addRelativeTransformWatcher(MoveWatch who) {
    changeWatcher(who, true, 1);
}

void Object::removeRelativeTransformWatcher(MoveWatch who) {
    changeWatcher(who, true, -1);
}

Mat4 Object::localMatrix() const {
    // Translation * rotation * scale, written out: the same numbers without two products.
    Mat4 local = glm::mat4_cast(localRotation_);
    local[0] *= localScale_.x;
    local[1] *= localScale_.y;
    local[2] *= localScale_.z;
    local[3] = Vec4(localPosition_, 1.0f);
    return local;
}

void Object::updateWorldMatrix() const {
    const Mat4 local = localMatrix();
    // The parent's localToWorld() cleans the parent first, and so on upwards. That upholds the
    // rule markSubtreeDirty() depends on: a clean object never sits under a dirty one.
    world_matrix_ = parent_ ? parent_->localToWorld() * local : local;
    worldDirty_ = false;
}

const Mat4& Object::localToWorld() const {
    if (worldDirty_) updateWorldMatrix();
    return world_matrix_;
}

Mat4 Object::relativeToRoot() const {
    if (!parent_) return Mat4(1.0f);
    Mat4 m = localMatrix();
    // Stops short of the root, whose own matrix is left out; this is why moving or turning the
    // root does not concern relative watchers.
    for (const Object* o = parent_; o->parent_; o = o->parent_) m = o->localMatrix() * m;
    return m;
}

Mat4 Object::worldToLocal() const {
    return glm::inverse(localToWorld());
}

void Object::setLocalPosition(const Vec3& p) {
    localPosition_ = p;
    // On a top-level object the whole hierarchy moves as one, so relative watchers are not told.
    markTransformDirty(parent_ == nullptr);
}
void Object::setLocalRotation(const Quat& q) {
    localRotation_ = glm::normalize(q);
    markTransformDirty(parent_ == nullptr);
}
void Object::setLocalScale(const Vec3& s) {
    localScale_ = s;
    // Unlike a move or turn, a change of scale is reported to relative watchers even on the
    // top-level object.
    markTransformDirty();
}

Vec3 Object::position() const {
    return Vec3(localToWorld()[3]);
}

Quat Object::rotation() const {
    Quat q = localRotation_;
    // Multiplies the local rotations instead of reading the world matrix, whose columns also carry
    // scale.
    for (const Object* o = parent_; o; o = o->parent_) q = o->localRotation_ * q;
    return glm::normalize(q);
}

Vec3 Object::lossyScale() const {
    Vec3 s = localScale_;
    // Multiplies axis by axis and ignores the rotations between levels. A child turned 90 degrees
    // about z under a parent scaled (2, 1, 1) still reports (2, 1, 1), though its own y axis is
    // the stretched one.
    for (const Object* o = parent_; o; o = o->parent_) s *= o->localScale_;
    return s;
}

void Object::setPosition(const Vec3& p) {
    localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
    markTransformDirty(parent_ == nullptr);
}

void Object::setRotation(const Quat& q) {
    // Undoes the parent's rotation on the left, so that parent rotation times local rotation gives
    // q again.
    localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * q : q);
    markTransformDirty(parent_ == nullptr);
}

void Object::setPositionAndRotation(const Vec3& p, const Quat& q) {
    setRotation(q);
    setPosition(p);
}

void Object::rotate(const Vec3& eulerDegrees, bool world) {
    const Quat delta = quatFromEuler(eulerDegrees);
    if (world) {
        // Multiplying on the left turns about world axes; the local case multiplies on the right
        // to turn about the object's own axes.
        setRotation(delta * rotation());
    } else {
        setLocalRotation(localRotation_ * delta);
    }
}

void Object::rotateAround(const Vec3& point, const Vec3& axis, float degrees) {
    const Quat q = quatAngleAxis(degrees, axis);
    const Vec3 p = position();
    // Swings the offset from the point: (1, 0, 0) turned 90 degrees about y round the origin lands
    // on (0, 0, -1). A zero axis gives the identity, leaving the placement as it was.
    setPosition(point + q * (p - point));
    setRotation(q * rotation());
}

void Object::translate(const Vec3& delta, bool world) {
    // A local delta is turned but not scaled, so its length is in world units.
    setPosition(position() + (world ? delta : rotation() * delta));
}

Vec3 Object::forward() const {
    return rotation() * Vec3(0, 0, 1);
}
Vec3 Object::right() const {
    return rotation() * Vec3(1, 0, 0);
}
Vec3 Object::up() const {
    return rotation() * Vec3(0, 1, 0);
}

Vec3 Object::transformPoint(const Vec3& local) const {
    return Vec3(localToWorld() * Vec4(local, 1.0f));
}

Vec3 Object::inverseTransformPoint(const Vec3& worldPoint) const {
    return Vec3(worldToLocal() * Vec4(worldPoint, 1.0f));
}

Vec3 Object::transformDirection(const Vec3& local) const {
    // Uses the rotation alone, so position and scale have no effect and the length is kept, unlike
    // transformPoint().
    return rotation() * local;
}

void Object::attach(std::unique_ptr<Component> c) {
    // Ownership passes to the World here; add() takes its reference beforehand because its own
    // pointer is empty afterwards.
    world_->registerComponent(*this, std::move(c));
}

}  // namespace tl
