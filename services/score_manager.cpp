#include "services/score_manager.h"

#include "platform/core/single_instance.h"
#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

namespace Quarnel {

ScoreManager* ScoreManager::Instance() {
    return tl::classState<Statics>().instance.get();
}

tl::Event<int>& ScoreManager::ScoreUpdated() {
    return tl::classState<Statics>().scoreUpdated;
}

tl::Event<int>& ScoreManager::HighscoreUpdated() {
    return tl::classState<Statics>().highscoreUpdated;
}

void ScoreManager::onCreate() {
    // The first score object keeps the run's values across scene loads; a copy in a
    // reloaded scene must not replace it.
    tl::keepFirstInstance(tl::classState<Statics>().instance, *this);
}

void ScoreManager::onStart() {
    Reset();
}

void ScoreManager::Reset() {
    score_ = 0;
    highScore_ = world().prefs().getInt(HIGHSCORE, 0);
    hasNewHighScore_ = false;
}

void ScoreManager::AddScore(int amount) {
    score_ += amount;
    // Listeners see the new score while HighScore still holds the old best.
    ScoreUpdated().raise(score_);
    if (score_ > highScore_) {
        UpdateHighScore(score_);
        hasNewHighScore_ = true;
    } else {
        hasNewHighScore_ = false;
    }
}

void ScoreManager::UpdateHighScore(int candidate) {
    if (highScore_ >= candidate) return;
    highScore_ = candidate;
    // Written on every new best so a run cut short still keeps it.
    world().prefs().setInt(HIGHSCORE, candidate);
    HighscoreUpdated().raise(highScore_);
}

}  // namespace Quarnel
