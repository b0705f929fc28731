/*
 * Reads the driven vehicle's speed afresh each frame, through the current level controller, and
 * shows it rounded to whole km/h.
 */
#include "levelmode/speed_readout.h"

#include <cmath>
#include <string>

#include "levelmode/game_controller.h"
#include "levelmode/vehicle_controller.h"
#include "platform/ui/text.h"

namespace {

constexpr float kKilometresPerHour = 3.6f;  // per metre a second

}  // namespace

float SpeedReadout::currentSpeed() {
    const GameController* controller = GameController::Instance();
    // A missing controller, vehicle or driver each falls through to a speed of 0.
    const tl::Object* vehicle = controller ? controller->vehicle() : nullptr;
    const VehicleController* driver = vehicle ? vehicle->get<VehicleController>() : nullptr;
    return driver ? driver->speed() : 0;
}

void SpeedReadout::onFrame() {
    tl::Text* label = get<tl::Text>();
    if (!label) return;
    // 11.7 m/s gives 42.12, shown as 42; since this is never negative, the initial -1 in shown_
    // makes the first frame write the label.
    const int kmh = int(std::lround(std::abs(currentSpeed()) * kKilometresPerHour));
    // Only a change rewrites the label (and its text layout).
    if (kmh == shown_) return;
    shown_ = kmh;
    label->setText(std::to_string(kmh) + " km/h");
}
