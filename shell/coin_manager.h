#pragma once
// The shell's wallet. It keeps no copy of the balance: every operation reads and writes
// "TotalGems", then asks the runner's wallet (which caches it) to read it again.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"
#include "platform/core/scene_event.h"
#include "shell/int_value_event.h"

namespace tl {
class Text;
}

namespace AdsPackage {

class AnimateText;

class CoinManager : public tl::ComponentOf<CoinManager> {
  public:
    struct Statics {
        tl::Ref<CoinManager> instance;
    };
    static CoinManager* Instance();

    CoinManager() = default;
    // A copy (spawned from a template) has the labels; listeners added by code capture the
    // original and are not copied.
    CoinManager(const CoinManager& other);

    std::vector<tl::Ref<tl::Text>> coinsTextArray;
    std::vector<tl::Ref<tl::Text>> coinsTextWithCountingAnim;
    tl::Ref<AnimateText> animatedText;
    // Raised on every change of the balance with the balance before it.
    IntValueEvent OnCoinsUpgrade;

    void AddCoins(int coins);
    void RemoveCoins(int coins);
    bool hasCoins(int coins, bool playSound);
    int getTotalCoins() const;

  protected:
    void onCreate() override;
    void onStart() override;
};

}  // namespace AdsPackage
