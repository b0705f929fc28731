#pragma once
// The caption of an on/off switch button, kept in step with the switch it shows: the
// runner's sounds, its music, all sound ("SoundToggle"), or the shell's UI motion.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tl {
class Text;
}

class SwitchCaption : public tl::ComponentOf<SwitchCaption> {
  public:
    enum class Switch { Sounds, Music, AllSound, UiAnimation };

    Switch watched = Switch::Sounds;
    tl::Ref<tl::Text> caption;
    std::string onText = "On";
    std::string offText = "Off";

    bool isOn() const;

  protected:
    void onFrame() override;

  private:
    int shown_ = -1;  // -1 nothing written yet, else 0 / 1
};
