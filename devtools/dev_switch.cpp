/*
 * Holds one per-class flag that is false until set changes it.
 */
#include "devtools/dev_switch.h"

#include "platform/core/world.h"

bool DevSwitch::on() {
    return tl::classState<State>().on;
}

void DevSwitch::set(bool on) {
    tl::classState<State>().on = on;
}
