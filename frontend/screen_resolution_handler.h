#pragma once
// Very wide screens scale the UI by height, so the layout made for 16:9 still fits.
#include "platform/core/component.h"

class ScreenResolutionHandler : public tl::ComponentOf<ScreenResolutionHandler> {
  public:
    void setMultiResolutionScreens();

  protected:
    void onStart() override;
};
