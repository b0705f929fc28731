#pragma once
// Switches objects on or off, destroys them or reloads the scene, each after its own delay
// of game time counted from the moment this component is created. A zero delay still waits
// for the next frame. Call entries are kept for the scene's own use and do nothing here.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace AdsPackage::Utilities {

class TimedObjectActivator : public tl::ComponentOf<TimedObjectActivator> {
  public:
    enum class Action { Activate = 0, Deactivate = 1, Destroy = 2, ReloadLevel = 3, Call = 4 };
    struct Entry {
        tl::Ref<tl::Object> target;
        Action action = Action::Activate;
        float delay = 0;  // seconds of game time
    };
    struct Entries {
        std::vector<Entry> entries;
    };

    TimedObjectActivator() = default;
    explicit TimedObjectActivator(Entries entries) : entries(std::move(entries)) {}

    Entries entries;

  protected:
    void onCreate() override;

  private:
    tl::Routine Activate(Entry entry);
    tl::Routine Deactivate(Entry entry);
    tl::Routine ReloadLevel(Entry entry);
};

}  // namespace AdsPackage::Utilities
