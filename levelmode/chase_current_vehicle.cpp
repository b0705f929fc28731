/*
 * Each frame compares the camera's target with the controller's vehicle; only on a difference is
 * the target set, and then snapped to, since snap reads it.
 */
#include "levelmode/chase_current_vehicle.h"

#include "levelmode/chase_camera.h"
#include "levelmode/game_controller.h"

void ChaseCurrentVehicle::onFrame() {
    ChaseCamera* camera = get<ChaseCamera>();
    const GameController* controller = GameController::Instance();
    tl::Object* vehicle = controller ? controller->vehicle() : nullptr;
    if (!camera || !vehicle || camera->target.get() == vehicle) return;
    camera->target = tl::Ref<tl::Object>(*vehicle);
    camera->snap();
}
