/*
 * Registers read-outs of the runner's cues on the world's summary. Each field is a callback that
 * looks its component up afresh, so a value reflects the scene at the moment it is read and no
 * component pointer is kept between reads. While the component is absent the field yields its
 * resting value: an empty string, zero or false.
 */
#include "frontend/cue_summary.h"

#include <cmath>

#include "frontend/held_up_cue.h"
#include "frontend/turn_indicator.h"
#include "platform/core/summary.h"
#include "platform/core/world.h"
#include "runner/animal_strain.h"

void addCueSummaryFields(tl::World& world) {
    using tl::SummaryValue;
    // The callbacks hold the world by reference, so it must outlive them.
    tl::Summary& s = world.summary();
    // "up" or "down" (how the side facing the player turns on the next tap) while the arrow
    // shows, "" while it does not.
    s.addField("turn_arrow", [&world] {
        const TurnIndicator* t = world.findFirst<TurnIndicator>();
        if (!t || !t->shown()) return SummaryValue(std::string());
        return SummaryValue(std::string(t->shownDirection() > 0 ? "up" : "down"));
    });
    s.addField("turn_flips", [&world] {
        const TurnIndicator* t = world.findFirst<TurnIndicator>();
        return SummaryValue(std::int64_t(t ? t->flipCues() : 0));
    });
    s.addField("flip_flash", [&world] {
        const TurnIndicator* t = world.findFirst<TurnIndicator>();
        return SummaryValue(bool(t && t->flashing()));
    });
    s.addField("held_up_cue", [&world] {
        const HeldUpCue* c = world.findFirst<HeldUpCue>();
        return SummaryValue(bool(c && c->showing()));
    });
    s.addField("held_up_glow", [&world] {
        const HeldUpCue* c = world.findFirst<HeldUpCue>();
        // Rounded to hundredths: 0.637 is reported as 0.64.
        return SummaryValue(double(c ? std::round(c->strength() * 100) / 100 : 0));
    });
    s.addField("animal_strain", [&world] {
        const AnimalStrain* a = world.findFirst<AnimalStrain>();
        return SummaryValue(bool(a && a->straining()));
    });
}
