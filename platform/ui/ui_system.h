#pragma once
// The UI of a World: the enabled canvases, the event system that routes the pointer to
// them, and the immediate-mode GUI pass. Drawing is the render backend's (drawUi).
#include <vector>

#include "platform/core/math.h"
#include "platform/ui/event_system.h"
#include "platform/ui/focus_navigator.h"
#include "platform/ui/gui.h"

namespace tl {

class World;
class Canvas;
class UiGraphic;

class UiSystem {
  public:
    explicit UiSystem(World& world);
    ~UiSystem();
    UiSystem(const UiSystem&) = delete;
    UiSystem& operator=(const UiSystem&) = delete;

    World& world() const { return world_; }

    // Right after input each frame: the pointer and the other fingers go to the event system
    // (the pointer is kept for the GUI pass); a press of any of them hides the focus.
    void beginFrame();
    // The pointer of this frame from any source; beginFrame calls it with Input's state.
    void processPointer(bool pressed, bool held, bool released, const Vec2& position);
    // Calls onGui on every enabled component of every active object, in hierarchy order.
    void guiPass();

    EventSystem& eventSystem() { return eventSystem_; }
    const EventSystem& eventSystem() const { return eventSystem_; }
    FocusNavigator& focus() { return focus_; }
    const FocusNavigator& focus() const { return focus_; }
    Gui& gui() { return gui_; }
    const Gui& gui() const { return gui_; }

    // Enabled canvases on active objects, in the order enabled.
    const std::vector<Canvas*>& canvases() const { return canvases_; }
    // Root canvases by increasing sort order (equal orders in the order enabled).
    std::vector<Canvas*> canvasesInDrawOrder() const;
    void canvasesInDrawOrder(std::vector<Canvas*>& out) const;
    // Enabled graphics on active objects under those canvases, first drawn first: canvas by
    // canvas, then in hierarchy order (later siblings over earlier ones).
    std::vector<UiGraphic*> graphicsInDrawOrder() const;
    // The same into a list the caller keeps, so that a frame that asks need not allocate.
    void graphicsInDrawOrder(std::vector<UiGraphic*>& out) const;

  private:
    friend class Canvas;
    void addCanvas(Canvas& c);
    void removeCanvas(Canvas& c);

    World& world_;
    EventSystem eventSystem_;
    FocusNavigator focus_;
    Gui gui_;
    std::vector<Canvas*> canvases_;
    mutable std::vector<Canvas*> canvasScratch_;
    mutable std::vector<UiGraphic*> graphicScratch_;
    bool pointerPressed_ = false, pointerHeld_ = false, pointerReleased_ = false;
    Vec2 pointer_{0, 0};
};

}  // namespace tl
