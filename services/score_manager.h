#pragma once
// The score of the current run and the best score ever, kept in the preferences store.
// The first live instance survives scene loads; later copies remove themselves.
#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/ref.h"

namespace Quarnel {

class ScoreManager : public tl::ComponentOf<ScoreManager> {
  public:
    struct Statics {
        tl::Ref<ScoreManager> instance;
        tl::Event<int> scoreUpdated;
        tl::Event<int> highscoreUpdated;
        Statics() {
            scoreUpdated.add([](int) {});
            highscoreUpdated.add([](int) {});
        }
    };
    static ScoreManager* Instance();
    static tl::Event<int>& ScoreUpdated();
    static tl::Event<int>& HighscoreUpdated();
    static constexpr const char* HIGHSCORE = "HIGHSCORE";

    int Score() const { return score_; }
    int HighScore() const { return highScore_; }
    bool HasNewHighScore() const { return hasNewHighScore_; }

    void Reset();
    void AddScore(int amount);
    void UpdateHighScore(int candidate);

  protected:
    void onCreate() override;
    void onStart() override;

  private:
    int score_ = 0;
    int highScore_ = 0;
    bool hasNewHighScore_ = false;
};

}  // namespace Quarnel
