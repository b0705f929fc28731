#pragma once
// Starts the runner's tune through the sound service when a scene starts, unless it is
// already going (the service and its music survive scene loads), and when the player
// switches music on while none has played yet.
#include "platform/core/component.h"
#include "services/sound_manager.h"

class BackgroundMusic : public tl::ComponentOf<BackgroundMusic> {
  public:
    Quarnel::SoundManager::Sound music;

  protected:
    void onEnable() override;
    void onDisable() override;
    void onStart() override;

  private:
    void startIfStopped();
    void musicStatusChanged(bool isOn);
};
