#pragma once
// The garage's plate under the display: the shown vehicle's name and a bar per quality
// (speed, power, handling, ...), each 0 to 1. It follows the garage's shown vehicle.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tl {
class Image;
class Text;
}  // namespace tl

namespace AdsPackage {

class GarageManager;

class CarStatsPanel : public tl::ComponentOf<CarStatsPanel> {
  public:
    struct Stats {
        std::string name;
        std::vector<float> ratings;  // one per bar, 0..1
    };

    tl::Ref<GarageManager> garage;
    std::vector<Stats> cars;  // in the garage's order
    tl::Ref<tl::Text> nameText;
    std::vector<tl::Ref<tl::Image>> bars;  // filled images

    // The stats of the garage's shown vehicle go on the plate.
    void showCar(int carIndex);

  protected:
    void onFrame() override;

  private:
    int shown_ = -1;
};

}  // namespace AdsPackage
