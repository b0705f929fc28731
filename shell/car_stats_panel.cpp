/*
 * Compares the garage's selected index with the last one shown in each frame and redraws name and
 * bars on a difference. Unset references are skipped, so a plate may lack a label or some bars.
 */
#include "shell/car_stats_panel.h"

#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "shell/garage_manager.h"

namespace AdsPackage {

void CarStatsPanel::onFrame() {
    if (const GarageManager* g = garage.get(); g && g->selectedCarIndex != shown_)
        showCar(g->selectedCarIndex);
}

void CarStatsPanel::showCar(int carIndex) {
    // Recorded even for an index without stats, so the blank plate isn't redrawn each frame.
    shown_ = carIndex;
    const Stats* stats =
        carIndex >= 0 && carIndex < int(cars.size()) ? &cars[std::size_t(carIndex)] : nullptr;
    if (tl::Text* text = nameText.get()) text->setText(stats ? stats->name : "");
    for (std::size_t i = 0; i < bars.size(); ++i) {
        tl::Image* bar = bars[i].get();
        if (!bar) continue;
        const bool rated = stats && i < stats->ratings.size();
        bar->setFillAmount(rated ? stats->ratings[i] : 0);
    }
}

}  // namespace AdsPackage
