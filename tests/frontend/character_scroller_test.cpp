// The animal row of the selection scene: how it is laid out on entry (and a stored index out
// of range), how a drag moves and scales it (thresholds, speed, direction), the snap with its
// tick, the tie between two animals, the turn and the turn back, the arrows, select and exit,
// and what happens without a catalogue.
#include "frontend/character_scroller.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/character.h"
#include "frontend/character_manager.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_clip.h"
#include "platform/audio/audio_player.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"
#include "services/coin_manager.h"
#include "services/sound_manager.h"
#include "tests/support/vec_near.h"

using tl::Vec3;
using tl::test::near;

namespace {

// Drives CharacterScroller through whole frames of a test world: pointer and key events are
// queued, a frame runs, then positions, scales, angles and started voices are read back. The
// fixture's helpers build the catalogue, the services and the scroller; the row itself is laid out
// in the first frame after that, so settings changed before that frame still take effect. A frame
// advances the game by 1/60 s, and the expected distances and angles come from counting frames. A
// second fixture keeps the prefs in a real file, to see what is on disk at the moment the next
// scene is built.
constexpr float kFrame = 1.0f / 60.0f;
// The frame that starts a snap already takes its first step, so a test that releases the pointer
// in a frame of its own has 17 more to run. Tests that only need the row settled add two spare
// frames.
constexpr int kSnapFrames = 18;  // 0.3 s

// The templates start in "Run", so a copy standing in "Idle" was put there by the row.
std::shared_ptr<const tl::AnimatorController> showController() {
    auto c = std::make_shared<tl::AnimatorController>();
    c->addState("Run", 0.5f, true);
    c->addState("Idle", 1.0f, true);
    return c;
}

// Only error lines whose text matches exactly are counted. Running several frames before asking
// for a count of 1 shows that a message is reported once and not once a frame.
int errorCount(tl::World& w, const std::string& message) {
    int n = 0;
    for (const tl::LogLine& line : w.log().recent())
        n += line.level == tl::LogLevel::Error && line.message == message ? 1 : 0;
    return n;
}

// Degrees in world space. The tests subtract two of these directly, which works because no animal
// turns through a full circle between readings: the longest run before a reading is 120 frames,
// about 60 degrees.
float yaw(const tl::Object& o) {
    return o.eulerAngles().y;
}

class CharacterScrollerTest : public ::testing::Test {
  protected:
    // The options are a parameter because the prefs path must be known when the world is built; a
    // derived fixture cannot change it afterwards.
    explicit CharacterScrollerTest(tl::WorldOptions options = tl::WorldOptions::quiet())
        : w(std::move(options)) {}

    // A catalogue of `count` animals; a stored index when `stored` is given.
    void catalogue(int count, std::optional<int> stored = std::nullopt) {
        // The choice has to be in the prefs before the first frame, when the row picks its middle
        // animal. Without `stored` the key stays absent, which is the fresh-install case.
        if (stored) w.prefs().setInt(CharacterManager::CURRENT_CHARACTER_KEY, *stored);
        auto& manager = w.create("Catalogue").add<CharacterManager>();
        for (int i = 0; i < count; ++i) {
            tl::Object& t = w.makeTemplate("Animal " + std::to_string(i), [&](tl::Object& root) {
                // The template stands half a unit up, yet the tests expect copies at the height of
                // centerPoint, so a row that kept the template's own position would fail them.
                root.setLocalPosition({0, 0.5f, 0});
                Character& c = root.add<Character>();
                c.characterAnimal = CharacterAnimal(i % 9);
                c.characterSequenceNumber = 99;  // the row numbers its copies itself
                root.add<tl::Animator>(showController());
                w.create("Model", &root);
            });
            manager.characters.emplace_back(t);
        }
    }
    void services() {
        tl::Object& sound = w.create("Sounds");
        // The tests recognise a tick by the rise in started voices, so the player must not start
        // one by itself.
        sound.add<tl::AudioPlayer>().playOnStart = false;
        auto& sounds = sound.add<Quarnel::SoundManager>();
        // A silent clip still starts a voice, which is all that voices() needs.
        sounds.tick.clip = tl::AudioClip::makeSilent("tick", 0.2);
        sounds.button.clip = tl::AudioClip::makeSilent("button", 0.2);
        wallet = &w.create("Wallet").add<Quarnel::CoinManager>();
    }
    // Only the references are wired here; the numeric settings keep their defaults. No frame runs,
    // so a test can still change fields, or hide the select button, before the row starts. It also
    // works without a catalogue, as the MoveAndScale test uses it.
    CharacterScroller& makeScroller() {
        tl::Object& row = w.create("Row");
        scroller = &row.add<CharacterScroller>();
        tl::Object& label = w.create("Coins");
        scroller->totalCoins = tl::Ref<tl::Text>(label.add<tl::Text>("", 40));
        selectObject = &w.create("Select");
        scroller->selectButon = tl::Ref<tl::Button>(selectObject->add<tl::Button>());
        return *scroller;
    }
    // The usual scene: five animals, the services, a scroller with its defaults.
    void standard(int count = 5, std::optional<int> stored = std::nullopt) {
        catalogue(count, stored);
        services();
        makeScroller();
    }

    // The index is the place in the row, not the distance from the middle. at() throws when the
    // row is shorter than expected, so a wrong layout ends the test instead of reading past the
    // end.
    tl::Object& animal(std::size_t i) { return *scroller->listCharacter.at(i).get(); }
    // Finds currentCharacter by comparing references. SIZE_MAX means that it is not in the row, a
    // value no expected slot can equal by chance.
    std::size_t middleIndex() const {
        for (std::size_t i = 0; i < scroller->listCharacter.size(); ++i)
            if (scroller->listCharacter[i] == scroller->currentCharacter) return i;
        return SIZE_MAX;
    }

    // Each pointer helper queues one event and runs one frame, so an event also costs 1/60 s. The
    // drag distances depend on this, because the scroller works with pixels per second.
    void press(float x, float y = 540) {
        w.input().queuePress({x, y});
        w.frame();
    }
    void move(float x, float y = 540) {
        w.input().queueMove({x, y});
        w.frame();
    }
    void release(float x, float y = 540) {
        w.input().queueRelease({x, y});
        w.frame();
    }
    // A drag to the left by `pixels` a frame, for `frames` frames, then the release.
    void swipe(float pixelsPerFrame, int frames, float from = 1400) {
        // The release repeats the last x and so adds no travel. A swipe takes frames + 2 frames in
        // all: one for the press, one for each move and one for the release, in which the snap
        // begins.
        press(from);
        float x = from;
        for (int i = 0; i < frames; ++i) move(x -= pixelsPerFrame);
        release(x);
    }
    // The count only grows, so the tests compare it with a value taken earlier.
    std::uint64_t voices() { return w.audio().voicesStarted(); }

    tl::World w;
    // These are borrowed pointers to objects that the world owns. They stay null until services()
    // or makeScroller() has run, so animal() and middleIndex() need makeScroller() first.
    CharacterScroller* scroller = nullptr;
    Quarnel::CoinManager* wallet = nullptr;
    tl::Object* selectObject = nullptr;
};

// ---------------------------------------------------------------------------------------------
// The row on entry.

TEST_F(CharacterScrollerTest, FreshInstallShowsTheFirstAnimalEnlargedForwardAndTurning) {
    standard(5);
    // Hidden on purpose, so that the check further down proves the scroller shows it itself.
    selectObject->setActive(false);
    w.frame();

    ASSERT_EQ(scroller->listCharacter.size(), 5u);
    EXPECT_EQ(middleIndex(), 0u);
    EXPECT_FALSE(scroller->lastCurrentCharacter);
    // With the default settings slot i stands 3 * i to the right of the middle. The middle animal
    // alone is moved 2 forward and scaled by 1.5, so animal 4 is expected at x = 12 with z = 0.
    EXPECT_TRUE(near(animal(0).position(), {0, 0, 2}));
    EXPECT_TRUE(near(animal(0).localScale(), {1.5f, 1.5f, 1.5f}));
    EXPECT_TRUE(near(animal(1).position(), {3, 0, 0}));
    EXPECT_TRUE(near(animal(1).localScale(), {1, 1, 1}));
    EXPECT_TRUE(near(animal(4).position(), {12, 0, 0}));
    for (std::size_t i = 0; i < 5; ++i) {
        tl::Object& a = animal(i);
        EXPECT_EQ(a.parent(), &scroller->object()) << i;
        // The templates carry 99, so finding the place in the row here proves that each copy was
        // renumbered.
        EXPECT_EQ(a.get<Character>()->characterSequenceNumber, int(i));
        EXPECT_EQ(a.get<tl::Animator>()->currentStateName(), "Idle") << i;
    }
    EXPECT_TRUE(selectObject->activeSelf()) << "the select button shows from the first frame";

    // Turning at 30 degrees a second about y; the others stand still.
    ASSERT_TRUE(scroller->isCurrentCharacterRotating);
    // The first frame may already have turned the animal a little, so the test measures a
    // difference: 60 frames are one second, which gives 30 degrees.
    const float before = yaw(animal(0));
    w.runFrames(60);
    EXPECT_NEAR(yaw(animal(0)) - before, 30.0f, 0.01f);
    EXPECT_NEAR(yaw(animal(1)), 0.0f, 1e-4f);
    EXPECT_NEAR(animal(0).eulerAngles().x, 0.0f, 1e-3f);
}

TEST_F(CharacterScrollerTest, SceneSettingsPlaceScaleAndTurnTheRow) {
    standard(3, 1);
    // These values are set after the component is added but before its first frame, and the layout
    // must use them.
    scroller->centerPoint = {1, 0.5f, -3};
    scroller->originalScale = {2, 2, 2};
    scroller->originalRotation = {0, 180, 0};
    scroller->characterSpace = 4;
    scroller->moveForwardAmount = -2;
    w.frame();

    // Stored index 1 puts animal 1 in the middle: z = -3 - 2 = -5 and scale 2 * 1.5 = 3. Its
    // neighbours stand 4 to each side, at 1 - 4 = -3 and 1 + 4 = 5. Only a neighbour's yaw is
    // compared with the start rotation, because the middle animal is already turning.
    EXPECT_TRUE(near(animal(1).position(), {1, 0.5f, -5}));
    EXPECT_TRUE(near(animal(1).localScale(), {3, 3, 3}));
    EXPECT_TRUE(near(animal(0).position(), {-3, 0.5f, -3}));
    EXPECT_TRUE(near(animal(2).position(), {5, 0.5f, -3}));
    EXPECT_TRUE(near(animal(2).localScale(), {2, 2, 2}));
    EXPECT_NEAR(yaw(animal(2)), 180.0f, 1e-3f);
}

struct ClampCase {
    int stored;
    int templates;
    std::size_t middle;
};

TEST_F(CharacterScrollerTest, AStoredIndexOutsideTheRowIsClampedOnEntry) {
    // Valid indices run from 0 to templates - 1. A stored 9 becomes 8 with nine animals and 4 with
    // five, -2 becomes 0, and 3 is kept. A row of one has only index 0.
    const ClampCase cases[] = {{9, 9, 8}, {9, 5, 4}, {-2, 5, 0}, {3, 5, 3}, {0, 1, 0}};
    for (const ClampCase& c : cases) {
        // The row is laid out once, on entry, so each case needs a world of its own with the index
        // stored beforehand.
        tl::World world(tl::WorldOptions::quiet());
        world.prefs().setInt(CharacterManager::CURRENT_CHARACTER_KEY, c.stored);
        auto& manager = world.create("Catalogue").add<CharacterManager>();
        for (int i = 0; i < c.templates; ++i)
            manager.characters.emplace_back(
                world.makeTemplate(std::string("T").append(std::to_string(i)),
                                   [](tl::Object& root) { root.add<Character>(); }));
        auto& row = world.create("Row").add<CharacterScroller>();
        world.frame();
        ASSERT_EQ(row.listCharacter.size(), std::size_t(c.templates));
        ASSERT_TRUE(row.currentCharacter);
        EXPECT_EQ(row.currentCharacter, row.listCharacter[c.middle]) << "stored " << c.stored;
        EXPECT_TRUE(near(row.currentCharacter->position(), {0, 0, 2}));
        // The number on the middle copy must be the clamped index, not the stored one.
        EXPECT_EQ(row.currentCharacter->get<Character>()->characterSequenceNumber, int(c.middle));
    }
}

TEST_F(CharacterScrollerTest, TheCoinLabelFollowsTheWallet) {
    // Written before standard() creates the wallet, so that the wallet starts with this balance.
    w.prefs().setInt(Quarnel::CoinManager::TOTAL_GEMS, 120);
    standard();
    w.frame();
    EXPECT_EQ(scroller->totalCoins->text(), "120");
    wallet->AddCoins(5);
    // The label is refreshed during a frame, so it is read only after one has run.
    w.frame();
    EXPECT_EQ(scroller->totalCoins->text(), "125");
}

// ---------------------------------------------------------------------------------------------
// MoveAndScale: grows and steps forward only within half a slot of the middle.

struct MoveCase {
    float startX;  // relative to the middle
    float moveX;
    float scale;  // times originalScale
    float z;      // relative to the middle
};

// The effect fades in a straight line with the distance d from the middle and ends at half a slot,
// 1.5 units. With k = 1 - d / 1.5, the scale is 1 + 0.5 * k and the step forward 2 * k. For d =
// 1.2, k is 0.2, so the scale is 1.1 and z is 0.4.
TEST_F(CharacterScrollerTest, MoveAndScaleGrowsAndStepsForwardOnlyNearTheMiddle) {
    makeScroller();
    scroller->centerPoint = {1, 0.5f, -3};
    scroller->originalScale = {2, 2, 2};
    const MoveCase cases[] = {
        {3, -3, 1.5f, 2},        // right in the middle
        {3, -2.25f, 1.25f, 1},   // a quarter slot off: half way
        {-1.2f, 0, 1.1f, 0.4f},  // left of the middle works the same
        {3, -1.5f, 1, 0},        // exactly half a slot: out
        {5, 0, 1, 0},            // far away
        {0, 0.3f, 1.4f, 1.6f},   // pushed towards it from the middle side
    };
    for (const MoveCase& c : cases) {
        tl::Object& o = w.create("Animal");
        // The height 7 and depth 11 belong to neither the row nor its centre. The checks expect
        // the height to survive and the depth to be replaced, since z is set from centerPoint and
        // not added to.
        o.setPosition({1 + c.startX, 7, 11});
        // The 5 along z must have no effect; only the x part of the movement counts.
        scroller->MoveAndScale(o, {c.moveX, 0, 5});
        const float x = 1 + c.startX + c.moveX;
        EXPECT_TRUE(near(o.position(), {x, 7, -3 + c.z})) << "from " << c.startX;
        EXPECT_TRUE(near(o.localScale(), Vec3(2 * c.scale))) << "from " << c.startX;
    }
}

// ---------------------------------------------------------------------------------------------
// Dragging.

TEST_F(CharacterScrollerTest, SmallMovesAddUpUntilTheyPassFivePixels) {
    standard();
    w.frame();
    press(960);
    // The travel is measured from the press at 960. 4 pixels stay below the threshold, but the
    // start point is kept, so they still count towards the next frame.
    move(956);
    EXPECT_TRUE(near(animal(0).position(), {0, 0, 2})) << "4 pixels move nothing";
    EXPECT_FALSE(scroller->hasMoved);
    move(952);
    // 8 pixels over two frames: 8 / (2/60) / 10 * 0.25 * (1/60) = 0.1 to the left.
    EXPECT_TRUE(scroller->hasMoved);
    EXPECT_NEAR(animal(0).position().x, -0.1f, 1e-4f);
    EXPECT_NEAR(animal(1).position().x, 2.9f, 1e-4f);
    // Once a move is accepted its end becomes the new start. Otherwise the same 8 pixels would be
    // counted again in the next frame.
    EXPECT_NEAR(scroller->startPos.x, 952.0f, 1e-4f) << "the next frame measures from here";
}

struct DragCase {
    float dx, dy;  // pointer travel in one frame, pixels
    float moveX;   // how far the row goes
};

TEST_F(CharacterScrollerTest, OneFrameOfDragMovesTheRowByItsSpeedWithinTheThresholds) {
    standard();
    w.frame();
    // In a drag of one frame a pixel is worth 0.025 units, so 5 pixels give 0.125 and 40 give 1.
    // Only dx sets the distance: the steep drag (-40, 30) is 50 pixels long but still moves the
    // row by 1. A slope of 30 / 40 is accepted and 31 / 40 is not.
    const DragCase cases[] = {
        {-4, 0, 0},        // too short
        {-5, 0, -0.125f},  // just enough
        {30, 0, 0.75f},    // to the right
        {-40, 30, -1.0f},  // as steep as allowed
        {-40, 31, 0},      // mostly vertical
        {-40, -31, 0},     // mostly vertical, downwards
    };
    for (const DragCase& c : cases) {
        // Each case is measured from the row's place just before it. No case moves the row by half
        // a slot, so the first animal stays nearest and the snap brings the row back to the same
        // slots.
        const float before = animal(2).position().x;
        press(960, 540);
        move(960 + c.dx, 540 + c.dy);
        EXPECT_NEAR(animal(2).position().x - before, c.moveX, 1e-4f)
            << "dx " << c.dx << " dy " << c.dy;
        release(960 + c.dx, 540 + c.dy);
        // 30 frames are more than the 18 of a snap, so the next press finds the row at rest.
        w.runFrames(30);  // let any snap finish
    }
}

TEST_F(CharacterScrollerTest, ReleasingSnapsTheNearestAnimalIntoTheMiddleInAThirdOfASecond) {
    standard();
    w.runFrames(120);
    const std::uint64_t voicesBefore = voices();

    // 5 frames of 50 pixels: 6.25 units to the left, the third animal is nearest the middle.
    press(1400);
    // Read after the press, because the animal still turns in that frame; turning back starts with
    // the first accepted move.
    const float turned = yaw(animal(0));
    ASSERT_GT(turned, 55.0f) << "the first animal has turned for two seconds";
    for (int i = 1; i <= 5; ++i) move(1400 - 50.0f * float(i));
    EXPECT_FALSE(scroller->isCurrentCharacterRotating);
    // 50 pixels a frame make 1.25 units, so five frames make 6.25. The third animal started at x =
    // 6 and is now at -0.25, while the fourth is still 2.75 away on the other side.
    EXPECT_NEAR(animal(2).position().x, -0.25f, 1e-3f);
    // The first animal turns back at 180 degrees a second: 15 degrees in those 5 frames.
    EXPECT_NEAR(yaw(animal(0)), turned - 15.0f, 0.01f);

    release(1150);
    // The choice changes in the release frame itself, before the row has arrived. The animal that
    // was in the middle is kept as lastCurrentCharacter.
    EXPECT_EQ(middleIndex(), 2u);
    EXPECT_EQ(scroller->lastCurrentCharacter, scroller->listCharacter[0]);
    EXPECT_EQ(voices() - voicesBefore, 1u) << "one tick";
    // The release frame took the first of the 18 steps and these 16 make 17, so the row must still
    // be short of its slots. The single frame that follows completes the snap.
    w.runFrames(kSnapFrames - 2);
    EXPECT_GT(std::abs(animal(2).position().x), 0.01f) << "still on its way";
    w.frame();
    // 0.3 s after the release the row stands on its slots again.
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(animal(i).position().x, 3.0f * (float(i) - 2), 1e-4f) << i;
    EXPECT_TRUE(near(animal(2).position(), {0, 0, 2}));
    EXPECT_TRUE(near(animal(2).localScale(), Vec3(1.5f)));
    EXPECT_TRUE(near(animal(1).localScale(), Vec3(1)));
    EXPECT_NEAR(animal(1).position().z, 0, 1e-4f);
    // About 45 degrees were left at the release. At 180 degrees a second that takes about 16
    // frames, so the turn back ends within the snap.
    EXPECT_NEAR(yaw(animal(0)), 0.0f, 1e-3f) << "back at its start rotation";

    // The snap's end starts the new middle animal turning; no further tick.
    w.runFrames(2);
    EXPECT_TRUE(scroller->isCurrentCharacterRotating);
    const float start = yaw(animal(2));
    w.runFrames(30);
    // 30 frames at 30 degrees a second. The old middle animal must stay at its start rotation
    // meanwhile, so only one animal turns.
    EXPECT_NEAR(yaw(animal(2)) - start, 15.0f, 0.01f);
    EXPECT_NEAR(yaw(animal(0)), 0.0f, 1e-3f);
    EXPECT_EQ(voices() - voicesBefore, 1u);
}

TEST_F(CharacterScrollerTest, ADragThatStartsOnAButtonLeavesTheRowAlone) {
    standard();
    tl::Object& canvas = w.create("Canvas");
    canvas.add<tl::Canvas>();
    tl::Object& buttonObject = w.create("Arrow", &canvas);
    auto& rect = buttonObject.add<tl::UiRect>();
    rect.setAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Anchored to the centre of the screen, the button lies under the press at (960, 540) and not
    // under the later one at x = 1500.
    rect.setSizeDelta({200, 200});
    buttonObject.add<tl::Image>("", tl::Color::white());
    int clicks = 0;
    // The listener shows that the press was not a click either: the pointer is let go off the
    // button.
    buttonObject.add<tl::Button>().onClick().addListener([&] { ++clicks; });
    w.frame();
    const std::uint64_t voicesBefore = voices();

    press(960);  // on the button
    // 240 pixels in 6 frames would move the row by 6 units if the scroller took the drag. The
    // press decides, so leaving the button while dragging does not hand the drag over.
    for (int i = 1; i <= 6; ++i) move(960 - 40.0f * float(i));
    release(720);
    w.runFrames(30);
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(scroller->hasMoved);
    EXPECT_TRUE(near(animal(0).position(), {0, 0, 2}));
    EXPECT_EQ(voices(), voicesBefore) << "no snap";

    // The same drag beside the button moves the row.
    press(1500);
    // 40 pixels in one frame move the row by about 1 unit. This shows that a press on a button
    // blocks only its own drag and not the ones after it.
    move(1460);
    EXPECT_LT(animal(0).position().x, -0.5f);
}

TEST_F(CharacterScrollerTest, AStoppedClockHoldsTheRowWithoutBreakingIt) {
    standard();
    w.frame();
    // With a time scale of 0 no game time passes between frames, while the drag speed is a
    // distance divided by elapsed time. Without a guard that division would give infinite or
    // undefined positions, and these would stay in the row after the clock runs again.
    w.clock().setTimeScale(0);
    press(1400);
    move(1300);
    move(1200);
    EXPECT_TRUE(near(animal(0).position(), {0, 0, 2}));
    EXPECT_TRUE(std::isfinite(animal(1).position().x));
    w.clock().setTimeScale(1);
    // The pointer is still held down, so the drag that began on the stopped clock must carry on
    // without a new press.
    move(1190);
    EXPECT_LT(animal(0).position().x, 0);
    EXPECT_TRUE(std::isfinite(animal(0).position().x));
}

// A second swipe while a snap still runs must not add the first snap's rest to its own.
TEST_F(CharacterScrollerTest, ADragDuringASnapTakesOverAndTheRowStillLandsOnItsSlots) {
    standard();
    w.frame();
    swipe(40, 2);  // 2 units: the second animal is 1 unit right of the middle
    // The release frame and these 5 make 6 of the 18 steps, so the first snap is well short of its
    // end when the second press comes.
    w.runFrames(5);
    swipe(30, 4, 1000);  // 3 more while that snap runs: the third
    w.runFrames(kSnapFrames + 2);
    // The first snap may have covered any part of its last unit. The second drag therefore leaves
    // the third animal between 0 and 1 right of the middle and the second at least 2 left of it,
    // so the winner does not depend on the exact frame.
    const std::size_t middle = middleIndex();
    EXPECT_EQ(middle, 2u);
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_NEAR(animal(i).position().x, 3.0f * (float(i) - float(middle)), 1e-4f) << i;
    EXPECT_TRUE(near(animal(middle).localScale(), Vec3(1.5f)));
}

// ---------------------------------------------------------------------------------------------
// The tie.

TEST_F(CharacterScrollerTest, OfTwoAnimalsEquallyNearTheMiddleTheEarlierInTheRowWins) {
    standard(4);
    w.frame();
    struct TieCase {
        float first, second;
        std::size_t winner;
    };
    // The distances are compared without their sign, and a later animal must be strictly nearer to
    // win. At 1.5 and -1.5, halfway between two slots, the first still wins; at -1 and 0.5 the
    // second is nearer.
    const TieCase cases[] = {{1, -1, 0}, {-1, 1, 0}, {1.5f, -1.5f, 0}, {-1, 0.5f, 1}};
    for (const TieCase& c : cases) {
        // The other animals are parked far away so that only the first two compete. The search
        // runs on these positions directly, with no frame in between that could move them.
        for (std::size_t i = 0; i < 4; ++i) animal(i).setPosition({100.0f + float(i), 0, 0});
        animal(0).setPosition({c.first, 0, 0});
        animal(1).setPosition({c.second, 0, 0});
        EXPECT_EQ(scroller->FindCharacterNearestToCenter(), scroller->listCharacter[c.winner])
            << c.first << " / " << c.second;
    }
}

// ---------------------------------------------------------------------------------------------
// Turning back.

struct ResetCase {
    float fromYaw;
    float originalYaw;
    // At 180 degrees a second, half a second covers 90 degrees at most: 350 goes to 260, 10 to 100
    // and 100 to 10.
    float afterHalfSecond;  // 30 steps of a frame each
};

TEST_F(CharacterScrollerTest, TurningBackGoesComponentByComponentAndEndsOnTheStartRotation) {
    const ResetCase cases[] = {
        {350, 0, 260},   // the long way back, never through 10 degrees
        {90, 180, 180},  // exactly half a second
        {10, 180, 100},
        {100, 0, 10},  // its last frame overshoots the time and must not overshoot the angle
    };
    for (const ResetCase& c : cases) {
        tl::World world(tl::WorldOptions::quiet());
        auto& manager = world.create("Catalogue").add<CharacterManager>();
        manager.characters.emplace_back(
            world.makeTemplate("T", [](tl::Object& root) { root.add<Character>(); }));
        auto& row = world.create("Row").add<CharacterScroller>();
        row.originalRotation = {0, c.originalYaw, 0};
        world.frame();
        tl::Object& middle = *row.currentCharacter;
        // Overwrites the angle reached so far, so that each case starts from an exact value.
        middle.setEulerAngles({0, c.fromYaw, 0});
        row.StopRotateCurrentCharacter(true);  // its first step runs at once
        EXPECT_FALSE(row.isCurrentCharacterRotating);
        // The call above has already made one step, so 29 frames complete the 30.
        world.runFrames(29);
        EXPECT_NEAR(middle.eulerAngles().y, c.afterHalfSecond, 0.01f) << "from " << c.fromYaw;
        // Turning back from 350 degrees takes about 1.95 s, or 117 frames. With the 30 steps
        // before, there is time for every case to finish, and the angle must then stay where it
        // is.
        world.runFrames(120);
        EXPECT_NEAR(middle.eulerAngles().y, c.originalYaw, 1e-3f) << "from " << c.fromYaw;
        EXPECT_NEAR(middle.eulerAngles().x, 0, 1e-3f);
        EXPECT_NEAR(middle.eulerAngles().z, 0, 1e-3f);
    }
}

TEST_F(CharacterScrollerTest, StoppingWithoutResetLeavesTheAnimalWhereItTurnedTo) {
    standard();
    w.runFrames(30);
    const float turned = yaw(animal(0));
    scroller->StopRotateCurrentCharacter(false);
    // A routine id of 0 means that no turning routine is left running.
    EXPECT_EQ(scroller->rotateRoutine(), 0u);
    w.runFrames(30);
    EXPECT_NEAR(yaw(animal(0)), turned, 1e-4f);
    // Turning resumes from the present angle, not from the start rotation: 30 frames add about 15
    // degrees, and the check allows a little less.
    scroller->StartRotateCurrentCharacter();
    EXPECT_TRUE(scroller->isCurrentCharacterRotating);
    w.runFrames(30);
    EXPECT_GT(yaw(animal(0)), turned + 14);
}

// ---------------------------------------------------------------------------------------------
// The arrows.

TEST_F(CharacterScrollerTest, ArrowsMoveOneSlotWithTheSnapAndStopAtTheEnds) {
    standard(3);
    w.frame();
    std::uint64_t before = voices();
    // At the end of the row the call must change nothing, not even start the tick, so the voice
    // count is compared as well.
    scroller->MovePrevious();
    EXPECT_EQ(middleIndex(), 0u) << "nothing left of the first";
    EXPECT_EQ(voices(), before);

    scroller->MoveNext();
    // Called outside a frame, the arrow changes the middle animal and plays the tick at once. The
    // movement then takes the usual 18 frames.
    EXPECT_EQ(middleIndex(), 1u);
    EXPECT_EQ(voices() - before, 1u);
    w.runFrames(kSnapFrames);
    EXPECT_TRUE(near(animal(1).position(), {0, 0, 2}));
    EXPECT_TRUE(near(animal(0).position(), {-3, 0, 0}));

    // The right arrow key takes the same way as MoveNext, but it is only seen in the next frame.
    w.input().queueKey(tl::Key::Right);
    w.runFrames(kSnapFrames + 2);
    EXPECT_EQ(middleIndex(), 2u);
    EXPECT_TRUE(near(animal(2).position(), {0, 0, 2}));
    before = voices();
    scroller->MoveNext();
    EXPECT_EQ(middleIndex(), 2u) << "nothing right of the last";
    EXPECT_EQ(voices(), before);
}

// ---------------------------------------------------------------------------------------------
// Select and exit.

class CharacterScrollerOnDisk : public CharacterScrollerTest {
  protected:
    // options() is static because it runs before the base class, and with it the world, exists.
    // The builder given to "Main" runs when that scene loads, so the value it reads is what the
    // file held at that moment and not what the running game has in memory.
    CharacterScrollerOnDisk() : CharacterScrollerTest(options()) {
        w.scenes().add("Main", [this](tl::World&) {
            // The game holds the file, so this second reader gets it read-only.
            tl::PrefsStore disk;
            disk.open(path().string());
            if (disk.isReadOnly())
                storedWhenMainLoaded = disk.getInt(CharacterManager::CURRENT_CHARACTER_KEY, -1);
        });
    }
    ~CharacterScrollerOnDisk() override {
        // The world is a member of the base class and outlives this body, so its prefs file is
        // closed by hand before the directory is deleted.
        w.prefs().close();
        std::filesystem::remove_all(dir());
    }
    static std::filesystem::path dir() {
        // The process id and the test's name keep apart tests that run at the same time.
        return std::filesystem::temp_directory_path() /
               ("trunkline-scroller-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    static std::filesystem::path path() { return dir() / "prefs.db"; }
    static tl::WorldOptions options() {
        // A directory left behind by an earlier run could hold a stored choice, so it is removed
        // before the world opens the file.
        std::filesystem::remove_all(dir());
        tl::WorldOptions o = tl::WorldOptions::quiet();
        o.prefsPath = path().string();
        return o;
    }

    // -100 means that "Main" was not built or the file could not be read, while -1 means that it
    // was read but held no choice.
    int storedWhenMainLoaded = -100;
};

TEST_F(CharacterScrollerOnDisk, SelectStoresTheMiddleAnimalOnDiskBeforeTheRunnerLoads) {
    standard(5, 1);
    w.frame();
    scroller->MoveNext();
    w.runFrames(kSnapFrames + 2);
    // Each arrow moves one slot from the animal now in the middle, so two calls go from the stored
    // 1 to 3.
    scroller->MoveNext();
    w.runFrames(kSnapFrames + 2);
    ASSERT_EQ(middleIndex(), 3u);

    scroller->SelectButton();
    // The prefs have the new index as soon as the call returns, but the scene changes only in the
    // next frame. The value must come first, because the next scene reads it while it is being
    // built.
    EXPECT_EQ(w.prefs().getInt(CharacterManager::CURRENT_CHARACTER_KEY, -1), 3);
    EXPECT_NE(w.activeSceneName(), "Main") << "the load waits for the end of the frame";
    w.frame();
    EXPECT_EQ(w.activeSceneName(), "Main");
    EXPECT_EQ(storedWhenMainLoaded, 3);
}

TEST_F(CharacterScrollerOnDisk, SelectAfterAClampedEntryStoresAValidIndex) {
    // With five animals a stored 9 is shown as index 4. Selecting without moving must write that 4
    // and not put the 9 back.
    standard(5, 9);
    w.frame();
    scroller->SelectButton();
    w.frame();
    EXPECT_EQ(storedWhenMainLoaded, 4);
}

TEST_F(CharacterScrollerOnDisk, ExitGoesBackWithoutChangingTheChoice) {
    standard(5, 2);
    w.frame();
    // This puts animal 3 in the middle, so the 2 found on disk afterwards shows that leaving does
    // not store what is on show.
    scroller->MoveNext();
    w.runFrames(kSnapFrames + 2);
    scroller->Exit();
    w.frame();
    EXPECT_EQ(w.activeSceneName(), "Main");
    EXPECT_EQ(storedWhenMainLoaded, 2);
}

TEST_F(CharacterScrollerOnDisk, TheBackKeyLeavesLikeExit) {
    standard(5, 2);
    w.frame();
    w.input().queueKey(tl::Key::Escape);
    w.runFrames(2);
    EXPECT_EQ(w.activeSceneName(), "Main");
    EXPECT_EQ(storedWhenMainLoaded, 2);
}

// ---------------------------------------------------------------------------------------------
// Missing pieces.

TEST_F(CharacterScrollerTest, WithoutACatalogueTheRowIsEmptyAndTheButtonsStillLeave) {
    bool mainLoaded = false;
    w.scenes().add("Main", [&](tl::World&) { mainLoaded = true; });
    services();
    makeScroller();
    w.runFrames(3);
    // Three frames have run, so a count of 1 shows that the message is not repeated. The text
    // differs from the one for a catalogue that exists but has no animals.
    EXPECT_EQ(errorCount(w, "Character Manager Missing!!!"), 1);
    EXPECT_TRUE(scroller->listCharacter.empty());
    // With no animals there is nothing to drag, to snap or to step to, and each of these calls
    // must cope with an empty row.
    swipe(50, 4);
    scroller->MoveNext();
    w.runFrames(30);
    scroller->SelectButton();
    w.frame();
    EXPECT_TRUE(mainLoaded);
    // With no middle animal there is no index to store, so the key must stay absent while the
    // scene still changes.
    EXPECT_FALSE(w.prefs().hasKey(CharacterManager::CURRENT_CHARACTER_KEY));
}

TEST_F(CharacterScrollerTest, AnEmptyCatalogueIsReportedAndSelectStoresNothing) {
    w.scenes().add("Main", [](tl::World&) {});
    // Here the manager exists and only its list is empty, which takes another path than a missing
    // manager.
    standard(0);
    w.frame();
    EXPECT_EQ(errorCount(w, "Character Templates Missing!!!"), 1);
    EXPECT_FALSE(scroller->currentCharacter);
    scroller->SelectButton();
    w.frame();
    EXPECT_EQ(w.activeSceneName(), "Main");
    EXPECT_FALSE(w.prefs().hasKey(CharacterManager::CURRENT_CHARACTER_KEY));
}

}  // namespace
