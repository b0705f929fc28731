#pragma once
// The root of a piece of UI, drawn over the screen. Everything below it with a UiRect lays
// out in canvas units (screen pixels divided by the scale factor of a CanvasScaler on the
// same object). Canvases draw in increasing sort order; a canvas inside another one is part
// of the outer one.
#include "platform/core/component.h"
#include "platform/ui/rect.h"

namespace tl {

class Canvas : public ComponentOf<Canvas> {
  public:
    Canvas() = default;
    explicit Canvas(int sortOrder) : sortOrder_(sortOrder) {}

    int sortOrder() const { return sortOrder_; }
    void setSortOrder(int order) { sortOrder_ = order; }

    // Screen pixels per canvas unit.
    float scaleFactor() const;
    // The canvas covers the whole screen.
    Rect screenRect() const;
    // No other canvas above it in the hierarchy.
    bool isRoot() const;

  protected:
    void onEnable() override;
    void onDisable() override;

  private:
    int sortOrder_ = 0;
};

}  // namespace tl
