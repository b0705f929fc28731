/*
 * Builds the touch controls under one full-screen element and returns references to them, which
 * are then copied into a vehicle controller. Building and wiring are separate so that one set of
 * buttons can serve several controllers.
 */
#include "scenes/drive_controls.h"

#include "levelmode/vehicle_controller.h"
#include "platform/ui/hold_button.h"
#include "scenes/ui_builder.h"

namespace scenes {

namespace {

using namespace scenes::ui;

// See-through, so the course shows behind the thumbs.
constexpr tl::Color kPad{0.24f, 0.55f, 0.92f, 0.75f};
constexpr tl::Color kGasPedal{0.30f, 0.72f, 0.36f, 0.85f};
constexpr tl::Color kBrakePedal{0.86f, 0.30f, 0.26f, 0.85f};
// The steering pads' centres are 260 apart, so a width of 230 leaves a gap of 30; a larger pad
// needs new offsets below.
constexpr tl::Vec2 kPadSize{230, 230};

}  // namespace

DriveControls buildDriveControls(tl::World& world, tl::Object& screen) {
    tl::Object& controls = fill(world, screen, "Drive Controls");
    DriveControls c;
    c.steerLeft = holdButton(world, controls, "SteerLeftButton", "\u2190", kPadSize, {175, 175},
                             kPad, 110, {0, 0});
    c.steerRight = holdButton(world, controls, "SteerRightButton", "\u2192", kPadSize, {435, 175},
                              kPad, 110, {0, 0});
    c.brake = holdButton(world, controls, "BrakeButton", "BRAKE", {250, 200}, {-450, 160},
                         kBrakePedal, 50, {1, 0});
    // Anchored to the right edge, hence the negative offset; 275 from the brake's centre leaves 25
    // between the pedals.
    c.gas = holdButton(world, controls, "GasButton", "GAS", {250, 300}, {-175, 210}, kGasPedal, 58,
                       {1, 0});
    return c;
}

void wireDriveControls(VehicleController& controller, const DriveControls& controls) {
    controller.gasButton = controls.gas;
    controller.brakeButton = controls.brake;
    controller.steerLeftButton = controls.steerLeft;
    controller.steerRightButton = controls.steerRight;
}

}  // namespace scenes
