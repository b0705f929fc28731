#include "shell/on_click_canvas_button.h"

#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace AdsPackage::Utilities {

namespace {

constexpr const char* kRoutineName = "ButtonClick";
const tl::Vec3 kRestScale{1, 1, 1};

}  // namespace

void OnClickCanvasButton::onEnable() {
    running = false;
    object().setLocalScale(kRestScale);
}

void OnClickCanvasButton::onDisable() {
    tl::Selectable::onDisable();
    // A pulse cut short starts afresh when the element is enabled again.
    stopRoutine(kRoutineName);
}

void OnClickCanvasButton::onPointerUp(const tl::Vec2&, bool overThis) {
    if (overThis && interactable() && isActiveAndEnabled()) onPointerClick();
}

void OnClickCanvasButton::onPointerClick() {
    tl::logDebug("on pointer click");
    if (!running) startRoutine(ButtonClick(), kRoutineName);
}

// Real seconds throughout, so the button works on a paused screen.
tl::Routine OnClickCanvasButton::ButtonClick() {
    tl::logDebug("Button Click");
    running = true;
    float t = 0;
    while (t < timeZoomOut) {
        object().setLocalScale(glm::mix(kRestScale, scaleZoom, t / timeZoomOut));
        t += world().clock().realDeltaTime();
        co_await tl::nextFrame();
    }
    onClick.raise();
    t = 0;
    while (t < timeZoomIn) {
        object().setLocalScale(glm::mix(scaleZoom, kRestScale, t / timeZoomIn));
        t += world().clock().realDeltaTime();
        co_await tl::nextFrame();
    }
    // The loop stops short of the end; the element must not stay a little enlarged.
    object().setLocalScale(kRestScale);
    running = false;
}

}  // namespace AdsPackage::Utilities
