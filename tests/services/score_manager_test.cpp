// The score service: score and best-score events, when the best score is stored, and the one
// instance that survives scene reloads.
#include "services/score_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/prefs/prefs_store.h"

using Quarnel::ScoreManager;

namespace {

// A score object as the runner scene has it, started (its first frame has run).
class ScoreManagerTest : public ::testing::Test {
  protected:
    // The listeners write the best and the stored value into the text at the moment of the event,
    // so the strings show what had already changed when it was raised, which a check after the
    // call could not tell.
    ScoreManagerTest() {
        ScoreManager::ScoreUpdated().add([this](int score) {
            events.push_back("score " + std::to_string(score) + " best " +
                             std::to_string(score_.HighScore()) + " stored " +
                             std::to_string(stored()));
        });
        ScoreManager::HighscoreUpdated().add([this](int best) {
            events.push_back("best " + std::to_string(best) + " stored " +
                             std::to_string(stored()));
        });
    }

    // The score object already exists, but it takes up the stored best in this frame, so a test
    // that needs an earlier best has to write the key before it calls this.
    ScoreManager& start() {
        w.frame();
        return score_;
    }
    // A missing key reads as -1, which keeps "nothing stored" apart from a stored best of 0.
    int stored() const { return prefs.getInt(ScoreManager::HIGHSCORE, -1); }

    // Members are built in the order they are declared: the two references below are taken from
    // the world, so it has to come first.
    tl::World w;
    tl::PrefsStore& prefs = w.prefs();
    ScoreManager& score_ = w.create("Score").add<ScoreManager>();
    std::vector<std::string> events;
};

TEST_F(ScoreManagerTest, FreshInstallStartsAtZeroAndStoresNothingUntilTheFirstPoint) {
    ScoreManager& score = start();
    EXPECT_EQ(ScoreManager::Instance(), &score);
    EXPECT_EQ(score.Score(), 0);
    EXPECT_EQ(score.HighScore(), 0);
    EXPECT_FALSE(score.HasNewHighScore());
    // The key itself is checked because a missing best also reads as 0, so HighScore() could not
    // show whether anything was written.
    EXPECT_FALSE(prefs.hasKey("HIGHSCORE"));

    score.AddScore(1);
    EXPECT_EQ(prefs.getInt("HIGHSCORE", -1), 1);
    EXPECT_TRUE(score.HasNewHighScore());
}

TEST_F(ScoreManagerTest, BeatingTheBestRaisesScoreFirstThenStoresAndRaisesTheBest) {
    prefs.setInt("HIGHSCORE", 10);
    ScoreManager& score = start();
    ASSERT_EQ(score.HighScore(), 10);

    // The tenth point makes the score equal to the stored 10. The comparison is strict, so even
    // that point neither sets the flag nor writes.
    for (int point = 1; point <= 10; ++point) {
        score.AddScore(1);
        EXPECT_FALSE(score.HasNewHighScore()) << "point " << point;
    }
    // Ten points give ten entries, which means no best event was mixed in among the score events.
    ASSERT_EQ(events.size(), 10u);
    EXPECT_EQ(events.front(), "score 1 best 10 stored 10");
    EXPECT_EQ(events.back(), "score 10 best 10 stored 10");
    EXPECT_EQ(stored(), 10);

    events.clear();
    score.AddScore(1);
    // In the first entry the best is still 10 although the score is 11, because the score event
    // comes before the comparison. By the second event 11 is already in the store, so a listener
    // may read it from there.
    EXPECT_EQ(events,
              (std::vector<std::string>{"score 11 best 10 stored 10", "best 11 stored 11"}));
    EXPECT_TRUE(score.HasNewHighScore());

    // A run past the old best stores the best on every point, not once at the end.
    events.clear();
    // The comparison is now with 11, the best set one point earlier, and no longer with the 10 the
    // run began with.
    score.AddScore(1);
    EXPECT_EQ(events,
              (std::vector<std::string>{"score 12 best 11 stored 11", "best 12 stored 12"}));
    EXPECT_EQ(score.HighScore(), 12);
    EXPECT_TRUE(score.HasNewHighScore());
}

TEST_F(ScoreManagerTest, EqualingTheBestIsNotANewBest) {
    prefs.setInt("HIGHSCORE", 5);
    ScoreManager& score = start();
    score.AddScore(6);  // a new best first, so the flag has to fall again
    ASSERT_TRUE(score.HasNewHighScore());
    // The 6 was stored when it beat 5, so the reset reads 6 back and the next run starts from 0
    // against that best.
    score.Reset();
    events.clear();

    score.AddScore(6);
    EXPECT_EQ(events, (std::vector<std::string>{"score 6 best 6 stored 6"}));
    EXPECT_FALSE(score.HasNewHighScore());
    EXPECT_EQ(score.HighScore(), 6);
}

TEST_F(ScoreManagerTest, NegativeAmountsAreAddedAsTheyCome) {
    ScoreManager& score = start();
    // The sum is not held at zero: 0 + -3 gives -3. That is below the best of 0, so the best stays
    // and no key is written.
    score.AddScore(-3);
    EXPECT_EQ(score.Score(), -3);
    EXPECT_EQ(score.HighScore(), 0);
    EXPECT_FALSE(score.HasNewHighScore());
    EXPECT_FALSE(prefs.hasKey("HIGHSCORE"));
}

TEST_F(ScoreManagerTest, UpdateHighScoreNotAboveTheBestChangesNothing) {
    prefs.setInt("HIGHSCORE", 20);
    ScoreManager& score = start();
    // The candidates are the best itself, one below it, zero and a negative number. The first is
    // the edge case, as an equal value must not count as higher.
    for (int candidate : {20, 19, 0, -5}) {
        score.UpdateHighScore(candidate);
        EXPECT_EQ(score.HighScore(), 20) << candidate;
    }
    // The list was not cleared after start(), so this also shows that reading the stored best in
    // the first frame raises no event.
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(stored(), 20);

    score.UpdateHighScore(21);
    EXPECT_EQ(score.HighScore(), 21);
    EXPECT_EQ(events, (std::vector<std::string>{"best 21 stored 21"}));
    EXPECT_EQ(score.Score(), 0);  // the score itself is not touched
}

TEST_F(ScoreManagerTest, ResetZeroesTheScoreAndRereadsTheStoredBestSilently) {
    ScoreManager& score = start();
    score.AddScore(7);
    ASSERT_TRUE(score.HasNewHighScore());
    prefs.setInt("HIGHSCORE", 42);  // written behind the service's back
    events.clear();

    // The best in memory is 7 at this point. Getting 42 shows that the reset goes back to the
    // store instead of keeping its own value.
    score.Reset();
    EXPECT_EQ(score.Score(), 0);
    EXPECT_EQ(score.HighScore(), 42);
    EXPECT_FALSE(score.HasNewHighScore());
    EXPECT_TRUE(events.empty());
}

TEST(ScoreManagerInstance, ASecondScoreObjectRemovesItselfAtOnce) {
    tl::World w;
    ScoreManager& first = w.create("Score").add<ScoreManager>();
    // No frame runs after this line, so the second object has to be gone by the time add returns.
    // The returned reference is dropped because its component does not stay.
    w.create("Score copy").add<ScoreManager>();
    EXPECT_EQ(w.findByNameIncludingInactive("Score copy"), nullptr);
    EXPECT_EQ(ScoreManager::Instance(), &first);
    EXPECT_EQ(w.findAll<ScoreManager>(true).size(), 1u);
}

TEST(ScoreManagerInstance, ReloadingTheSceneKeepsOneServiceWithItsValuesAndListeners) {
    tl::World w;
    // The builder makes a new score object on each load, so the second load produces exactly the
    // duplicate that must give way to the survivor.
    w.scenes().add("Main", [](tl::World& world) {
        world.create("Score").add<ScoreManager>();
        world.create("Ground");
    });
    std::vector<int> heard;
    ScoreManager::ScoreUpdated().add([&](int score) { heard.push_back(score); });
    ASSERT_TRUE(w.loadSceneNow("Main"));
    w.frame();
    ScoreManager* survivor = ScoreManager::Instance();
    ASSERT_NE(survivor, nullptr);
    survivor->AddScore(3);

    // This load is only requested here and takes place during the next frame, unlike loadSceneNow
    // above.
    ASSERT_TRUE(w.loadScene("Main"));
    w.frame();
    w.frame();  // the fresh scene's first frame: a surviving copy would reset here
    EXPECT_EQ(ScoreManager::Instance(), survivor);
    EXPECT_EQ(w.findAll<ScoreManager>(true).size(), 1u);
    EXPECT_EQ(survivor->Score(), 3);
    EXPECT_EQ(survivor->HighScore(), 3);
    EXPECT_NE(w.findByName("Ground"), nullptr);  // the scene itself did load again

    survivor->AddScore(1);
    // The list tells the failures apart: a lost listener would leave it at 3 alone, and a score
    // that was reset would end it with 1.
    EXPECT_EQ(heard, (std::vector<int>{3, 4}));
}

}  // namespace
