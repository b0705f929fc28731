// The "CharacterSelection" scene as a player meets it: the row seen through its camera, the
// labels, a swipe on the screen, presses on the buttons, and the way into the runner.
#include "scenes/character_selection_scene.h"

#include <gtest/gtest.h>

#include <string>

#include "frontend/character.h"
#include "frontend/character_manager.h"
#include "frontend/character_scroller.h"
#include "platform/anim/animator.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "runner/game_manager.h"
#include "runner/player_controller.h"
#include "scenes/main_scene.h"
#include "services/coin_manager.h"
#include "services/sound_manager.h"

using namespace tl;

namespace {

constexpr int kSettle = 25;  // frames: a snap and a little more

class CharacterSelectionScene : public ::testing::Test {
  protected:
    // "Main" is registered too, because both the select and the back button lead there.
    CharacterSelectionScene() : w(WorldOptions::quiet()) {
        w.scenes().add(scenes::kMainScene, scenes::buildMainScene);
        w.scenes().add(scenes::kCharacterSelectionScene, scenes::buildCharacterSelectionScene);
    }
    // The prefs are written before the load so that the scene starts from them; a negative animal
    // leaves the choice unset. A fatal assertion in here returns only from this helper, so callers
    // wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void open(int stored = -1, int gems = 0) {
        if (stored >= 0) w.prefs().setInt(CharacterManager::CURRENT_CHARACTER_KEY, stored);
        w.prefs().setInt(Quarnel::CoinManager::TOTAL_GEMS, gems);
        ASSERT_TRUE(w.loadSceneNow(scenes::kCharacterSelectionScene));
        w.frame();
        scroller = w.findFirst<CharacterScroller>();
        ASSERT_NE(scroller, nullptr);
    }

    // A missing object or rect gives a point off the screen, so a tap on it can't land on another
    // button by accident.
    Vec2 centreOf(const std::string& name) {
        Object* o = w.findByName(name);
        EXPECT_NE(o, nullptr) << name;
        const UiRect* rect = o ? o->get<UiRect>() : nullptr;
        return rect ? rect->screenRect().center() : Vec2(-1, -1);
    }
    // Runs 27 frames, so the tap is handled and the snap it starts is over before the caller looks
    // at the row.
    void tap(const std::string& name) {
        w.input().queueTap(centreOf(name));
        w.runFrames(2 + kSettle);
    }
    // Moves the pointer once a frame, each time measured from the starting point. The release
    // repeats the last position, so it adds no movement of its own, and the row then gets time to
    // snap.
    void drag(Vec2 from, float dxPerFrame, int frames) {
        w.input().queuePress(from);
        w.frame();
        for (int i = 1; i <= frames; ++i) {
            w.input().queueMove({from.x + dxPerFrame * float(i), from.y});
            w.frame();
        }
        w.input().queueRelease({from.x + dxPerFrame * float(frames), from.y});
        w.runFrames(1 + kSettle);
    }

    // The -1 cast stands for no animal found, so a broken link in the chain shows up as a failed
    // comparison and not as a crash.
    CharacterAnimal middleAnimal() const {
        const Object* middle = scroller->currentCharacter.get();
        const Character* c = middle ? middle->getInChildren<Character>() : nullptr;
        return c ? c->characterAnimal : CharacterAnimal(-1);
    }
    // x and y are pixels; z is the depth, smaller when nearer to the camera.
    Vec3 onScreen(const Object& o) {
        return w.graphics().mainCamera()->worldToScreen(o.position());
    }
    std::string nameLabel() {
        const Text* t = scroller->characterName.get();
        return t ? t->text() : "<no label>";
    }
    int stored() { return w.prefs().getInt(CharacterManager::CURRENT_CHARACTER_KEY, -1); }
    // Goes through the GameManager to the animal under the player, so it shows what the runner
    // really uses and not just what the prefs hold.
    CharacterAnimal runner() {
        GameManager* manager = GameManager::Instance();
        PlayerController* player = manager ? manager->playerController.get() : nullptr;
        const Character* c = player ? player->object().getInChildren<Character>() : nullptr;
        return c ? c->characterAnimal : CharacterAnimal(-1);
    }

    World w;
    // Owned by the scene, so it is good only while the selection scene is loaded; after a change
    // to "Main" it must not be used.
    CharacterScroller* scroller = nullptr;
};

}  // namespace

TEST_F(CharacterSelectionScene, OpensOnTheStoredAnimalEnlargedInTheMiddleOfTheScreen) {
    ASSERT_NO_FATAL_FAILURE(open(4, 120));
    // Gives the middle animal time to reach its full size and place before it is measured.
    w.runFrames(60);
    ASSERT_EQ(scroller->listCharacter.size(), 9u);
    EXPECT_EQ(middleAnimal(), CharacterAnimal::Duck);
    EXPECT_EQ(nameLabel(), "DUCK");
    EXPECT_EQ(scroller->totalCoins->text(), "120");

    Object& middle = *scroller->currentCharacter;
    // The stored index is 4, so its neighbours in the row are 5 and 3.
    Object& right = *scroller->listCharacter[5];
    Object& left = *scroller->listCharacter[3];
    const Vec3 m = onScreen(middle), r = onScreen(right), l = onScreen(left);
    // The screen is 1920 pixels wide, which puts its middle at 960.
    EXPECT_NEAR(m.x, 960, 2);
    EXPECT_GT(r.x, m.x + 200) << "the next animal stands to the right on screen";
    EXPECT_LT(l.x, m.x - 200);
    EXPECT_GT(r.x, 0);
    EXPECT_LT(r.x, 1920);
    EXPECT_LT(m.z, r.z) << "the middle animal steps towards the camera";
    EXPECT_GT(middle.localScale().x, right.localScale().x);

    // Show animals: idle, with nothing of the runner about.
    for (const Ref<Object>& a : scroller->listCharacter)
        EXPECT_EQ(a->getInChildren<Animator>()->currentStateName(), "Idle") << a->name();
    EXPECT_EQ(w.findFirst<PlayerController>(true), nullptr);
    EXPECT_EQ(w.findFirst<GameManager>(true), nullptr);
    for (const char* name : {"SelectButton", "BackButton", "PreviousButton", "NextButton"})
        EXPECT_NE(w.findByName(name), nullptr) << name;
}

TEST_F(CharacterSelectionScene, ASwipeToTheLeftBringsTheNextAnimalInEvenOverTheNamePlate) {
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_EQ(middleAnimal(), CharacterAnimal::Stag);
    // Five moves of -26 make a swipe of 130 pixels, enough to change the animal by one.
    drag(centreOf("Name Plate"), -26, 5);
    EXPECT_EQ(middleAnimal(), CharacterAnimal::Bear);
    EXPECT_EQ(nameLabel(), "BEAR");
    EXPECT_NEAR(onScreen(*scroller->currentCharacter).x, 960, 2);
}

TEST_F(CharacterSelectionScene, ADragThatStartsOnAButtonNeverMovesTheRow) {
    ASSERT_NO_FATAL_FAILURE(open());
    const Vec3 before = scroller->listCharacter[1]->position();
    // 300 pixels, more than twice the swipe that brings in the next animal, so the row would
    // clearly have moved had it taken this drag.
    drag(centreOf("NextButton"), -60, 5);
    EXPECT_EQ(middleAnimal(), CharacterAnimal::Stag) << "released off the button: no click";
    EXPECT_EQ(scroller->listCharacter[1]->position(), before);
}

TEST_F(CharacterSelectionScene, SelectingTheThirdAnimalMakesItTheRunnersAnimal) {
    ASSERT_NO_FATAL_FAILURE(open());
    // Nothing is stored, so the row starts at index 0 and two presses reach index 2, the value
    // expected in the prefs below.
    tap("NextButton");
    tap("NextButton");
    ASSERT_EQ(middleAnimal(), CharacterAnimal::Fox);
    EXPECT_EQ(nameLabel(), "FOX");
    // The frames run after the tap also cover the change of scene.
    tap("SelectButton");
    EXPECT_EQ(w.activeSceneName(), scenes::kMainScene);
    EXPECT_EQ(stored(), 2);
    EXPECT_EQ(runner(), CharacterAnimal::Fox);
    EXPECT_EQ(w.findFirst<CharacterScroller>(true), nullptr);
}

TEST_F(CharacterSelectionScene, BackReturnsToTheRunnerWithTheOldChoice) {
    ASSERT_NO_FATAL_FAILURE(open(3));
    // Moves from index 3 to 2 without selecting. The 3 still stored at the end shows that browsing
    // alone doesn't write the choice.
    tap("PreviousButton");
    ASSERT_EQ(middleAnimal(), CharacterAnimal::Fox);
    tap("BackButton");
    EXPECT_EQ(w.activeSceneName(), scenes::kMainScene);
    EXPECT_EQ(stored(), 3);
    EXPECT_EQ(runner(), CharacterAnimal::Rabbit);
}

TEST_F(CharacterSelectionScene, ComingFromTheRunnerKeepsOneOfEachService) {
    // Loads "Main" first, instead of calling open(), so the services already exist when the
    // selection scene is built.
    ASSERT_TRUE(w.loadSceneNow(scenes::kMainScene));
    w.frame();
    // Kept to compare by address later: a count of one alone would also pass if the old manager
    // had been replaced by a new one.
    CharacterManager* catalogue = CharacterManager::Instance();
    ASSERT_NE(catalogue, nullptr);
    ASSERT_TRUE(w.loadScene(scenes::kCharacterSelectionScene));
    w.runFrames(2);
    EXPECT_EQ(w.activeSceneName(), scenes::kCharacterSelectionScene);
    EXPECT_EQ(CharacterManager::Instance(), catalogue);
    EXPECT_EQ(w.findAll<CharacterManager>().size(), 1u);
    EXPECT_EQ(w.findAll<Quarnel::CoinManager>().size(), 1u);
    EXPECT_EQ(w.findAll<Quarnel::SoundManager>().size(), 1u);
    scroller = w.findFirst<CharacterScroller>();
    ASSERT_NE(scroller, nullptr);
    // One animal in the row for each entry of the surviving catalogue, so coming from the runner
    // neither doubles nor drops any.
    EXPECT_EQ(scroller->listCharacter.size(), catalogue->characters.size());
}
