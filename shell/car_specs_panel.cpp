/*
 * Polls the garage once per frame and refills the name label and rating bars when the selected
 * index differs from the one last shown. An index outside the list clears the panel.
 */
#include "shell/car_specs_panel.h"

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/garage_manager.h"

namespace AdsPackage {

void CarSpecsPanel::onFrame() {
    if (const GarageManager* g = garage.get(); g && g->selectedCarIndex != shown_)
        showCar(g->selectedCarIndex);
}

void CarSpecsPanel::showCar(int carIndex) {
    shown_ = carIndex;
    const Specs* specs =
        carIndex >= 0 && carIndex < int(cars.size()) ? &cars[std::size_t(carIndex)] : nullptr;
    if (tl::Text* text = nameText.get()) text->setText(specs ? specs->name : "");
    for (std::size_t i = 0; i < bars.size(); ++i) {
        tl::Image* bar = bars[i].get();
        if (!bar) continue;
        const bool rated = specs && i < specs->ratings.size();
        // A vehicle with three ratings on a panel of five bars leaves the last two empty.
        bar->setFillAmount(rated ? specs->ratings[i] : 0);
    }
}

}  // namespace AdsPackage
