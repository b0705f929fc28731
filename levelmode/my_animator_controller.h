#pragma once
// A remote control for the animator on the same object: scene events switch its bool
// parameters and fire or reset its triggers, each named by its index in the lists below.
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tl {
class Animator;
}

namespace AdsPackage::Utilities {

class MyAnimatorController : public tl::ComponentOf<MyAnimatorController> {
  public:
    std::vector<std::string> booleanParameters;
    std::vector<std::string> triggerParameters;

    void toggleBoolean(int index);
    void turnOnBoolean(int index);
    void turnOffBoolean(int index);
    void setTrigger(int index);
    void ResetTrigger(int index);

  protected:
    void onStart() override;

  private:
    // The animator and the parameter's name, or nullptr (with a log line) when either is
    // missing.
    tl::Animator* target(const std::vector<std::string>& names, int index,
                         const std::string*& name) const;

    tl::Ref<tl::Animator> animator;
};

}  // namespace AdsPackage::Utilities
