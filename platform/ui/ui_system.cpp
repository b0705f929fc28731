/*
 * Runs the UI's share of a frame and lists what is to be drawn. beginFrame passes the input to the
 * event system and the focus, while processPointer also stores the pointer state. guiPass hands
 * that stored state to the immediate-mode hooks, so it must come after beginFrame to see the
 * current frame's pointer. Draw order is worked out anew on each request from the registered
 * canvases.
 */
#include "platform/ui/ui_system.h"

#include <algorithm>

#include "platform/core/hook_caller.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/render/graphics.h"
#include "platform/ui/canvas.h"
#include "platform/ui/ui_graphic.h"

namespace tl {

// Both members receive this object before canvases_ is constructed, so their constructors may keep
// the reference but must not use the canvas list.
UiSystem::UiSystem(World& world) : world_(world), eventSystem_(*this), focus_(*this) {}
UiSystem::~UiSystem() = default;

void UiSystem::addCanvas(Canvas& c) {
    // Adding a canvas again keeps its first place, which decides ties in sort order.
    if (std::find(canvases_.begin(), canvases_.end(), &c) == canvases_.end())
        canvases_.push_back(&c);
}

void UiSystem::removeCanvas(Canvas& c) {
    std::erase(canvases_, &c);
}

void UiSystem::beginFrame() {
    const Input& in = world_.input();
    // Touching the screen leaves the keyboard and pad way until they are used again.
    if (in.anyPointerPressed()) focus_.hide();
    processPointer(in.pointerPressed(), in.pointerHeld(), in.pointerReleased(),
                   in.pointerPosition());
    eventSystem_.processTouches(in.touches());
    focus_.beginFrame();
}

void UiSystem::processPointer(bool pressed, bool held, bool released, const Vec2& position) {
    // Another call in the same frame replaces this state, and guiPass sees the last one.
    pointerPressed_ = pressed;
    pointerHeld_ = held;
    pointerReleased_ = released;
    pointer_ = position;
    eventSystem_.processPointer(pressed, held, released, position);
}

void UiSystem::guiPass() {
    gui_.beginPass(world_.graphics().screenHeight(), pointerPressed_, pointerHeld_,
                   pointerReleased_, pointer_);
    world_.runGuiHooks(gui_);
    gui_.endPass();
}

std::vector<Canvas*> UiSystem::canvasesInDrawOrder() const {
    std::vector<Canvas*> out;
    canvasesInDrawOrder(out);
    return out;
}

void UiSystem::canvasesInDrawOrder(std::vector<Canvas*>& out) const {
    out.clear();
    for (Canvas* c : canvases_)
        if (c->isRoot()) out.push_back(c);
    // By sort order, equal orders as enabled. A few canvases: an insertion sort, which needs
    // no buffer as std::stable_sort does.
    for (std::size_t i = 1; i < out.size(); ++i) {
        Canvas* c = out[i];
        std::size_t j = i;
        // The strict comparison stops at an equal order, so ties keep their places: 2a, 1, 2b
        // becomes 1, 2a, 2b.
        for (; j > 0 && c->sortOrder() < out[j - 1]->sortOrder(); --j) out[j] = out[j - 1];
        out[j] = c;
    }
}

std::vector<UiGraphic*> UiSystem::graphicsInDrawOrder() const {
    std::vector<UiGraphic*> out;
    graphicsInDrawOrder(out);
    return out;
}

void UiSystem::graphicsInDrawOrder(std::vector<UiGraphic*>& out) const {
    out.clear();
    // The scratch lists keep their capacity between calls but are shared by them, so only one call
    // may run at a time.
    canvasesInDrawOrder(canvasScratch_);
    for (const Canvas* c : canvasScratch_) {
        graphicScratch_.clear();
        c->object().collectInChildren(graphicScratch_);
        for (UiGraphic* g : graphicScratch_)
            if (g->isActiveAndEnabled()) out.push_back(g);
    }
}

}  // namespace tl
