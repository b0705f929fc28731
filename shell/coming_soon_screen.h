#pragma once
// The gameplay scene until level mode is playable: it shows the vehicle and the level (or
// free mode) the player chose, reading them as the level controller will, and leads home.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tl {
class Text;
}

namespace AdsPackage {

class ComingSoonScreen : public tl::ComponentOf<ComingSoonScreen> {
  public:
    int levelCount = 10;
    // One model per garage vehicle, in garage order, with its name; the chosen one is shown.
    std::vector<tl::Ref<tl::Object>> vehicleArray;
    std::vector<std::string> vehicleNames;
    tl::Ref<tl::Text> modeText;
    tl::Ref<tl::Text> vehicleText;

    // What the screen shows, as on its labels.
    const std::string& modeCaption() const { return modeCaption_; }
    const std::string& vehicleCaption() const { return vehicleCaption_; }

    void backToMainMenu();

  protected:
    void onStart() override;

  private:
    std::string modeCaption_;
    std::string vehicleCaption_;
};

}  // namespace AdsPackage
