#pragma once
// The runner screens. Until the screens exist, only what the player reads is here: the live
// manager and its pause button (a tap on it must not turn the trunk).
#include "platform/core/component.h"
#include "platform/core/ref.h"

class UIManager : public tl::ComponentOf<UIManager> {
  public:
    struct Statics {
        tl::Ref<UIManager> instance;
    };
    static UIManager* Instance();

    tl::Ref<tl::Object> pauseBtn;

  protected:
    void onCreate() override;
};
