/*
 * Holds the line-up as a table of tuning figures, each with a function that models its shell, and
 * turns an entry into world objects. buildVehicle makes the chassis, collider, shell and wheels;
 * buildDrivableVehicle calls it first and then adds the driving components, finding the wheels
 * again by name. The wheel positions in the tuning place the wheel models and the physics wheels
 * alike, and most shells shape their fenders or axles from them too, so a change there moves them
 * together.
 */
#include "scenes/vehicles.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "levelmode/vehicle_controller.h"
#include "platform/core/world.h"
#include "platform/physics/body.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/wheeled_vehicle.h"
#include "platform/render/material.h"
#include "platform/render/renderer.h"
#include "scenes/model_builder.h"

namespace scenes {

namespace {

using tl::Color;
using tl::Vec3;

// Fixed colours shared by the models; the body colour comes from each vehicle's own paint.
const Color kTyre{0.16f, 0.16f, 0.17f};
const Color kRim{0.82f, 0.82f, 0.80f};
const Color kTrim{0.22f, 0.22f, 0.24f};
const Color kGlass{0.56f, 0.76f, 0.86f};
const Color kDarkGlass{0.22f, 0.30f, 0.36f};
const Color kLamp{1.0f, 0.96f, 0.74f};
const Color kTailLamp{0.86f, 0.18f, 0.14f};
const Color kWhite{0.96f, 0.95f, 0.92f};
const Color kSeat{0.46f, 0.30f, 0.20f};
const Color kBark{0.55f, 0.36f, 0.22f};
const Color kBarkLight{0.66f, 0.50f, 0.35f};

// What the bars of the garage measure against: a little above the best of the line-up.
constexpr float kFastest = 36;   // metres per second
constexpr float kStrongest = 4;  // newtons per kilogram
constexpr float kSharpest = 40;  // degrees

// Scales the three colour channels and keeps alpha, so a factor below 1 darkens. Nothing is
// clamped, so a factor above 1 can push a channel past 1.
Color shade(const Color& c, float by) {
    return {c.r * by, c.g * by, c.b * by, c.a};
}

// Wheel centres: the front pair at +frontZ, the rear pair at -rearZ, the tyres touching the
// ground.
std::array<Vec3, 4> wheelsAt(float halfTrack, float frontZ, float rearZ, float radius) {
    // The order must match kWheelNames, as both builders pair names and positions by index. Left
    // is -x, rearZ is passed as a positive distance, and a centre at height radius puts the bottom
    // of the tyre at y = 0.
    return {Vec3{-halfTrack, radius, frontZ}, Vec3{halfTrack, radius, frontZ},
            Vec3{-halfTrack, radius, -rearZ}, Vec3{halfTrack, radius, -rearZ}};
}

// A tyre turning about x with chunky tread blocks round it, a rim and a hub.
std::shared_ptr<tl::Mesh> wheelMesh(const std::string& name, float radius, float width,
                                    const Color& rim) {
    // Modelled around its own origin, so one mesh serves all four wheels and each wheel object
    // supplies the position. Cylinders stand along y by default; the 90 degrees about z lay them
    // along the axle.
    ModelBuilder m;
    m.cylinder(radius * 0.94f, width, {0, 0, 0}, kTyre, {0, 0, 90});
    constexpr int kTreads = 12;
    for (int i = 0; i < kTreads; ++i) {
        const float a = float(i) * 360.0f / kTreads;
        const float rad = a * std::numbers::pi_v<float> / 180.0f;
        m.box({width * 1.02f, radius * 0.14f, radius * 0.32f},
              {0, std::cos(rad) * radius * 0.9f, std::sin(rad) * radius * 0.9f}, kTyre, {-a, 0, 0});
    }
    // The rim is 0.02 wider than the tyre and the hub 0.06 wider, so they stand out 0.01 and 0.03
    // on each side instead of being hidden inside it.
    m.cylinder(radius * 0.56f, width + 0.02f, {0, 0, 0}, rim, {0, 0, 90});
    m.cylinder(radius * 0.2f, width + 0.06f, {0, 0, 0}, shade(rim, 0.7f), {0, 0, 90});
    return m.build(name);
}

// Fenders over the four wheels.
void arches(ModelBuilder& m, const Vehicle& v, float height, const Color& color) {
    const VehicleTuning& t = v.tuning;
    for (const Vec3& w : t.wheelPositions) {
        // The fender is 0.12 wider than the tyre and shifted 0.02 towards the middle of the
        // vehicle, so it overhangs by 0.04 outside and 0.08 inside. The height is the centre of
        // the box and must clear the tyre: on the Rally the tyre tops out at 0.68 and the fender's
        // underside is at 0.77.
        const float side = w.x < 0 ? -1.0f : 1.0f;
        m.box({t.wheelWidth + 0.12f, 0.1f, t.wheelRadius * 2.3f}, {w.x - side * 0.02f, height, w.z},
              color);
    }
}

void headlights(ModelBuilder& m, float x, float y, float z, float size) {
    // Mirrored about x = 0, with each sphere flattened to half its depth along z.
    for (float s : {-1.0f, 1.0f}) m.sphere(size, {s * x, y, z}, kLamp, {1, 1, 0.5f});
}

void tailLights(ModelBuilder& m, float x, float y, float z) {
    for (float s : {-1.0f, 1.0f}) m.box({0.22f, 0.12f, 0.04f}, {s * x, y, z}, kTailLamp);
}

// An open forest jeep: a roll bar, two seats, a spare wheel on the back.
void scoutShell(ModelBuilder& m, const Vehicle& v) {
    const Color paint = v.paint, dark = shade(v.paint, 0.7f);
    // Boxes take a size, a centre, a colour and an optional rotation in degrees. Heights count
    // from the ground, so the tub runs from 0.46 to 0.98, and the parts standing on it start from
    // there.
    m.box({1.56f, 0.52f, 3.1f}, {0, 0.72f, 0}, paint);                  // tub
    m.box({1.5f, 0.14f, 1.05f}, {0, 1.03f, 0.98f}, paint, {-3, 0, 0});  // bonnet
    m.box({1.2f, 0.38f, 0.06f}, {0, 0.8f, 1.56f}, kTrim);               // grille
    // The bars reach z 1.615, just ahead of the grille's front face at 1.59, so they show against
    // it.
    for (float x : {-0.3f, -0.1f, 0.1f, 0.3f})
        m.box({0.06f, 0.3f, 0.03f}, {x, 0.8f, 1.6f}, shade(kTrim, 0.6f));
    headlights(m, 0.5f, 0.86f, 1.6f, 0.1f);
    m.box({1.72f, 0.14f, 0.18f}, {0, 0.5f, 1.64f}, kTrim);   // front bumper
    m.box({1.72f, 0.14f, 0.18f}, {0, 0.5f, -1.62f}, kTrim);  // rear bumper
    tailLights(m, 0.6f, 0.85f, -1.56f);
    arches(m, v, 1.0f, dark);
    for (float s : {-1.0f, 1.0f}) {
        // The tub's side is at 0.78 and the stripe reaches 0.795. Thin details on the shells are
        // set slightly proud like this, since faces in the same plane would flicker.
        m.box({0.02f, 0.1f, 2.5f}, {s * 0.785f, 0.86f, 0}, kWhite);  // side stripe
        // Windscreen posts.
        m.bar({s * 0.7f, 1.05f, 0.45f}, {s * 0.7f, 1.55f, 0.36f}, 0.06f, kTrim);
        // Seats and their backs.
        m.box({0.46f, 0.18f, 0.46f}, {s * 0.36f, 1.05f, -0.15f}, kSeat);
        m.box({0.46f, 0.5f, 0.12f}, {s * 0.36f, 1.25f, -0.4f}, kSeat, {-8, 0, 0});
    }
    // The posts lean back 0.09 over a rise of 0.5, about 10 degrees, so the glass is tilted by the
    // same angle to lie between them. Moving the posts means changing this too.
    m.box({1.36f, 0.46f, 0.04f}, {0, 1.3f, 0.41f}, kGlass, {-10, 0, 0});
    m.bar({-0.7f, 1.55f, 0.36f}, {0.7f, 1.55f, 0.36f}, 0.06f, kTrim);
    // Roll bar over the seats.
    m.bar({-0.7f, 0.98f, -0.7f}, {-0.7f, 1.68f, -0.7f}, 0.08f, kTrim);
    // Joins the tops of the two uprights, which start at 0.98, the top of the tub.
    m.bar({-0.7f, 1.68f, -0.7f}, {0.7f, 1.68f, -0.7f}, 0.08f, kTrim);
    m.bar({0.7f, 1.68f, -0.7f}, {0.7f, 0.98f, -0.7f}, 0.08f, kTrim);
    m.cylinder(0.15f, 0.03f, {-0.36f, 1.3f, 0.2f}, kTrim, {-60, 0, 0});  // steering wheel
    // The spare wheel.
    m.cylinder(0.34f, 0.24f, {0, 0.95f, -1.74f}, kTyre, {90, 0, 0});
    // Slightly longer than the tyre's 0.24, so the rim shows on both faces.
    m.cylinder(0.19f, 0.26f, {0, 0.95f, -1.74f}, kRim, {90, 0, 0});
}

// A pickup with a cab and logs in its bed.
void rangerShell(ModelBuilder& m, const Vehicle& v) {
    const Color paint = v.paint, dark = shade(v.paint, 0.72f);
    m.box({1.76f, 0.5f, 4.2f}, {0, 0.8f, 0}, paint);                    // lower body
    m.box({1.7f, 0.22f, 1.25f}, {0, 1.16f, 1.45f}, paint, {-3, 0, 0});  // bonnet
    m.box({1.72f, 0.76f, 1.3f}, {0, 1.42f, 0.2f}, paint);               // cab
    m.box({1.6f, 0.06f, 1.2f}, {0, 1.82f, 0.2f}, dark);                 // roof
    m.box({1.5f, 0.5f, 0.04f}, {0, 1.5f, 0.87f}, kGlass, {-16, 0, 0});
    m.box({1.4f, 0.34f, 0.03f}, {0, 1.56f, -0.46f}, kGlass);
    for (float s : {-1.0f, 1.0f}) {
        // The cab's side is at 0.86, so the glass reaches 0.02 beyond it.
        m.box({0.03f, 0.38f, 0.95f}, {s * 0.865f, 1.56f, 0.22f}, kGlass);  // side windows
        m.box({0.1f, 0.42f, 1.75f}, {s * 0.83f, 1.26f, -1.22f}, paint);    // bed sides
        m.box({0.02f, 0.06f, 4.0f}, {s * 0.885f, 0.78f, 0}, dark);         // crease
    }
    m.box({1.76f, 0.42f, 0.1f}, {0, 1.26f, -2.05f}, paint);  // tailgate
    // The load: five logs along the bed.
    const Vec3 logs[] = {{-0.42f, 1.23f, -1.2f},
                         {0, 1.23f, -1.2f},
                         {0.42f, 1.23f, -1.2f},
                         {-0.21f, 1.52f, -1.2f},
                         {0.21f, 1.52f, -1.2f}};
    // Alternates the bark colours along the list: logs 0, 2 and 4 are dark, 1 and 3 light. The
    // upper two lie in the hollows of the lower three: 0.21 across and 0.29 up is about 0.36
    // between centres, twice the log radius, so they just touch. A new radius needs new positions.
    int i = 0;
    for (const Vec3& at : logs)
        m.cylinder(0.18f, 1.7f, at, i++ % 2 ? kBarkLight : kBark, {90, 0, 0});
    m.box({1.3f, 0.34f, 0.05f}, {0, 0.96f, 2.1f}, kTrim);  // grille
    for (float s : {-1.0f, 1.0f}) m.box({0.3f, 0.16f, 0.05f}, {s * 0.6f, 1.02f, 2.1f}, kLamp);
    m.box({1.82f, 0.16f, 0.2f}, {0, 0.6f, 2.12f}, kRim);    // front bumper
    m.box({1.82f, 0.16f, 0.2f}, {0, 0.6f, -2.12f}, kTrim);  // rear bumper
    tailLights(m, 0.7f, 1.1f, -2.11f);
    // A light bar on the roof.
    m.box({1.2f, 0.1f, 0.16f}, {0, 1.9f, 0.55f}, kTrim);
    for (float x : {-0.42f, -0.14f, 0.14f, 0.42f}) m.sphere(0.065f, {x, 1.9f, 0.64f}, kLamp);
    arches(m, v, 1.06f, kTrim);
}

// A low rally hatchback: stripes, a number on the doors, a spoiler and a light pod.
void rallyShell(ModelBuilder& m, const Vehicle& v) {
    const Color paint = v.paint, dark = shade(v.paint, 0.7f);
    m.box({1.7f, 0.44f, 3.6f}, {0, 0.58f, 0}, paint);                // lower body
    m.box({1.64f, 0.2f, 1.0f}, {0, 0.86f, 1.2f}, paint, {5, 0, 0});  // bonnet
    m.box({1.52f, 0.54f, 1.9f}, {0, 1.07f, -0.3f}, paint);           // cabin
    m.box({1.38f, 0.42f, 0.04f}, {0, 1.06f, 0.67f}, kDarkGlass, {-30, 0, 0});
    m.box({1.3f, 0.34f, 0.03f}, {0, 1.08f, -1.26f}, kDarkGlass);
    for (float s : {-1.0f, 1.0f}) {
        m.box({0.02f, 0.32f, 1.5f}, {s * 0.765f, 1.12f, -0.3f}, kDarkGlass);
        // The number disc on each door.
        m.cylinder(0.22f, 0.02f, {s * 0.855f, 0.6f, 0.05f}, kWhite, {0, 0, 90});
        // The disc's outer face is at 0.865 and the figure reaches 0.88, so it stands on the
        // white.
        m.box({0.03f, 0.26f, 0.05f}, {s * 0.865f, 0.6f, 0.05f}, kTrim);  // a "1"
        m.box({0.03f, 0.04f, 0.14f}, {s * 0.865f, 0.49f, 0.05f}, kTrim);
        m.box({0.06f, 0.3f, 0.1f}, {s * 0.6f, 1.13f, -1.62f}, kTrim);  // spoiler posts
    }
    for (float x : {-0.16f, 0.16f}) {
        // The cabin's roof is at 1.34, where this stripe's underside lies. The bonnet stripe below
        // repeats the bonnet's 5 degree tilt to stay parallel with it.
        m.box({0.16f, 0.02f, 1.9f}, {x, 1.35f, -0.3f}, kWhite);
        m.box({0.16f, 0.02f, 1.0f}, {x, 0.97f, 1.2f}, kWhite, {5, 0, 0});
    }
    // Its underside at 1.275 dips just below the post tops at 1.28, so no gap shows.
    m.box({1.62f, 0.05f, 0.36f}, {0, 1.3f, -1.66f}, dark);  // spoiler
    headlights(m, 0.56f, 0.72f, 1.78f, 0.11f);
    // The light pod on the bonnet's nose.
    m.box({1.0f, 0.16f, 0.1f}, {0, 0.96f, 1.62f}, kTrim);
    for (float x : {-0.36f, -0.12f, 0.12f, 0.36f}) m.sphere(0.08f, {x, 0.98f, 1.69f}, kLamp);
    m.box({1.74f, 0.14f, 0.16f}, {0, 0.42f, 1.8f}, kTrim);
    m.box({1.74f, 0.14f, 0.16f}, {0, 0.42f, -1.8f}, kTrim);
    tailLights(m, 0.62f, 0.72f, -1.8f);
    arches(m, v, 0.82f, dark);
}

// A monster truck: a small body high over huge tyres, with its frame, axles and shocks in
// sight.
void bigfootShell(ModelBuilder& m, const Vehicle& v) {
    const Color paint = v.paint;
    const Color shock{0.86f, 0.30f, 0.22f};
    const VehicleTuning& t = v.tuning;
    m.box({1.1f, 0.22f, 3.0f}, {0, 0.95f, 0}, kTrim);  // frame
    // Entries 0 and 2 are the left wheels of the front and rear pairs, so each axle is visited
    // once. Taking height and z from the tuning keeps the axles in line with the wheels.
    for (const float z : {t.wheelPositions[0].z, t.wheelPositions[2].z}) {
        // Two units long, it ends at x = 1.0 on each side, inside tyres whose inner faces are at
        // 0.78. The shocks rise from it to 1.45, inside the body, leaning towards the middle: from
        // z 1.3 to about 1.01 at the front.
        m.cylinder(0.09f, 2.0f, {0, t.wheelRadius, z}, kTrim, {0, 0, 90});  // axle
        for (float s : {-1.0f, 1.0f})
            m.bar({s * 0.5f, t.wheelRadius, z}, {s * 0.62f, 1.45f, z * 0.78f}, 0.1f, shock);
    }
    m.box({2.0f, 0.5f, 3.3f}, {0, 1.6f, 0}, paint);                    // body
    m.box({1.9f, 0.16f, 1.1f}, {0, 1.92f, 1.05f}, paint, {-4, 0, 0});  // bonnet
    m.box({1.8f, 0.66f, 1.35f}, {0, 2.18f, -0.3f}, paint);             // cab
    m.box({1.6f, 0.48f, 0.04f}, {0, 2.22f, 0.38f}, kDarkGlass, {-14, 0, 0});
    for (float s : {-1.0f, 1.0f}) {
        m.box({0.02f, 0.4f, 1.0f}, {s * 0.905f, 2.24f, -0.3f}, kDarkGlass);
        // The body's side is at 1.0, so the band stands out by 0.015.
        m.box({0.02f, 0.14f, 3.1f}, {s * 1.005f, 1.62f, 0}, kTrim);  // black band
        // Exhaust stacks behind the cab.
        m.cylinder(0.07f, 0.9f, {s * 0.7f, 2.45f, -1.05f}, kRim);
    }
    m.box({1.5f, 0.1f, 0.18f}, {0, 2.56f, -0.05f}, kTrim);  // roof lights
    for (float x : {-0.5f, -0.17f, 0.17f, 0.5f}) m.sphere(0.08f, {x, 2.58f, 0.04f}, kLamp);
    m.box({1.4f, 0.3f, 0.05f}, {0, 1.6f, 1.66f}, kTrim);  // grille
    headlights(m, 0.78f, 1.66f, 1.66f, 0.12f);
    m.box({2.1f, 0.18f, 0.22f}, {0, 1.3f, 1.72f}, kRim);  // bumpers
    m.box({2.1f, 0.18f, 0.22f}, {0, 1.3f, -1.72f}, kRim);
    tailLights(m, 0.8f, 1.7f, -1.66f);
}

std::vector<Vehicle> makeLineUp() {
    // Sized once and never grown, so the tuning references below stay valid; adding entries with
    // push_back after taking them could leave them dangling. The index is the garage order.
    std::vector<Vehicle> v(4);

    v[0].name = "Scout";
    v[0].price = 0;
    v[0].paint = {0.36f, 0.58f, 0.30f};
    v[0].shell = scoutShell;
    // Fields left unset keep the defaults of VehicleTuning; for the Scout these are the suspension
    // and the wheel friction.
    VehicleTuning& scout = v[0].tuning;
    scout.mass = 1100;
    scout.engineForce = 2600;
    scout.brakeForce = 12000;
    scout.topSpeed = 22;
    scout.steeringLock = 34;
    scout.chassisSize = {1.6f, 0.9f, 3.3f};
    // The collider spans heights 0.45 to 1.35. Its underside has to stay off the ground so that
    // the wheels, not the box, carry the vehicle.
    scout.chassisCentre = {0, 0.9f, 0};
    scout.wheelRadius = 0.38f;
    scout.wheelWidth = 0.3f;
    // Reads the radius, so it must come after the radius is set; otherwise the default 0.36 would
    // place the wheels at the wrong height.
    scout.wheelPositions = wheelsAt(0.8f, 1.08f, 1.02f, scout.wheelRadius);

    v[1].name = "Ranger";
    v[1].price = 250;
    v[1].paint = {0.86f, 0.40f, 0.20f};
    v[1].shell = rangerShell;
    VehicleTuning& ranger = v[1].tuning;
    ranger.mass = 1500;
    ranger.engineForce = 3700;
    ranger.brakeForce = 16000;
    ranger.topSpeed = 26;
    ranger.steeringLock = 30;
    ranger.chassisSize = {1.76f, 1.3f, 4.3f};
    ranger.chassisCentre = {0, 1.2f, 0};
    ranger.wheelRadius = 0.4f;
    ranger.wheelWidth = 0.3f;
    ranger.wheelPositions = wheelsAt(0.84f, 1.38f, 1.3f, ranger.wheelRadius);
    ranger.suspensionRest = 0.34f;

    v[2].name = "Rally";
    v[2].price = 500;
    v[2].paint = {0.22f, 0.46f, 0.86f};
    v[2].shell = rallyShell;
    VehicleTuning& rally = v[2].tuning;
    rally.mass = 1000;
    // 3800 N for 1000 kg is 3.8 N/kg, the strongest pull of the four, though the Bigfoot's engine
    // force is far larger. A higher figure here may also call for a higher kStrongest.
    rally.engineForce = 3800;
    rally.brakeForce = 18000;
    rally.topSpeed = 34;
    rally.steeringLock = 37;
    rally.chassisSize = {1.7f, 1.0f, 3.6f};
    rally.chassisCentre = {0, 0.85f, 0};
    rally.wheelRadius = 0.34f;
    rally.wheelWidth = 0.28f;
    rally.wheelPositions = wheelsAt(0.78f, 1.16f, 1.14f, rally.wheelRadius);
    rally.suspensionRest = 0.24f;
    rally.suspensionStiffness = 28;
    rally.wheelFriction = 1.5f;

    v[3].name = "Bigfoot";
    v[3].price = 1500;
    v[3].paint = {0.98f, 0.76f, 0.18f};
    v[3].shell = bigfootShell;
    VehicleTuning& bigfoot = v[3].tuning;
    bigfoot.mass = 2200;
    bigfoot.engineForce = 6800;
    bigfoot.brakeForce = 22000;
    bigfoot.topSpeed = 30;
    bigfoot.steeringLock = 28;
    bigfoot.chassisSize = {2.0f, 1.7f, 3.4f};
    bigfoot.chassisCentre = {0, 1.7f, 0};
    bigfoot.wheelRadius = 0.75f;
    bigfoot.wheelWidth = 0.6f;
    bigfoot.wheelPositions = wheelsAt(1.08f, 1.3f, 1.3f, bigfoot.wheelRadius);
    // The longest and softest springs of the line-up, against 0.24 and 28 on the Rally.
    bigfoot.suspensionRest = 0.5f;
    bigfoot.suspensionStiffness = 14;
    bigfoot.wheelFriction = 1.4f;
    return v;
}

}  // namespace

const std::vector<Vehicle>& vehicles() {
    // Built on the first call and kept until the program ends, so callers may hold references to
    // the entries. The language makes this first initialisation safe across threads.
    static const std::vector<Vehicle> lineUp = makeLineUp();
    return lineUp;
}

VehicleRatings ratingsOf(const Vehicle& vehicle) {
    const VehicleTuning& t = vehicle.tuning;
    // Clamped so that a vehicle beyond the reference shows a full bar rather than an overlong one.
    // The Scout gets 22 / 36 = 0.61 for speed, 2600 / 1100 / 4 = 0.59 for power and 34 / 40 = 0.85
    // for handling.
    const auto share = [](float value, float best) { return std::clamp(value / best, 0.0f, 1.0f); };
    return {share(t.topSpeed, kFastest), share(t.engineForce / t.mass, kStrongest),
            share(t.steeringLock, kSharpest)};
}

tl::Object& buildVehicle(tl::World& world, const Vehicle& vehicle, tl::Object* parent) {
    const VehicleTuning& t = vehicle.tuning;
    tl::Object& chassis = world.create(vehicle.name, parent);
    tl::Body& body = chassis.add<tl::Body>();
    body.mass = t.mass;
    chassis.add<tl::BoxCollider>(t.chassisSize, t.chassisCentre);

    // One material for the shell and all the wheels. It sets only the shine, as the colours go
    // into the meshes through ModelBuilder.
    auto material = std::make_shared<tl::Material>(vehicle.name + " paint");
    material->setFloat(tl::Material::kSpecular, 0.5f);
    material->setFloat(tl::Material::kGlossiness, 0.6f);
    tl::Object& shell = world.create("Body", &chassis);
    ModelBuilder m;
    // The shell function is optional; without one the "Body" child is still created, from an empty
    // builder.
    if (vehicle.shell) vehicle.shell(m, vehicle);
    shell.add<tl::Renderer>(m.build(vehicle.name + " body"), material);

    const auto wheel = wheelMesh(vehicle.name + " wheel", t.wheelRadius, t.wheelWidth, kRim);
    // Names and positions share an index. The wheels are direct children of the chassis, so the
    // positions apply as local ones and buildDrivableVehicle can look them up there.
    for (std::size_t i = 0; i < kWheelNames.size(); ++i) {
        tl::Object& w = world.create(kWheelNames[i], &chassis);
        w.setLocalPosition(t.wheelPositions[i]);
        w.add<tl::Renderer>(wheel, material).setCastsShadow(false);
    }
    return chassis;
}

tl::Object& buildDrivableVehicle(tl::World& world, const Vehicle& vehicle, tl::Object* parent) {
    tl::Object& chassis = buildVehicle(world, vehicle, parent);
    const VehicleTuning& t = vehicle.tuning;
    tl::WheeledVehicle& wheels = chassis.add<tl::WheeledVehicle>();
    auto& driver = chassis.add<VehicleController>();
    // Copies of the tuning, so each vehicle built can be adjusted without touching the shared
    // line-up.
    driver.engineForce = t.engineForce;
    driver.brakeForce = t.brakeForce;
    driver.topSpeed = t.topSpeed;
    driver.steeringLock = t.steeringLock;
    for (std::size_t i = 0; i < kWheelNames.size(); ++i) {
        tl::VehicleWheel w;
        w.position = t.wheelPositions[i];
        w.radius = t.wheelRadius;
        w.suspensionRest = t.suspensionRest;
        w.stiffness = t.suspensionStiffness;
        w.friction = t.wheelFriction;
        // The first two entries are the front pair.
        w.steers = i < 2;
        wheels.wheels.push_back(w);
        // Added in the same pass as the physics wheel, so wheelModels[i] and wheels[i] are the
        // same wheel. The lookup relies on the names buildVehicle gave the wheel objects.
        driver.wheelModels.emplace_back(chassis.findChild(kWheelNames[i]));
    }
    return chassis;
}

}  // namespace scenes
