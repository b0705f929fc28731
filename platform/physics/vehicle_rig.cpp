#include "platform/physics/vehicle_rig.h"

#include <BulletDynamics/Vehicle/btRaycastVehicle.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/log.h"
#include "platform/core/object.h"

namespace tl {

namespace {

// Chassis axes: x right, y up, z forward. A wheel hangs along -y and turns about -x, which
// makes Bullet's wheel frame the chassis' own for a wheel that is neither steered nor spun.
constexpr int kRight = 0, kUp = 1, kForward = 2;
const btVector3 kDown(0, -1, 0);
const btVector3 kAxle(-1, 0, 0);
// Bullet's side grip pulls a wheel's roll into the chassis by this share; ours sits on the
// chassis' centre of mass, so it only matters on a tilted chassis.
constexpr float kRollInfluence = 0.1f;
constexpr float kTwoPi = 2 * std::numbers::pi_v<float>;

btVector3 toBt(const Vec3& v) {
    return {v.x, v.y, v.z};
}
Vec3 toVec(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quat toQuat(const btQuaternion& q) {
    return Quat(q.w(), q.x(), q.y(), q.z());
}

float finiteOr(float v, float fallback) {
    return std::isfinite(v) ? v : fallback;
}

}  // namespace

struct VehicleRig::Raycaster final : btVehicleRaycaster {
    explicit Raycaster(WheelGround& ground) : ground(ground) {}
    void* castRay(const btVector3& from, const btVector3& to,
                  btVehicleRaycasterResult& result) override {
        WheelGround::Hit hit;
        if (!ground.castWheelRay(toVec(from), toVec(to), chassis, hit)) return nullptr;
        result.m_hitPointInWorld = toBt(hit.point);
        result.m_hitNormalInWorld = toBt(hit.normal);
        result.m_distFraction = hit.fraction;
        // Bullet only asks whether something was hit.
        return this;
    }
    WheelGround& ground;
    const btRigidBody* chassis = nullptr;
};

VehicleRig::VehicleRig(WheeledVehicle& vehicle, btDynamicsWorld& world, WheelGround& ground)
    : vehicle_(vehicle), world_(world), raycaster_(std::make_unique<Raycaster>(ground)) {}

// The component may be gone already (the physics world goes last): only Bullet is told.
VehicleRig::~VehicleRig() {
    if (rig_) world_.removeAction(rig_.get());
}

std::vector<VehicleWheel> VehicleRig::saneWheels() {
    std::vector<VehicleWheel> wheels = vehicle_.wheels;
    bool changed = false;
    const auto fix = [&changed](float& v, float lo, float hi) {
        const float fixed = std::clamp(finiteOr(v, lo), lo, hi);
        changed = changed || fixed != v;
        v = fixed;
    };
    for (VehicleWheel& w : wheels) {
        fix(w.position.x, -1e4f, 1e4f);
        fix(w.position.y, -1e4f, 1e4f);
        fix(w.position.z, -1e4f, 1e4f);
        fix(w.radius, 0.01f, 100);
        fix(w.suspensionRest, 0, 100);
        fix(w.stiffness, 0, 1e6f);
        fix(w.damping, 0, 100);
        fix(w.friction, 0, 1e3f);
    }
    if (changed && !warned_) {
        logWarning(
            "Vehicle '" + vehicle_.object().name() +
            "' has a wheel with a negative, non-finite or out-of-range value; it is clamped");
        warned_ = true;
    }
    return wheels;
}

void VehicleRig::build(btRigidBody& chassis, float gravity) {
    const std::vector<VehicleWheel> wheels = saneWheels();
    raycaster_->chassis = &chassis;
    rig_ = std::make_unique<btRaycastVehicle>(btRaycastVehicle::btVehicleTuning(), &chassis,
                                              raycaster_.get());
    rig_->setCoordinateSystem(kRight, kUp, kForward);
    vehicle_.placeAtRest();  // sized to the wheels, spins kept
    const float count = float(std::max<std::size_t>(wheels.size(), 1));
    drivenCount_ = 0;
    for (std::size_t i = 0; i < wheels.size(); ++i) {
        const VehicleWheel& w = wheels[i];
        // The spring's top sits where the wheel, loaded with its share of the weight, ends up
        // at `position`.
        const float sag = w.stiffness > 0 ? gravity / (w.stiffness * count) : w.suspensionRest;
        const float loadedLength = std::clamp(w.suspensionRest - sag, 0.0f, w.suspensionRest);
        btRaycastVehicle::btVehicleTuning t;
        t.m_suspensionStiffness = w.stiffness;
        // Per kilogram of chassis, for a wheel that carries its even share.
        const float damping = 2 * w.damping * std::sqrt(w.stiffness / count);
        t.m_suspensionCompression = damping;
        t.m_suspensionDamping = damping;
        t.m_maxSuspensionTravelCm = w.suspensionRest * 100;
        t.m_frictionSlip = w.friction;
        t.m_maxSuspensionForce = BT_LARGE_FLOAT;
        const btVector3 top = toBt(w.position) - kDown * loadedLength;
        btWheelInfo& info =
            rig_->addWheel(top, kDown, kAxle, w.suspensionRest, w.radius, t, w.steers);
        info.m_rollInfluence = kRollInfluence;
        info.m_rotation = vehicle_.placements_[i].spin;
        if (w.driven) ++drivenCount_;
    }
    world_.addAction(rig_.get());
    chassis_ = &chassis;
    builtWheels_ = vehicle_.wheels;
    builtGravity_ = gravity;
    vehicle_.simulated_ = true;
}

void VehicleRig::bind(btRigidBody* chassis, float gravity) {
    if (!chassis) {
        unbind();
        return;
    }
    if (rig_ && chassis == chassis_ && gravity == builtGravity_ && vehicle_.wheels == builtWheels_)
        return;
    unbind();
    build(*chassis, gravity);
}

void VehicleRig::unbind() {
    if (!rig_) return;
    world_.removeAction(rig_.get());
    rig_.reset();
    chassis_ = nullptr;
    raycaster_->chassis = nullptr;
    vehicle_.simulated_ = false;
    vehicle_.placeAtRest();
}

void VehicleRig::applyInputs(float dt) {
    if (!rig_) return;
    float engine = vehicle_.engineForce, brake = vehicle_.brakeForce, steer = vehicle_.steering;
    if (!std::isfinite(engine) || !std::isfinite(brake) || !std::isfinite(steer)) {
        if (!warnedInput_) {
            logWarning("Vehicle '" + vehicle_.object().name() +
                       "': a non-finite engine, brake or steering input counts as 0");
            warnedInput_ = true;
        }
        engine = finiteOr(engine, 0);
        brake = finiteOr(brake, 0);
        steer = finiteOr(steer, 0);
    }
    const int wheels = rig_->getNumWheels();
    const float perDriven = drivenCount_ > 0 ? engine / float(drivenCount_) : 0;
    // Bullet's brake is the largest impulse a wheel's rolling friction may take in one step.
    const float perWheelBrake = wheels > 0 ? std::max(brake, 0.0f) / float(wheels) * dt : 0;
    const float turn = glm::radians(std::clamp(steer, -89.0f, 89.0f));
    for (int i = 0; i < wheels; ++i) {
        const VehicleWheel& w = builtWheels_[std::size_t(i)];
        rig_->applyEngineForce(w.driven ? perDriven : 0, i);
        rig_->setBrake(perWheelBrake, i);
        rig_->setSteeringValue(w.steers ? turn : 0, i);
    }
}

void VehicleRig::readOutputs() {
    if (!rig_) {
        vehicle_.placeAtRest();
        return;
    }
    const btTransform toChassis = chassis_->getWorldTransform().inverse();
    vehicle_.placements_.resize(std::size_t(rig_->getNumWheels()));
    for (int i = 0; i < rig_->getNumWheels(); ++i) {
        btWheelInfo& info = rig_->getWheelInfo(i);
        // Long drives would otherwise wind the spin past float precision.
        info.m_rotation = std::fmod(info.m_rotation, kTwoPi);
        // Working out the placement clears the contact flag the step's ray set.
        const bool grounded = info.m_raycastInfo.m_isInContact;
        rig_->updateWheelTransform(i, false);
        info.m_raycastInfo.m_isInContact = grounded;
        const btTransform local = toChassis * rig_->getWheelTransformWS(i);
        WheeledVehicle::Placement& p = vehicle_.placements_[std::size_t(i)];
        p.position = toVec(local.getOrigin());
        p.rotation = toQuat(local.getRotation());
        p.spin = info.m_rotation;
        p.grounded = grounded;
    }
}

void VehicleRig::resetSuspension() {
    if (!rig_) return;
    rig_->resetSuspension();
    for (int i = 0; i < rig_->getNumWheels(); ++i) {
        btWheelInfo& info = rig_->getWheelInfo(i);
        info.m_raycastInfo.m_isInContact = false;
        info.m_raycastInfo.m_groundObject = nullptr;
    }
    chassis_->clearForces();
}

}  // namespace tl
