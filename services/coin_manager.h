#pragma once
// The runner's wallet: the coin balance, cached and written under "TotalGems" on every change.
// The first live instance survives scene loads; later copies remove themselves.
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace Quarnel {

class CoinManager : public tl::ComponentOf<CoinManager> {
  public:
    struct Statics {
        tl::Ref<CoinManager> instance;
        tl::Event<int> coinsUpdated;
        Statics() {
            coinsUpdated.add([](int) {});
        }
    };
    static CoinManager* Instance();
    static tl::Event<int>& CoinsUpdated();
    static constexpr const char* TOTAL_GEMS = "TotalGems";

    int initialCoins = 0;  // assumed when the store holds no balance

    int Coins() const { return _coins; }
    void Reset();
    void UpdateCoins();
    void AddCoins(int amount);
    void RemoveCoins(int amount);

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    void store();
    int _coins = 0;
};

}  // namespace Quarnel
