#pragma once
// The loading scenes' one component. It reads the scene to go on to from "SceneToLoad" (at
// start-up: the main menu) and goes there: the main menu and the gameplay scene after a short
// wait with only the caption showing, any other scene through a background load with the bar
// and the percentage following its progress.
#include <memory>
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/time/routine.h"

namespace tl {
class SceneLoad;
class Slider;
class Text;
}  // namespace tl

namespace AdsPackage {

class LoadingManager : public tl::ComponentOf<LoadingManager> {
  public:
    // Seconds of game time the two timed paths wait before their load.
    static constexpr float kMainMenuWait = 2;
    static constexpr float kGamePlayWait = 4;

    tl::Ref<tl::Object> loadingScreen;  // shown while a scene loads in the background
    tl::Ref<tl::Slider> slider;         // 0..1
    tl::Ref<tl::Text> loadingPercentage;
    bool showLoadingText = true;
    tl::Ref<tl::Object> loadingText;

    void LoadScene(const std::string& sceneName);
    tl::Routine loadAsychronously(std::string sceneName);

  protected:
    void onStart() override;

  private:
    // The scene to go to for a stored name: the name itself, or the main menu (with an error
    // line) when it names no scene or a loading scene, which would only load itself again.
    std::string checkedTarget(const std::string& sceneName);
    void hideBarAndPercentage();
    void showCaption();
};

}  // namespace AdsPackage
