#include "platform/physics/physics_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>

#include "platform/core/hook_caller.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/physics/collider_geometry.h"
#include "platform/physics/vehicle_rig.h"
#include "platform/physics/wheeled_vehicle.h"

namespace tl {

namespace {

// Collision filter groups: static colliders only ever meet colliders that move with a body,
// so the hundreds of static triggers of a scene never pair up among themselves.
constexpr int kStaticGroup = 1;
constexpr int kMovingGroup = 2;
// Rays longer than this are cut here; the broadphase needs a finite end point.
constexpr float kRayReach = 1e5f;
// Placement noise below this does not rebuild a simulated body's shape.
constexpr float kPartTolerance = 1e-5f;
// A frame's part tree is rebuilt balanced after this many parts joined it. Bullet inserts
// each part next to its nearest one, so a line that grows at one end becomes a chain as deep
// as it is long, and every move or ray cast inside it walks the chain.
constexpr int kRebalanceAfterJoins = 32;
// The most parts one Bullet object of a frame holds.
constexpr std::size_t kPartsPerChunk = 64;
// Emptied chunks kept for the next ones a frame needs.
constexpr std::size_t kSpareChunks = 8;
// Objects a ray's path crosses, as Bullet's broadphase finds them, before the lists grow.
constexpr std::size_t kRayCandidateRoom = 64;
// Chunks of frames that change in one step (every chunk of a long line, as it turns).
constexpr std::size_t kChangedFrameRoom = 32;
// Contact events of one step before their lists grow.
constexpr std::size_t kEventRoom = 64;
// Map nodes of pairs that stopped touching, kept for the next pairs that touch.
constexpr std::size_t kSparePairNodes = 1024;
// Below this many leaves the rebuild pairs parts by search (cubic); above, it splits by axis.
constexpr int kRebalancePairingBelow = 8;
// How much larger than a moving part its box in the part tree is (metres on each side).
constexpr btScalar kPartMargin = 0.25f;

btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
btQuaternion toBt(const Quat& q) {
    return {q.x, q.y, q.z, q.w};
}
btTransform toBt(const Vec3& p, const Quat& q) {
    return btTransform(toBt(q), toBt(p));
}
Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

bool finite(const Vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::unique_ptr<btCollisionShape> makeShape(const ColliderGeometry& g) {
    switch (g.kind()) {
        case ColliderShape::Kind::Box:
            return std::make_unique<btBoxShape>(toBt(g.halfExtents()));
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(g.radius());
        case ColliderShape::Kind::Capsule: {
            const float segment = 2 * g.halfSegment();
            if (g.axis() == 0) return std::make_unique<btCapsuleShapeX>(g.radius(), segment);
            if (g.axis() == 2) return std::make_unique<btCapsuleShapeZ>(g.radius(), segment);
            return std::make_unique<btCapsuleShape>(g.radius(), segment);
        }
    }
    return std::make_unique<btSphereShape>(g.radius());
}

// Gives a shape made by makeShape(was) the size of `now`, where it is, as though made afresh
// by makeShape(now): a collider that grows or shrinks (a hurdle scaled in) keeps its shape
// and allocates nothing. False when `now` needs another kind of shape.
bool resizeShape(btCollisionShape& shape, const ColliderGeometry& was,
                 const ColliderGeometry& now) {
    if (was.kind() != now.kind()) return false;
    switch (now.kind()) {
        case ColliderShape::Kind::Box: {
            auto& box = static_cast<btBoxShape&>(shape);
            box.~btBoxShape();
            new (&box) btBoxShape(toBt(now.halfExtents()));
            return true;
        }
        case ColliderShape::Kind::Sphere: {
            auto& sphere = static_cast<btSphereShape&>(shape);
            sphere.~btSphereShape();
            new (&sphere) btSphereShape(now.radius());
            return true;
        }
        case ColliderShape::Kind::Capsule:
            break;  // three classes, one per axis: made afresh
    }
    return false;
}

struct BodyEntry;
struct ColliderEntry;

// What a Bullet object stands for: one collider, or the solid colliders of a simulated body
// (one compound shape, one part per collider).
struct Proxy {
    bool trigger = false;
    bool simulated = false;
    bool frame = false;                // a FrameProxy: its parts are placed in its frame's space
    const BodyEntry* owner = nullptr;  // the body it moves with; null when static

    virtual ~Proxy() = default;
    virtual int partCount() const = 0;
    virtual ColliderEntry* part(int index) = 0;
};

Proxy* proxyOf(const btCollisionObject* o) {
    return o ? static_cast<Proxy*>(o->getUserPointer()) : nullptr;
}

// Static: no body; its own static object, or a part of its top-level object's frame once that
// object has moved or turned as a whole. Moving: its own kinematic object that follows its
// object (colliders of a kinematic body, and triggers of a simulated one). Part: a solid
// collider of a simulated body.
enum class Role { Static, Moving, Part };

struct FrameProxy;

struct ColliderEntry final : Proxy {
    Collider* collider = nullptr;
    Handle handle;
    std::size_t slot = 0;
    BodyEntry* body = nullptr;
    Role role = Role::Static;
    bool built = false;
    bool warned = false;
    std::uint64_t seenVersion = 0;
    ColliderShape shape;
    ColliderGeometry geometry;           // Static: in its frame's space; otherwise in world space
    const Object* staticRoot = nullptr;  // Static: its top-level object
    FrameProxy* frame = nullptr;         // Static, in a frame
    int framePart = -1;                  // Static, in a frame: its child index in the compound
    btTransform partTransform = btTransform::getIdentity();  // Part: relative to its body
    std::unique_ptr<btCollisionShape> btShape;
    std::unique_ptr<btRigidBody> object;  // Static and Moving

    int partCount() const override { return 1; }
    ColliderEntry* part(int) override { return this; }
};

// A compound whose box only ever grows between refits: a part that moves takes its new box
// in at once, and the full recomputation (every part) waits until enough parts have gone.
struct FrameShape final : btCompoundShape {
    // Room for a full chunk from the start: parts join a chunk one by one, in frames that
    // should not allocate.
    FrameShape() : btCompoundShape(true, int(kPartsPerChunk)) {}
    void grow(const btVector3& low, const btVector3& high) {
        m_localAabbMin.setMin(low);
        m_localAabbMax.setMax(high);
    }
    // A part's shape took a new size in place: what the compound keeps of it follows.
    void resizedPart(int index) {
        btCompoundShapeChild& child = m_children[index];
        child.m_childMargin = child.m_childShape->getMargin();
        ++m_updateRevision;
    }
    // Places a part. Its box in the part tree is kept a margin larger than the part, so a
    // part that bobs or spins in place (a coin) leaves the tree alone most frames.
    void placePart(int index, const btTransform& t, btVector3& low, btVector3& high) {
        btCompoundShapeChild& child = m_children[index];
        child.m_transform = t;
        child.m_childShape->getAabb(t, low, high);
        btDbvtVolume box = btDbvtVolume::FromMM(low, high);
        m_dynamicAabbTree->update(child.m_node, box, kPartMargin);
    }
};

// Static colliders of one kind (solid or trigger) under one top-level object, as one Bullet
// object placed where that object is: the whole hierarchy moving or turning as one moves a
// few Bullet objects, and the parts stay where they are in its space. A frame holds its
// parts in chunks of at most kPartsPerChunk, in the order they joined, because Bullet's
// contact test of a compound walks all of its children every step and starts again from
// scratch whenever one joins or leaves.
struct FrameProxy final : Proxy {
    const Object* root = nullptr;
    std::vector<ColliderEntry*> parts;  // in compound child order
    std::unique_ptr<FrameShape> shape;
    std::unique_ptr<btRigidBody> object;
    int removedSinceRefit = 0;
    int joinedSinceBalance = 0;
    bool boundsChanged = false;  // the Bullet object's box needs updating at the end of a sync

    int partCount() const override { return int(parts.size()); }
    ColliderEntry* part(int index) override {
        return index >= 0 && index < int(parts.size()) ? parts[std::size_t(index)] : nullptr;
    }
};

// A top-level object's frame: its solid and its trigger colliders, each in chunks.
struct Frame {
    using Chunks = std::vector<std::unique_ptr<FrameProxy>>;
    const Object* root = nullptr;
    btTransform placement = btTransform::getIdentity();
    Chunks solid, trigger;
    Chunks& of(bool isTrigger) { return isTrigger ? trigger : solid; }
    bool empty() const { return solid.empty() && trigger.empty(); }
};

struct BodyEntry final : Proxy {
    Body* body = nullptr;
    Handle handle;
    Object* object = nullptr;
    std::size_t slot = 0;
    bool kinematic = false;
    bool dirty = true;  // the simulated body needs rebuilding from its parts
    bool warnedMass = false;
    float builtMass = 0;
    std::uint64_t seenVersion = 0;
    std::vector<ColliderEntry*> parts;  // in compound child order
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btRigidBody> rigid;  // simulated bodies only
    Vec3 velocity{0, 0, 0};              // kinematic: movement over the last step; else until built
    Vec3 lastPosition{0, 0, 0};          // kinematic
    Vec3 impactVelocity{0, 0, 0};        // at the start of the current step
    Vec3 spin{0, 0, 0};                  // until built
    Vec3 pushForce{0, 0, 0};             // for the coming step
    Vec3 pushTorque{0, 0, 0};

    int partCount() const override { return int(parts.size()); }
    ColliderEntry* part(int index) override {
        return index >= 0 && index < int(parts.size()) ? parts[std::size_t(index)] : nullptr;
    }
};

// Pairs are keyed by the two colliders' handles, smaller first, so the order of events in a
// step depends only on the scene.
using PairKey = std::pair<std::uint64_t, std::uint64_t>;

struct PairState {
    Ref<Collider> a, b;
    bool trigger = false;
    bool announced = false;  // the begin hooks have started
};

enum class EventKind { TriggerBegin, TriggerStay, TriggerEnd, CollisionBegin };

struct ContactEvent {
    EventKind kind;
    PairKey key;
    Ref<Collider> a, b;
    Collision forA, forB;
};

struct PairFilter final : btOverlapFilterCallback {
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
            !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
            return false;
        const Proxy* a = proxyOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Proxy* b = proxyOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        if (!a || !b) return false;
        // Colliders of one body never meet each other.
        if (a->owner && a->owner == b->owner) return false;
        // Solid pairs without a simulated side have nothing to report or resolve.
        return a->trigger || b->trigger || a->simulated || b->simulated;
    }
};

struct RayCandidates final : btBroadphaseRayCallback {
    std::vector<Proxy*>& found;

    RayCandidates(const btVector3& from, const btVector3& to, std::vector<Proxy*>& found)
        : found(found) {
        found.clear();
        const btVector3 dir = (to - from).normalized();
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0 ? 1u : 0u;
        }
        m_lambda_max = dir.dot(to - from);
    }
    bool process(const btBroadphaseProxy* proxy) override {
        if (Proxy* p = proxyOf(static_cast<const btCollisionObject*>(proxy->m_clientObject)))
            found.push_back(p);
        return true;
    }
};

}  // namespace

namespace {

// Bullet's default pools hold 4096 contact manifolds and 4096 collision algorithms, built
// and touched up front (4.4 MB resident in every run). The game's scenes keep a few hundred
// pairs at most; past a pool's end Bullet takes the heap for the extra ones.
btDefaultCollisionConstructionInfo collisionPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
}

}  // namespace

struct PhysicsWorld::Impl final : WheelGround {
    Impl() {
        spareChunks.reserve(kSpareChunks);
        // Scratch lists, with room for a busy frame from the start.
        changedFrames.reserve(kChangedFrameRoom);
        rayCandidates.reserve(kRayCandidateRoom);
        wheelCandidates.reserve(kRayCandidateRoom);
        for (auto* events : {&endEvents, &beginEvents, &stayEvents, &allEvents})
            events->reserve(kEventRoom);
        touches.reserve(kEventRoom);
        rayHits.reserve(kRayCandidateRoom);
        frameRayParts.reserve(kRayCandidateRoom);
        spareNodes.reserve(kSparePairNodes);
        dynamics.setGravity(toBt(gravity));
        dynamics.setForceUpdateAllAabbs(false);
        dynamics.getPairCache()->setOverlapFilterCallback(&filter);
    }
    ~Impl();

    PairFilter filter;
    btDefaultCollisionConfiguration config{collisionPools()};
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &config};
    btSphereShape emptyShape{0.01f};  // a simulated body without solid colliders
    Vec3 gravity{0, -9.81f, 0};

    World* world = nullptr;
    std::vector<std::unique_ptr<ColliderEntry>> colliders;
    std::unordered_map<const Collider*, ColliderEntry*> colliderOf;
    // The colliders on each object, for the objects the World reports moved.
    std::unordered_map<const Object*, std::vector<ColliderEntry*>> collidersOn;
    // Colliders that joined since the last sync; with the moved objects, all a sync looks at.
    std::vector<ColliderEntry*> joined;
    // The static colliders under each top-level object, and the frames of those top-level
    // objects that have moved or turned as a whole: a hierarchy that never moves keeps one
    // Bullet object per collider, and one that moves as one (a line that turns) gets a frame.
    std::unordered_map<const Object*, std::vector<ColliderEntry*>> staticUnder;
    using FrameMap = std::unordered_map<const Object*, std::unique_ptr<Frame>>;
    FrameMap frames;
    // The last frame emptied, kept in its map node with its chunk lists: the next line that
    // turns takes it (after a restart, the new line's first turn), not the heap.
    FrameMap::node_type spareFrame;
    std::vector<ColliderEntry*> joiningFrame;  // scratch of sync
    std::vector<FrameProxy*> changedFrames;    // scratch of sync
    // A line's segments come and go all run long, emptying chunks and asking for new ones;
    // a chunk made afresh costs several heap blocks in a frame that may spawn nothing.
    std::vector<std::unique_ptr<FrameProxy>> spareChunks;
    btAlignedObjectArray<const btDbvtNode*> frameRayStack;
    std::vector<int> frameRayParts;
    bool tearingDown = false;
    std::vector<std::unique_ptr<BodyEntry>> bodies;
    std::unordered_map<const Body*, BodyEntry*> bodyOf;
    std::unordered_map<const Object*, BodyEntry*> bodyAt;
    bool attachmentsDirty = false;

    using PairMap = std::map<PairKey, PairState>;
    PairMap pairs;
    // Nodes of ended pairs, given to the next pairs that begin: contacts coming and going
    // allocate nothing once warm.
    std::vector<PairMap::node_type> spareNodes;
    PairMap::iterator erasePair(PairMap::iterator it) {
        const auto next = std::next(it);
        PairMap::node_type node = pairs.extract(it);
        node.mapped() = {};
        if (spareNodes.size() < kSparePairNodes) spareNodes.push_back(std::move(node));
        return next;
    }
    void addPair(const PairKey& key, PairState state) {
        if (spareNodes.empty()) makeSpareNodes();
        PairMap::node_type node = std::move(spareNodes.back());
        spareNodes.pop_back();
        node.key() = key;
        node.mapped() = std::move(state);
        pairs.insert(std::move(node));
    }
    // More pairs touch than ever before: nodes for as many again (at least 16) are made at
    // once, so the count settles after a few such steps rather than one node at a time. A
    // node comes only out of a map: each is put in under a key no pair has (no handle has
    // generation 0, so no pair's first key is 0) and taken out at once.
    void makeSpareNodes() {
        const std::size_t batch = std::clamp<std::size_t>(pairs.size(), 16, kSparePairNodes);
        for (std::size_t i = 0; i < batch; ++i) {
            const auto made = pairs.emplace(PairKey{0, i}, PairState{}).first;
            spareNodes.push_back(pairs.extract(made));
        }
    }
    std::vector<Ref<Component>> receiverStack;
    struct Touch {
        ColliderEntry* a = nullptr;
        ColliderEntry* b = nullptr;
        bool trigger = false;
        float depth = 0;
        Vec3 point{0};
        Vec3 normal{0};  // towards a
    };
    std::vector<std::pair<PairKey, Touch>> touches;
    std::vector<ContactEvent> endEvents, beginEvents, stayEvents, allEvents;
    std::vector<Proxy*> rayCandidates;
    std::vector<Proxy*> wheelCandidates;  // apart: wheel rays are cast inside the step
    std::vector<RayHit> rayHits;
    std::uint64_t steps = 0;

    std::vector<std::unique_ptr<VehicleRig>> vehicles;  // in the order they joined

    // Registration.
    void addCollider(Collider& c);
    void removeCollider(Collider& c);
    void addBody(Body& b, const Vec3& velocity, const Vec3& spin);
    // The velocity and spin it had.
    std::optional<std::pair<Vec3, Vec3>> removeBody(Body& b);
    void addVehicle(WheeledVehicle& v);
    void removeVehicle(WheeledVehicle& v);
    VehicleRig* rigOf(const WheeledVehicle& v) const;
    bool castWheelRay(const Vec3& from, const Vec3& to, const btRigidBody* chassis,
                      WheelGround::Hit& hit) override;

    // Bringing the Bullet side up to date with the scene.
    void sync();
    void syncCollider(ColliderEntry& e);
    void syncSimulated(BodyEntry& b);
    void syncVehicle(VehicleRig& rig);
    void switchMode(BodyEntry& b);
    void build(ColliderEntry& e);
    void unbuild(ColliderEntry& e, bool rebuildBody);
    void place(ColliderEntry& e);
    Frame& frameOf(const Object& root);
    void placeFrame(Frame& f);
    void addToFrame(ColliderEntry& e);
    std::unique_ptr<FrameProxy> newChunk(const Object& root, bool trigger,
                                         const btTransform& placement);
    void keepSpare(std::unique_ptr<FrameProxy> chunk);
    void removeFromFrame(ColliderEntry& e);
    void markFrameChanged(FrameProxy& p);
    // Indices of the parts of a frame whose boxes the ray (in the frame's space) crosses.
    const std::vector<int>& framePartsOnRay(const FrameProxy& p, const Vec3& from, const Vec3& to);
    void watch(ColliderEntry& e, bool on);
    void buildSimulated(BodyEntry& b);
    void dropSimulated(BodyEntry& b);
    BodyEntry* bodyFor(const Object& o) const;
    btTransform partTransformOf(const BodyEntry& b, const ColliderGeometry& g) const;
    float massOf(BodyEntry& b);

    // The step.
    void step(float dt);
    void writeBack();
    const std::vector<ContactEvent>& collectEvents();
    Collision collisionFor(const ColliderEntry& own, const ColliderEntry& other, const Vec3& point,
                           const Vec3& normal) const;
    void deliver(const std::vector<ContactEvent>& events);
    void deliverSide(EventKind kind, const PairKey* key, const Ref<Collider>& own,
                     const Ref<Collider>& other, const Collision* collision);

    enum class RayTargets { All, AllNearest, StaticSolidNearest };
    // Fills `hits` (cleared first), nearest first.
    void cast(const Vec3& origin, const Vec3& direction, float maxDistance, int layerMask,
              RayTargets targets, std::vector<RayHit>& hits);
};

PhysicsWorld::Impl::~Impl() {
    // Objects leave the Bullet world before anything they point at goes; the scene objects
    // may be gone already.
    tearingDown = true;
    vehicles.clear();
    for (auto& b : bodies) dropSimulated(*b);
    for (auto& e : colliders) unbuild(*e, false);
    colliders.clear();
    bodies.clear();
}

// ---------------------------------------------------------------- registration

void PhysicsWorld::Impl::addCollider(Collider& c) {
    if (colliderOf.count(&c)) return;
    auto e = std::make_unique<ColliderEntry>();
    e->collider = &c;
    e->handle = c.handle();
    e->slot = colliders.size();
    colliderOf.emplace(&c, e.get());
    collidersOn[&c.object()].push_back(e.get());
    joined.push_back(e.get());
    colliders.push_back(std::move(e));
}

void PhysicsWorld::Impl::removeCollider(Collider& c) {
    auto found = colliderOf.find(&c);
    if (found == colliderOf.end()) return;
    ColliderEntry& e = *found->second;

    // The other side of each trigger pair that has begun gets its end, with this collider
    // (still alive while it is being disabled) as the other one.
    std::vector<std::pair<PairKey, Ref<Collider>>> survivors;
    for (auto it = pairs.begin(); it != pairs.end();) {
        const bool isA = it->second.a.handle() == e.handle;
        if (isA || it->second.b.handle() == e.handle) {
            if (it->second.trigger && it->second.announced)
                survivors.emplace_back(it->first, isA ? it->second.b : it->second.a);
            it = erasePair(it);
        } else {
            ++it;
        }
    }

    unbuild(e, true);
    colliderOf.erase(found);
    Object& o = c.object();
    if (auto on = collidersOn.find(&o); on != collidersOn.end()) {
        std::erase(on->second, &e);
        if (on->second.empty()) collidersOn.erase(on);
    }
    std::erase(joined, &e);
    const std::size_t slot = e.slot;
    if (slot + 1 != colliders.size()) {
        colliders[slot] = std::move(colliders.back());
        colliders[slot]->slot = slot;
    }
    colliders.pop_back();

    const Ref<Collider> leaving(&c);
    for (const auto& [key, survivor] : survivors)
        deliverSide(EventKind::TriggerEnd, nullptr, survivor, leaving, nullptr);
}

void PhysicsWorld::Impl::addBody(Body& body, const Vec3& velocity, const Vec3& spin) {
    if (bodyOf.count(&body)) return;
    Object& o = body.object();
    if (bodyAt.count(&o)) {
        logWarning("Object '" + o.name() + "' has more than one Body; only the first one counts");
        return;
    }
    auto b = std::make_unique<BodyEntry>();
    b->body = &body;
    b->handle = body.handle();
    b->object = &o;
    b->slot = bodies.size();
    b->kinematic = body.kinematic;
    b->velocity = velocity;
    b->spin = spin;
    b->lastPosition = o.position();
    b->owner = b.get();
    bodyAt.emplace(&o, b.get());
    bodyOf.emplace(&body, b.get());
    bodies.push_back(std::move(b));
    attachmentsDirty = true;
}

std::optional<std::pair<Vec3, Vec3>> PhysicsWorld::Impl::removeBody(Body& body) {
    auto found = bodyOf.find(&body);
    if (found == bodyOf.end()) return std::nullopt;
    BodyEntry& b = *found->second;
    const Vec3 velocity = b.rigid ? toVec(b.rigid->getLinearVelocity()) : b.velocity;
    const Vec3 spin = b.rigid ? toVec(b.rigid->getAngularVelocity()) : b.spin;
    dropSimulated(b);
    // Its colliders become static (or join another body) at the next sync.
    for (auto& e : colliders) {
        if (e->body != &b) continue;
        unbuild(*e, false);
        e->body = nullptr;
    }
    bodyAt.erase(b.object);
    bodyOf.erase(found);
    const std::size_t slot = b.slot;
    if (slot + 1 != bodies.size()) {
        bodies[slot] = std::move(bodies.back());
        bodies[slot]->slot = slot;
    }
    bodies.pop_back();
    attachmentsDirty = true;
    return std::make_pair(velocity, spin);
}

void PhysicsWorld::Impl::addVehicle(WheeledVehicle& v) {
    if (rigOf(v)) return;
    vehicles.push_back(std::make_unique<VehicleRig>(v, dynamics, *this));
}

void PhysicsWorld::Impl::removeVehicle(WheeledVehicle& v) {
    std::erase_if(vehicles, [&v](const auto& rig) { return &rig->vehicle() == &v; });
}

VehicleRig* PhysicsWorld::Impl::rigOf(const WheeledVehicle& v) const {
    for (const auto& rig : vehicles)
        if (&rig->vehicle() == &v) return rig.get();
    return nullptr;
}

// ---------------------------------------------------------------- sync

BodyEntry* PhysicsWorld::Impl::bodyFor(const Object& o) const {
    if (bodyAt.empty()) return nullptr;
    for (const Object* p = &o; p; p = p->parent())
        if (auto it = bodyAt.find(p); it != bodyAt.end()) return it->second;
    return nullptr;
}

btTransform PhysicsWorld::Impl::partTransformOf(const BodyEntry& b,
                                                const ColliderGeometry& g) const {
    const btTransform bodyT = toBt(b.object->position(), b.object->rotation());
    return bodyT.inverse() * toBt(g.position(), g.rotation());
}

float PhysicsWorld::Impl::massOf(BodyEntry& b) {
    const float m = b.body->mass;
    if (std::isfinite(m) && m > 0) return m;
    if (!b.warnedMass) {
        logWarning("Body on '" + b.object->name() + "' has mass " + std::to_string(m) +
                   "; it must be more than 0, using 1");
        b.warnedMass = true;
    }
    return 1;
}

// Only what changed: colliders that joined, and those whose objects the World reports moved.
// A change of bodies (one added, removed or switched) looks at every collider once.
void PhysicsWorld::Impl::sync() {
    for (auto& b : bodies) {
        if (b->body->kinematic != b->kinematic) {
            switchMode(*b);
            attachmentsDirty = true;
        }
    }
    const std::vector<Handle>& moved = world->takeMovedObjects();
    // Top-level objects that moved as a whole: their frames follow, and the static colliders
    // of one that has none yet join a new one.
    for (const Handle& h : moved) {
        const auto* o = static_cast<const Object*>(world->handles().resolve(h));
        if (!o || o->parent()) continue;
        if (auto f = frames.find(o); f != frames.end()) {
            placeFrame(*f->second);
            continue;
        }
        auto under = staticUnder.find(o);
        if (under == staticUnder.end()) continue;
        frameOf(*o);
        joiningFrame = under->second;
        for (ColliderEntry* e : joiningFrame) {
            unbuild(*e, true);
            syncCollider(*e);
        }
    }
    if (attachmentsDirty) {
        for (auto& e : colliders) syncCollider(*e);
    } else {
        for (ColliderEntry* e : joined) syncCollider(*e);
        for (const Handle& h : moved) {
            const auto* o = static_cast<const Object*>(world->handles().resolve(h));
            if (!o) continue;
            if (auto on = collidersOn.find(o); on != collidersOn.end())
                for (ColliderEntry* e : on->second) syncCollider(*e);
        }
    }
    for (FrameProxy* p : changedFrames) {
        p->boundsChanged = false;
        if (p->shape && p->joinedSinceBalance >= kRebalanceAfterJoins) {
            // The parts' leaves stay, so the compound's children keep pointing at them.
            p->shape->getDynamicAabbTree()->optimizeTopDown(kRebalancePairingBelow);
            p->joinedSinceBalance = 0;
        }
        if (p->object) dynamics.updateSingleAabb(p->object.get());
    }
    changedFrames.clear();
    joined.clear();
    attachmentsDirty = false;
    for (auto& b : bodies)
        if (!b->kinematic) syncSimulated(*b);
    for (auto& v : vehicles) syncVehicle(*v);
}

void PhysicsWorld::Impl::syncVehicle(VehicleRig& rig) {
    // The chassis is the Body on the vehicle's own object.
    const auto it = bodyAt.find(&rig.vehicle().object());
    BodyEntry* b = it == bodyAt.end() ? nullptr : it->second;
    if (!b || b->kinematic || !b->rigid) {
        rig.unbind();
        return;
    }
    rig.bind(b->rigid.get(), b->body->useGravity ? glm::length(gravity) : 0.0f);
}

void PhysicsWorld::Impl::switchMode(BodyEntry& b) {
    if (b.rigid) b.velocity = toVec(b.rigid->getLinearVelocity());
    b.spin = Vec3(0);  // a kinematic body has none, and a simulated one starts without
    dropSimulated(b);
    for (auto& e : colliders)
        if (e->body == &b) unbuild(*e, false);
    b.kinematic = b.body->kinematic;
    b.lastPosition = b.object->position();
    b.dirty = true;
}

void PhysicsWorld::Impl::syncCollider(ColliderEntry& e) {
    const Collider& c = *e.collider;
    const Object& o = c.object();
    const ColliderShape shape = c.shape();
    const bool trigger = c.isTrigger;
    const std::uint64_t version = o.transformVersion();
    if (e.built && !attachmentsDirty && version == e.seenVersion && shape == e.shape &&
        trigger == e.trigger)
        return;

    BodyEntry* body = bodyFor(o);
    const Role role = !body                          ? Role::Static
                      : (body->kinematic || trigger) ? Role::Moving
                                                     : Role::Part;
    const Object* root = &o;
    while (root->parent()) root = root->parent();
    bool bad = false;
    ColliderGeometry g = ColliderGeometry::solve(shape, o, &bad);
    const bool framed = role == Role::Static && frames.count(root);
    if (framed) g = g.relativeTo(root->position(), root->rotation());
    if (bad && !e.warned) {
        logWarning("Collider on '" + o.name() +
                   "' has a negative, non-finite or out-of-range size; it is clamped");
        e.warned = true;
    }
    e.seenVersion = version;
    e.shape = shape;
    // Where the collider lives in Bullet is as it was: the same role, body and kind, and a
    // static one under the same top-level object, in or out of its frame as before.
    const bool sameHome =
        e.built && role == e.role && body == e.body && trigger == e.trigger &&
        (role != Role::Static || (root == e.staticRoot && framed == (e.frame != nullptr)));
    const bool sameSize = g.sameSize(e.geometry);
    const bool rebuild = !sameHome || !sameSize;
    // Only the size changed: the shape takes it in place (parts of a simulated body are
    // rebuilt with their body, which keeps its own boxes of them).
    const bool sizeOnly = sameHome && !sameSize && role != Role::Part && e.btShape;
    const ColliderGeometry was = e.geometry;
    e.geometry = g;
    if (sizeOnly && resizeShape(*e.btShape, was, g)) {
        if (e.frame) e.frame->shape->resizedPart(e.framePart);
        place(e);
    } else if (rebuild) {
        unbuild(e, true);
        e.role = role;
        e.body = body;
        e.trigger = trigger;
        build(e);
    } else {
        place(e);
    }
}

void PhysicsWorld::Impl::build(ColliderEntry& e) {
    e.btShape = makeShape(e.geometry);
    e.owner = e.body;
    e.simulated = false;
    if (e.role == Role::Part) {
        e.trigger = false;
        e.partTransform = partTransformOf(*e.body, e.geometry);
        e.body->parts.push_back(&e);
        e.body->dirty = true;
        e.built = true;
        watch(e, true);
        return;
    }
    if (e.role == Role::Static) {
        const Object* root = &e.collider->object();
        while (root->parent()) root = root->parent();
        e.staticRoot = root;
        std::vector<ColliderEntry*>& under = staticUnder[root];
        // The top-level object is watched too: its first move as a whole makes the frame.
        if (under.empty()) const_cast<Object*>(root)->addTransformWatcher();
        under.push_back(&e);
        if (frames.count(root)) {
            addToFrame(e);
            e.built = true;
            watch(e, true);
            return;
        }
    }
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, e.btShape.get());
    e.object = std::make_unique<btRigidBody>(info);
    const btTransform t = toBt(e.geometry.position(), e.geometry.rotation());
    e.object->setWorldTransform(t);
    e.object->setInterpolationWorldTransform(t);
    int flags = e.object->getCollisionFlags();
    if (e.role == Role::Moving)
        flags =
            (flags & ~btCollisionObject::CF_STATIC_OBJECT) | btCollisionObject::CF_KINEMATIC_OBJECT;
    if (e.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    e.object->setCollisionFlags(flags);
    e.object->setUserPointer(static_cast<Proxy*>(&e));
    if (e.role == Role::Static) {
        dynamics.addRigidBody(e.object.get(), kStaticGroup, kMovingGroup);
    } else {
        dynamics.addRigidBody(e.object.get(), kMovingGroup, kStaticGroup | kMovingGroup);
        e.object->setActivationState(DISABLE_DEACTIVATION);
    }
    e.built = true;
    watch(e, true);
}

// Colliders in a frame keep their placement in its space, so they hear only of moves inside
// the hierarchy; the others of every move.
void PhysicsWorld::Impl::watch(ColliderEntry& e, bool on) {
    if (tearingDown) return;
    Object& o = e.collider->object();
    if (e.frame) {
        on ? o.addRelativeTransformWatcher() : o.removeRelativeTransformWatcher();
    } else {
        on ? o.addTransformWatcher() : o.removeTransformWatcher();
    }
}

Frame& PhysicsWorld::Impl::frameOf(const Object& root) {
    if (auto it = frames.find(&root); it != frames.end()) return *it->second;
    FrameMap::iterator made;
    if (spareFrame) {
        spareFrame.key() = &root;
        made = frames.insert(std::move(spareFrame)).position;
    } else {
        made = frames.emplace(&root, std::make_unique<Frame>()).first;
    }
    Frame& f = *made->second;
    f.root = &root;
    f.placement = toBt(root.position(), root.rotation());
    return f;
}

void PhysicsWorld::Impl::placeFrame(Frame& f) {
    f.placement = toBt(f.root->position(), f.root->rotation());
    for (Frame::Chunks* chunks : {&f.solid, &f.trigger}) {
        for (const auto& p : *chunks) {
            p->object->setWorldTransform(f.placement);
            p->object->setInterpolationWorldTransform(f.placement);
            markFrameChanged(*p);
        }
    }
}

void PhysicsWorld::Impl::markFrameChanged(FrameProxy& p) {
    if (p.boundsChanged) return;
    p.boundsChanged = true;
    changedFrames.push_back(&p);
}

void PhysicsWorld::Impl::addToFrame(ColliderEntry& e) {
    const Object* root = &e.collider->object();
    while (root->parent()) root = root->parent();
    Frame& f = frameOf(*root);
    Frame::Chunks& chunks = f.of(e.trigger);
    if (chunks.empty() || chunks.back()->parts.size() >= kPartsPerChunk)
        chunks.push_back(newChunk(*root, e.trigger, f.placement));
    FrameProxy& p = *chunks.back();
    e.frame = &p;
    e.framePart = int(p.parts.size());
    e.owner = nullptr;
    e.simulated = false;
    p.shape->addChildShape(toBt(e.geometry.position(), e.geometry.rotation()), e.btShape.get());
    p.parts.push_back(&e);
    ++p.joinedSinceBalance;
    markFrameChanged(p);
}

// A spare chunk if there is one, else a new one; either way empty and in the Bullet world.
std::unique_ptr<FrameProxy> PhysicsWorld::Impl::newChunk(const Object& root, bool trigger,
                                                         const btTransform& placement) {
    std::unique_ptr<FrameProxy> p;
    if (!spareChunks.empty()) {
        p = std::move(spareChunks.back());
        spareChunks.pop_back();
    } else {
        p = std::make_unique<FrameProxy>();
        p->frame = true;
        p->shape = std::make_unique<FrameShape>();
        p->parts.reserve(kPartsPerChunk);
        btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, p->shape.get());
        p->object = std::make_unique<btRigidBody>(info);
        p->object->setUserPointer(static_cast<Proxy*>(p.get()));
    }
    p->root = &root;
    p->trigger = trigger;
    p->object->setWorldTransform(placement);
    p->object->setInterpolationWorldTransform(placement);
    const int flags = p->object->getCollisionFlags() & ~btCollisionObject::CF_NO_CONTACT_RESPONSE;
    p->object->setCollisionFlags(trigger ? flags | btCollisionObject::CF_NO_CONTACT_RESPONSE
                                         : flags);
    dynamics.addRigidBody(p->object.get(), kStaticGroup, kMovingGroup);
    return p;
}

// An emptied chunk, out of the Bullet world already, waits for the next one asked for.
void PhysicsWorld::Impl::keepSpare(std::unique_ptr<FrameProxy> chunk) {
    if (spareChunks.size() >= kSpareChunks) return;
    chunk->root = nullptr;
    chunk->removedSinceRefit = 0;
    chunk->joinedSinceBalance = 0;
    chunk->boundsChanged = false;
    // The shape's box still spans its last parts; a chunk's box only grows as parts join.
    chunk->shape->recalculateLocalAabb();
    spareChunks.push_back(std::move(chunk));
}

void PhysicsWorld::Impl::removeFromFrame(ColliderEntry& e) {
    FrameProxy& p = *e.frame;
    const int index = e.framePart;
    // Bullet moves the last child into the gap; the parts follow suit.
    p.shape->removeChildShapeByIndex(index);
    p.parts[std::size_t(index)] = p.parts.back();
    p.parts[std::size_t(index)]->framePart = index;
    p.parts.pop_back();
    e.frame = nullptr;
    e.framePart = -1;
    if (!p.parts.empty()) {
        if (++p.removedSinceRefit > int(p.parts.size()) / 2 + 16) {
            p.shape->recalculateLocalAabb();
            p.removedSinceRefit = 0;
        }
        markFrameChanged(p);
        return;
    }
    // The last part went: so does the chunk, and the frame once it has no chunks.
    dynamics.removeRigidBody(p.object.get());
    if (p.boundsChanged) std::erase(changedFrames, &p);
    auto it = frames.find(p.root);
    if (it == frames.end()) return;
    Frame::Chunks& chunks = it->second->of(p.trigger);
    auto chunk = std::find_if(chunks.begin(), chunks.end(),
                              [&](const std::unique_ptr<FrameProxy>& c) { return c.get() == &p; });
    if (chunk != chunks.end()) {
        std::unique_ptr<FrameProxy> emptied = std::move(*chunk);
        chunks.erase(chunk);
        if (!tearingDown) keepSpare(std::move(emptied));
    }
    if (!it->second->empty()) return;
    if (tearingDown) {
        frames.erase(it);
    } else {
        spareFrame = frames.extract(it);
    }
}

void PhysicsWorld::Impl::unbuild(ColliderEntry& e, bool rebuildBody) {
    if (!e.built) return;
    watch(e, false);
    if (e.role == Role::Static) {
        if (e.frame) {
            removeFromFrame(e);
        } else if (e.object) {
            dynamics.removeRigidBody(e.object.get());
            e.object.reset();
        }
        if (auto under = staticUnder.find(e.staticRoot); under != staticUnder.end()) {
            std::erase(under->second, &e);
            if (under->second.empty()) {
                if (!tearingDown) const_cast<Object*>(e.staticRoot)->removeTransformWatcher();
                staticUnder.erase(under);
            }
        }
        e.staticRoot = nullptr;
    } else if (e.role == Role::Part) {
        BodyEntry& b = *e.body;
        std::erase(b.parts, &e);
        b.dirty = true;
        // The compound still points at this shape: replace it before the shape goes.
        if (rebuildBody && b.rigid) buildSimulated(b);
    } else if (e.object) {
        dynamics.removeRigidBody(e.object.get());
        e.object.reset();
    }
    e.btShape.reset();
    e.built = false;
}

void PhysicsWorld::Impl::place(ColliderEntry& e) {
    if (e.role == Role::Part) {
        const btTransform rel = partTransformOf(*e.body, e.geometry);
        const bool moved =
            (rel.getOrigin() - e.partTransform.getOrigin()).length() > kPartTolerance ||
            std::fabs(std::fabs(rel.getRotation().dot(e.partTransform.getRotation())) - 1) >
                kPartTolerance;
        if (moved) {
            e.partTransform = rel;
            e.body->dirty = true;
        }
        return;
    }
    const btTransform t = toBt(e.geometry.position(), e.geometry.rotation());
    if (e.frame) {
        FrameProxy& p = *e.frame;
        btVector3 low, high;
        p.shape->placePart(e.framePart, t, low, high);
        p.shape->grow(low, high);
        markFrameChanged(p);
        return;
    }
    e.object->setWorldTransform(t);
    // A kinematic object keeps its previous placement so Bullet can tell its velocity.
    if (e.role == Role::Static) e.object->setInterpolationWorldTransform(t);
    dynamics.updateSingleAabb(e.object.get());
}

void PhysicsWorld::Impl::dropSimulated(BodyEntry& b) {
    if (b.rigid) {
        // A vehicle on it leaves the simulation before its chassis goes.
        for (auto& v : vehicles)
            if (v->chassis() == b.rigid.get()) v->unbind();
        dynamics.removeRigidBody(b.rigid.get());
        b.rigid.reset();
    }
    b.compound.reset();
    b.dirty = true;
}

void PhysicsWorld::Impl::buildSimulated(BodyEntry& b) {
    const Vec3 velocity = b.rigid ? toVec(b.rigid->getLinearVelocity()) : b.velocity;
    const btVector3 spin = b.rigid ? b.rigid->getAngularVelocity() : toBt(b.spin);
    if (b.rigid) dynamics.removeRigidBody(b.rigid.get());

    auto compound = std::make_unique<btCompoundShape>(true, int(b.parts.size()));
    for (ColliderEntry* p : b.parts) compound->addChildShape(p->partTransform, p->btShape.get());
    btCollisionShape* shape =
        b.parts.empty() ? static_cast<btCollisionShape*>(&emptyShape) : compound.get();
    const float mass = massOf(b);
    btVector3 inertia(0, 0, 0);
    shape->calculateLocalInertia(mass, inertia);
    if (!b.rigid) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.rigid = std::make_unique<btRigidBody>(info);
        b.rigid->setUserPointer(static_cast<Proxy*>(&b));
        const btTransform t = toBt(b.object->position(), b.object->rotation());
        b.rigid->setWorldTransform(t);
        b.rigid->setInterpolationWorldTransform(t);
        b.seenVersion = b.object->transformVersion();
    } else {
        b.rigid->setCollisionShape(shape);
        b.rigid->setMassProps(mass, inertia);
        b.rigid->updateInertiaTensor();
    }
    b.compound = std::move(compound);
    b.rigid->setFlags(b.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    dynamics.addRigidBody(b.rigid.get(), kMovingGroup,
                          b.parts.empty() ? 0 : kStaticGroup | kMovingGroup);
    b.rigid->setActivationState(DISABLE_DEACTIVATION);
    b.rigid->setLinearVelocity(toBt(velocity));
    b.rigid->setAngularVelocity(spin);
    b.builtMass = mass;
    b.simulated = true;
    b.dirty = false;
}

void PhysicsWorld::Impl::syncSimulated(BodyEntry& b) {
    if (b.dirty || !b.rigid || massOf(b) != b.builtMass) buildSimulated(b);
    const std::uint64_t version = b.object->transformVersion();
    if (version != b.seenVersion) {
        // Moved by game code: the body jumps there and keeps its velocity.
        const btTransform t = toBt(b.object->position(), b.object->rotation());
        b.rigid->setWorldTransform(t);
        b.rigid->setInterpolationWorldTransform(t);
        dynamics.updateSingleAabb(b.rigid.get());
        b.seenVersion = version;
    }
    b.rigid->setGravity(b.body->useGravity ? toBt(gravity) : btVector3(0, 0, 0));
}

// ---------------------------------------------------------------- step

void PhysicsWorld::Impl::step(float dt) {
    sync();
    for (auto& b : bodies) {
        if (b->kinematic) {
            const Vec3 p = b->object->position();
            b->velocity = (p - b->lastPosition) / dt;
            b->lastPosition = p;
            b->impactVelocity = b->velocity;
        } else if (b->rigid) {
            b->impactVelocity = toVec(b->rigid->getLinearVelocity());
            if (b->pushForce != Vec3(0)) b->rigid->applyCentralForce(toBt(b->pushForce));
            if (b->pushTorque != Vec3(0)) b->rigid->applyTorque(toBt(b->pushTorque));
        }
        b->pushForce = b->pushTorque = Vec3(0);
    }
    for (auto& v : vehicles) v->applyInputs(dt);
    // Trigger overlaps are judged from this step's contacts alone, not from points Bullet
    // keeps from earlier steps (those only help stacking).
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        if ((m->getBody0()->getCollisionFlags() | m->getBody1()->getCollisionFlags()) &
            btCollisionObject::CF_NO_CONTACT_RESPONSE)
            m->clearManifold();
    }
    dynamics.stepSimulation(dt, 0, dt);
    writeBack();
    for (auto& v : vehicles) v->readOutputs();
    ++steps;
    deliver(collectEvents());
}

void PhysicsWorld::Impl::writeBack() {
    for (auto& b : bodies) {
        if (b->kinematic || !b->rigid) continue;
        const btTransform& t = b->rigid->getWorldTransform();
        b->object->setPositionAndRotation(toVec(t.getOrigin()), toQuat(t.getRotation()));
        b->seenVersion = b->object->transformVersion();
    }
}

Collision PhysicsWorld::Impl::collisionFor(const ColliderEntry& own, const ColliderEntry& other,
                                           const Vec3& point, const Vec3& normal) const {
    Collision c;
    c.collider = other.collider;
    c.object = &other.collider->object();
    c.body = other.body ? other.body->body : nullptr;
    c.ownCollider = own.collider;
    c.point = point;
    c.normal = normal;
    const Vec3 ownVelocity = own.body ? own.body->impactVelocity : Vec3(0);
    const Vec3 otherVelocity = other.body ? other.body->impactVelocity : Vec3(0);
    c.relativeVelocity = otherVelocity - ownVelocity;
    return c;
}

const std::vector<ContactEvent>& PhysicsWorld::Impl::collectEvents() {
    // Scratch lists live in Impl and keep their capacity: a step allocates nothing once warm.
    std::vector<std::pair<PairKey, Touch>>& now = touches;
    now.clear();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
        Proxy* p0 = proxyOf(m->getBody0());
        Proxy* p1 = proxyOf(m->getBody1());
        if (!p0 || !p1) continue;
        for (int j = 0; j < m->getNumContacts(); ++j) {
            const btManifoldPoint& pt = m->getContactPoint(j);
            ColliderEntry* a = p0->part(pt.m_index0);
            ColliderEntry* b = p1->part(pt.m_index1);
            if (!a || !b || a == b) continue;
            const bool trigger = a->trigger || b->trigger;
            // Triggers need real overlap; solid contacts count within Bullet's contact margin.
            if (trigger ? pt.getDistance() > 0 : !(p0->simulated || p1->simulated)) continue;
            Vec3 normal = toVec(pt.m_normalWorldOnB);
            if (b->handle.key() < a->handle.key()) {
                std::swap(a, b);
                normal = -normal;
            }
            const Vec3 point =
                (toVec(pt.getPositionWorldOnA()) + toVec(pt.getPositionWorldOnB())) * 0.5f;
            const PairKey key{a->handle.key(), b->handle.key()};
            now.push_back({key, Touch{a, b, trigger, pt.getDistance(), point, normal}});
        }
    }
    // One touch per pair, the deepest, in key order.
    std::sort(now.begin(), now.end(), [](const auto& x, const auto& y) {
        return x.first != y.first ? x.first < y.first : x.second.depth < y.second.depth;
    });
    now.erase(std::unique(now.begin(), now.end(),
                          [](const auto& x, const auto& y) { return x.first == y.first; }),
              now.end());
    auto touching = [&](const PairKey& key) {
        return std::binary_search(now.begin(), now.end(), std::make_pair(key, Touch{}),
                                  [](const auto& x, const auto& y) { return x.first < y.first; });
    };

    std::vector<ContactEvent>& ends = endEvents;
    std::vector<ContactEvent>& begins = beginEvents;
    std::vector<ContactEvent>& stays = stayEvents;
    ends.clear();
    begins.clear();
    stays.clear();
    for (auto it = pairs.begin(); it != pairs.end();) {
        if (touching(it->first)) {
            ++it;
            continue;
        }
        if (it->second.trigger)
            ends.push_back({EventKind::TriggerEnd, it->first, it->second.a, it->second.b, {}, {}});
        it = erasePair(it);
    }
    for (const auto& [key, t] : now) {
        auto it = pairs.find(key);
        if (it != pairs.end() && it->second.trigger == t.trigger) {
            if (t.trigger)
                stays.push_back({EventKind::TriggerStay, key, it->second.a, it->second.b, {}, {}});
            continue;
        }
        if (it != pairs.end()) {
            // A collider became or stopped being a trigger while touching.
            if (it->second.trigger)
                ends.push_back({EventKind::TriggerEnd, key, it->second.a, it->second.b, {}, {}});
            erasePair(it);
        }
        PairState state{Ref<Collider>(t.a->collider), Ref<Collider>(t.b->collider), t.trigger,
                        false};
        ContactEvent ev{t.trigger ? EventKind::TriggerBegin : EventKind::CollisionBegin,
                        key,
                        state.a,
                        state.b,
                        {},
                        {}};
        if (!t.trigger) {
            ev.forA = collisionFor(*t.a, *t.b, t.point, t.normal);
            ev.forB = collisionFor(*t.b, *t.a, t.point, -t.normal);
        }
        addPair(key, std::move(state));
        begins.push_back(std::move(ev));
    }
    std::vector<ContactEvent>& events = allEvents;
    events.clear();
    for (auto& e : ends) events.push_back(std::move(e));
    for (auto& e : begins) events.push_back(std::move(e));
    for (auto& e : stays) events.push_back(std::move(e));
    return events;
}

void PhysicsWorld::Impl::deliver(const std::vector<ContactEvent>& events) {
    for (const ContactEvent& ev : events) {
        if (ev.kind == EventKind::TriggerEnd) {
            deliverSide(ev.kind, nullptr, ev.a, ev.b, nullptr);
            deliverSide(ev.kind, nullptr, ev.b, ev.a, nullptr);
            continue;
        }
        // A hook earlier in this step may have removed one side: then the pair is gone.
        auto it = pairs.find(ev.key);
        if (it == pairs.end()) continue;
        if (ev.kind != EventKind::TriggerStay) it->second.announced = true;
        deliverSide(ev.kind, &ev.key, ev.a, ev.b, &ev.forA);
        deliverSide(ev.kind, &ev.key, ev.b, ev.a, &ev.forB);
    }
}

void PhysicsWorld::Impl::deliverSide(EventKind kind, const PairKey* key, const Ref<Collider>& own,
                                     const Ref<Collider>& other, const Collision* collision) {
    Collider* self = own.get();
    // A collider that left the physics world hears nothing more.
    if (!self || !colliderOf.count(self)) return;
    // The collider's object, and its body's object when that is an ancestor. The list is a
    // stack shared by nested deliveries (a hook that removes a collider delivers its ends at
    // once), walked by index, and cut back afterwards: no allocation once it has grown.
    const std::size_t first = receiverStack.size();
    auto addAll = [&](const Object& o) {
        for (const auto& c : o.components())
            if (!c->destroyed()) receiverStack.emplace_back(c.get());
    };
    addAll(self->object());
    if (Body* body = self->attachedBody(); body && &body->object() != &self->object())
        addAll(body->object());

    struct CutBack {
        std::vector<Ref<Component>>& stack;
        std::size_t size;
        ~CutBack() { stack.resize(size); }
    } cutBack{receiverStack, first};
    const std::size_t last = receiverStack.size();
    for (std::size_t i = first; i < last; ++i) {
        // Pairs that began or stay must still exist; an end needs both colliders alive.
        if (key && !pairs.count(*key)) return;
        Collider* o = other.get();
        if (!o || !own.get()) return;
        Component* c = receiverStack[i].get();
        if (!c || !c->isActiveAndEnabled() || c->object().destroying()) continue;
        switch (kind) {
            case EventKind::TriggerBegin:
                HookCaller::triggerBegin(*c, *o);
                break;
            case EventKind::TriggerStay:
                HookCaller::triggerStay(*c, *o);
                break;
            case EventKind::TriggerEnd:
                HookCaller::triggerEnd(*c, *o);
                break;
            case EventKind::CollisionBegin:
                HookCaller::collisionBegin(*c, *collision);
                break;
        }
    }
}

// ---------------------------------------------------------------- ray casts

void PhysicsWorld::Impl::cast(const Vec3& origin, const Vec3& direction, float maxDistance,
                              int layerMask, RayTargets targets, std::vector<RayHit>& hits) {
    hits.clear();
    if (!finite(origin) || !finite(direction) || std::isnan(maxDistance)) {
        logWarning("Ray cast with a non-finite origin, direction or length ignored");
        return;
    }
    const float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance > 0)) return;
    const Vec3 dir = direction / length;
    const float reach = std::min(maxDistance, kRayReach);
    sync();

    RayCandidates candidates(toBt(origin), toBt(origin + dir * reach), rayCandidates);
    broadphase.rayTest(toBt(origin), toBt(origin + dir * reach), candidates);
    std::sort(candidates.found.begin(), candidates.found.end());
    candidates.found.erase(std::unique(candidates.found.begin(), candidates.found.end()),
                           candidates.found.end());

    const bool staticOnly = targets == RayTargets::StaticSolidNearest;
    auto consider = [&](const ColliderEntry& e, const Vec3& from, const Vec3& along,
                        const btTransform* frame) {
        const Object& o = e.collider->object();
        const int layer = o.layer();
        if (layerMask != kAllLayers && (layer < 0 || layer > 31 || !((layerMask >> layer) & 1)))
            return;
        Vec3 normal(0);
        const auto t = e.geometry.intersectRay(from, along, reach, &normal);
        if (!t) return;
        RayHit hit;
        hit.collider = e.collider;
        hit.object = const_cast<Object*>(&o);
        hit.point = origin + dir * *t;
        hit.normal = frame ? toVec(frame->getBasis() * toBt(normal)) : normal;
        hit.distance = *t;
        hits.push_back(std::move(hit));
    };
    for (Proxy* p : candidates.found) {
        if (staticOnly && (p->owner || p->trigger)) continue;
        if (p->frame) {
            // The ray in the frame's space meets the parts where they are in it.
            auto& f = static_cast<FrameProxy&>(*p);
            const btTransform& placement = f.object->getWorldTransform();
            const btTransform back = placement.inverse();
            const Vec3 from = toVec(back * toBt(origin));
            const Vec3 along = toVec(back.getBasis() * toBt(dir));
            for (int i : framePartsOnRay(f, from, from + along * reach))
                if (const ColliderEntry* e = f.part(i)) consider(*e, from, along, &placement);
            continue;
        }
        for (int i = 0; i < p->partCount(); ++i)
            if (const ColliderEntry* e = p->part(i)) consider(*e, origin, dir, nullptr);
    }
    // Nearest first; equal distances in a fixed order.
    std::sort(hits.begin(), hits.end(), [](const RayHit& a, const RayHit& b) {
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider.handle().key() < b.collider.handle().key();
    });
    if (targets != RayTargets::All && hits.size() > 1) hits.resize(1);
}

// Wheel rays meet the same exact shapes as ray casts. Placements are those of the last sync:
// exact for the scene's fixed geometry, one step behind for other moving bodies.
bool PhysicsWorld::Impl::castWheelRay(const Vec3& from, const Vec3& to, const btRigidBody* chassis,
                                      WheelGround::Hit& hit) {
    const float length = glm::length(to - from);
    if (!(length > 1e-9f) || !finite(from) || !finite(to)) return false;
    const Vec3 dir = (to - from) / length;
    RayCandidates candidates(toBt(from), toBt(to), wheelCandidates);
    broadphase.rayTest(toBt(from), toBt(to), candidates);
    float nearest = length;
    bool found = false;
    auto consider = [&](const ColliderEntry& e, const Vec3& start, const Vec3& along,
                        const btTransform* frame) {
        if (e.trigger) return;
        Vec3 normal(0);
        const auto t = e.geometry.intersectRay(start, along, nearest, &normal);
        if (!t || (found && *t >= nearest)) return;
        nearest = *t;
        hit.point = from + dir * *t;
        hit.normal = frame ? toVec(frame->getBasis() * toBt(normal)) : normal;
        found = true;
    };
    for (Proxy* p : candidates.found) {
        if (p->trigger || (p->owner && p->owner->rigid.get() == chassis)) continue;
        if (p->frame) {
            auto& f = static_cast<FrameProxy&>(*p);
            const btTransform& placement = f.object->getWorldTransform();
            const btTransform back = placement.inverse();
            const Vec3 start = toVec(back * toBt(from));
            const Vec3 along = toVec(back.getBasis() * toBt(dir));
            for (int i : framePartsOnRay(f, start, start + along * length))
                if (const ColliderEntry* e = f.part(i)) consider(*e, start, along, &placement);
            continue;
        }
        for (int i = 0; i < p->partCount(); ++i)
            if (const ColliderEntry* e = p->part(i)) consider(*e, from, dir, nullptr);
    }
    hit.fraction = nearest / length;
    return found;
}

const std::vector<int>& PhysicsWorld::Impl::framePartsOnRay(const FrameProxy& p, const Vec3& from,
                                                            const Vec3& to) {
    struct Collect final : btDbvt::ICollide {
        std::vector<int>& out;
        explicit Collect(std::vector<int>& out) : out(out) {}
        void Process(const btDbvtNode* leaf) override { out.push_back(leaf->dataAsInt); }
    };
    frameRayParts.clear();
    const btDbvt* tree = p.shape ? p.shape->getDynamicAabbTree() : nullptr;
    if (!tree || !tree->m_root) return frameRayParts;
    const btVector3 a = toBt(from), b = toBt(to);
    const btVector3 dir = (b - a).normalized();
    btVector3 inverse;
    unsigned int signs[3];
    for (int i = 0; i < 3; ++i) {
        inverse[i] = dir[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : 1 / dir[i];
        signs[i] = inverse[i] < 0 ? 1u : 0u;
    }
    Collect collect(frameRayParts);
    tree->rayTestInternal(tree->m_root, a, b, inverse, signs, dir.dot(b - a), btVector3(0, 0, 0),
                          btVector3(0, 0, 0), frameRayStack, collect);
    // The parts in a fixed order, whatever the tree's shape.
    std::sort(frameRayParts.begin(), frameRayParts.end());
    return frameRayParts;
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
    impl_->world = &world;
}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::step(float dt) {
    if (!std::isfinite(dt) || dt <= 0) return;
    impl_->step(dt);
}

std::optional<RayHit> PhysicsWorld::raycast(const Vec3& origin, const Vec3& direction,
                                            float maxDistance, int layerMask) {
    std::vector<RayHit>& hits = impl_->rayHits;
    impl_->cast(origin, direction, maxDistance, layerMask, Impl::RayTargets::AllNearest, hits);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::optional<RayHit> PhysicsWorld::raycastStatic(const Vec3& origin, const Vec3& direction,
                                                  float maxDistance, int layerMask) {
    std::vector<RayHit>& hits = impl_->rayHits;
    impl_->cast(origin, direction, maxDistance, layerMask, Impl::RayTargets::StaticSolidNearest,
                hits);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RayHit> PhysicsWorld::raycastAll(const Vec3& origin, const Vec3& direction,
                                             float maxDistance, int layerMask) {
    std::vector<RayHit> hits;
    impl_->cast(origin, direction, maxDistance, layerMask, Impl::RayTargets::All, hits);
    return hits;
}

std::size_t PhysicsWorld::colliderCount() const {
    return impl_->colliders.size();
}
std::size_t PhysicsWorld::bodyCount() const {
    return impl_->bodies.size();
}
std::size_t PhysicsWorld::vehicleCount() const {
    std::size_t n = 0;
    for (const auto& v : impl_->vehicles) n += v->chassis() ? 1 : 0;
    return n;
}
std::size_t PhysicsWorld::contactCount() const {
    return impl_->pairs.size();
}
std::uint64_t PhysicsWorld::stepCount() const {
    return impl_->steps;
}

Vec3 PhysicsWorld::gravity() const {
    if (stagedGravity_ && world_.inBackgroundStep()) return *stagedGravity_;
    return impl_->gravity;
}

void PhysicsWorld::setGravity(const Vec3& gravity) {
    if (!finite(gravity)) {
        logWarning("Gravity must be finite; the change is ignored");
        return;
    }
    if (world_.inBackgroundStep()) {
        stagedGravity_ = gravity;
        return;
    }
    impl_->gravity = gravity;
    impl_->dynamics.setGravity(toBt(gravity));
}

void PhysicsWorld::commitStaged() {
    if (stagedGravity_) {
        const Vec3 g = *stagedGravity_;
        stagedGravity_.reset();
        setGravity(g);
    }
}

void PhysicsWorld::discardStaged() {
    stagedGravity_.reset();
}

void PhysicsWorld::objectDestroyed(const Object& object) {
    // Static colliders moved out from under a top-level object before it went: they are
    // rebuilt under their new one at the next sync.
    auto under = impl_->staticUnder.find(&object);
    if (under == impl_->staticUnder.end()) return;
    impl_->joiningFrame = under->second;
    for (ColliderEntry* e : impl_->joiningFrame) {
        impl_->unbuild(*e, true);
        impl_->joined.push_back(e);
    }
}

void PhysicsWorld::addCollider(Collider& collider) {
    impl_->addCollider(collider);
}
void PhysicsWorld::removeCollider(Collider& collider) {
    impl_->removeCollider(collider);
}

void PhysicsWorld::addBody(Body& body) {
    impl_->addBody(body, body.velocity_, body.spin_);
}

void PhysicsWorld::removeBody(Body& body) {
    if (auto kept = impl_->removeBody(body)) {
        body.velocity_ = kept->first;
        body.spin_ = kept->second;
    }
}

std::optional<Vec3> PhysicsWorld::spinOf(const Body& body) const {
    auto it = impl_->bodyOf.find(&body);
    if (it == impl_->bodyOf.end()) return std::nullopt;
    const BodyEntry& b = *it->second;
    if (b.kinematic) return Vec3(0);
    return b.rigid ? toVec(b.rigid->getAngularVelocity()) : b.spin;
}

void PhysicsWorld::setSpinOf(const Body& body, const Vec3& spin) {
    auto it = impl_->bodyOf.find(&body);
    if (it == impl_->bodyOf.end()) return;
    BodyEntry& b = *it->second;
    if (b.kinematic) return;
    if (b.rigid) {
        b.rigid->setAngularVelocity(toBt(spin));
    } else {
        b.spin = spin;
    }
}

void PhysicsWorld::push(const Body& body, const Vec3& force, const Vec3& torque) {
    auto it = impl_->bodyOf.find(&body);
    if (it == impl_->bodyOf.end() || it->second->kinematic) return;
    it->second->pushForce += force;
    it->second->pushTorque += torque;
}

void PhysicsWorld::addVehicle(WheeledVehicle& vehicle) {
    impl_->addVehicle(vehicle);
}

void PhysicsWorld::removeVehicle(WheeledVehicle& vehicle) {
    impl_->removeVehicle(vehicle);
}

void PhysicsWorld::resetVehicle(WheeledVehicle& vehicle) {
    if (VehicleRig* rig = impl_->rigOf(vehicle)) rig->resetSuspension();
    // Pushes already given for the coming step go too: the vehicle starts from rest.
    if (const Body* body = vehicle.get<Body>()) {
        auto it = impl_->bodyOf.find(body);
        if (it != impl_->bodyOf.end()) it->second->pushForce = it->second->pushTorque = Vec3(0);
    }
}

std::optional<Vec3> PhysicsWorld::velocityOf(const Body& body) const {
    auto it = impl_->bodyOf.find(&body);
    if (it == impl_->bodyOf.end()) return std::nullopt;
    const BodyEntry& b = *it->second;
    if (!b.kinematic && b.rigid) return toVec(b.rigid->getLinearVelocity());
    return b.velocity;
}

void PhysicsWorld::setVelocityOf(const Body& body, const Vec3& velocity) {
    auto it = impl_->bodyOf.find(&body);
    if (it == impl_->bodyOf.end()) return;
    BodyEntry& b = *it->second;
    if (b.kinematic) return;
    if (b.rigid) {
        b.rigid->setLinearVelocity(toBt(velocity));
    } else {
        b.velocity = velocity;
    }
}

}  // namespace tl
