#pragma once
// A button that switches all sound on or off and remembers it under "SoundToggle".
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tl {
class Image;
}

class SoundToggleHandler : public tl::ComponentOf<SoundToggleHandler> {
  public:
    tl::Ref<tl::Image> soundImage;
    std::string soundOnSprite;
    std::string soundOffSprite;
    tl::Ref<tl::Object> soundPopupImage;
    bool currentPopupStatus = false;

    void toggleSound();
    void toggleSoundPopup();

  protected:
    void onStart() override;

  private:
    void setSound();
};
