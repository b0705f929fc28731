#include "frontend/revive_handler.h"

#include "frontend/ui_manager.h"
#include "platform/audio/audio_player.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"
#include "runner/game_manager.h"
#include "services/coin_manager.h"

ReviveHandler* ReviveHandler::Instance() {
    return tl::classState<Statics>().instance.get();
}

int ReviveHandler::Revives() {
    return tl::classState<Statics>().revives;
}

void ReviveHandler::onCreate() {
    tl::classState<Statics>().instance = tl::Ref<ReviveHandler>(this);
}

// The revive sound sits on an object of its own below the handler.
void ReviveHandler::onStart() {
    if (!reviveAudioSource)
        reviveAudioSource = tl::Ref<tl::AudioPlayer>(object().getInChildren<tl::AudioPlayer>());
}

void ReviveHandler::reviveThroughGems(int gems) {
    if (!reviveOffered()) return;
    const int balance = world().prefs().getInt(Quarnel::CoinManager::TOTAL_GEMS, 0);
    if (balance < gems) {
        if (UIManager* ui = UIManager::Instance()) ui->ShowNotEnoughGemsDialog();
        return;
    }
    // Without a live wallet the store is the balance: a revive is never free.
    if (Quarnel::CoinManager* wallet = Quarnel::CoinManager::Instance())
        wallet->RemoveCoins(gems);
    else
        world().prefs().setInt(Quarnel::CoinManager::TOTAL_GEMS, tl::saturatingSub(balance, gems));
    if (UIManager* ui = UIManager::Instance()) ui->ShowAnimatedDeductedGemsText(gems);
    revive();
}

void ReviveHandler::reviveThroughVideo() {
    if (reviveOffered()) revive();
}

// One death buys at most one revive, and only while its offer is open: a video that ends
// after a gem revive, a decline or the end of the game pays nothing, and takes nothing.
bool ReviveHandler::reviveOffered() const {
    const GameManager* manager = GameManager::Instance();
    const UIManager* ui = UIManager::Instance();
    if (manager && manager->getGameState() == GameState::PreGameOver &&
        (!ui || ui->isReviveOfferOpen()))
        return true;
    tl::logDebug("Revive refused: no revive offer is open");
    return false;
}

void ReviveHandler::revive() {
    if (tl::AudioPlayer* sound = reviveAudioSource.get()) sound->play();
    GameManager* manager = GameManager::Instance();
    if (!manager) return;
    ++tl::classState<Statics>().revives;
    manager->ReviveGame();
}
