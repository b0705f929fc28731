// The screenshot camera headless: flying, mouse look and the zoom step, the picture number
// kept in the store, recording at the set rate of game time, and the game's own time scale
// left alone.
#include "devtools/screen_shot_script.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "tests/support/vec_near.h"

using AdsPackage::Utilities::RotationAxes;
using AdsPackage::Utilities::ScreenShotScript;

namespace {

// The tool sits on the camera's own object and has had one frame to start before a test begins, so
// values a test puts in the store afterwards are not read by this tool.
class ScreenShotCamera : public ::testing::Test {
  protected:
    ScreenShotCamera() {
        eye.add<tl::Camera>().setMain(true);
        w.frame();
    }
    // Frames until the released key has been seen.
    void tapKey(tl::Key key) {
        w.input().queueKey(key);
        w.frame();
        w.frame();
    }

    tl::World w{tl::WorldOptions::quiet()};
    tl::Object& eye = w.create("Main Camera");
    ScreenShotScript& tool = eye.add<ScreenShotScript>();
};

// One wheel movement: the limit and zoom before it, the notches scrolled, then the zoom expected
// after it and the distance moved along the view, negative for backwards.
struct ZoomCase {
    const char* name;
    float maxZoom;
    float zoomBefore;
    float scroll;
    float zoomAfter;
    float forwardMoved;
};

// GoogleTest finds this by argument type and prints the case's name in a failure in place of its
// raw bytes.
void PrintTo(const ZoomCase& c, std::ostream* os) {
    *os << c.name;
}

class ZoomStep : public ScreenShotCamera, public ::testing::WithParamInterface<ZoomCase> {};

}  // namespace

// Each notch of the wheel is worth one unit of zoom and ten units of travel. A step that would
// pass the limit sets the zoom to the limit and moves nothing: from 2.5 with a limit of 3, one
// notch gives 3 and no travel, not the five units that half a notch would be worth.
TEST_P(ZoomStep, MovesAlongTheViewByTheWheelWithinTheLimit) {
    const ZoomCase& c = GetParam();
    tool.AllowMovement = true;
    tool.MaxZoom = c.maxZoom;
    tool.ZoomAmount = c.zoomBefore;
    eye.setEulerAngles({0, 90, 0});  // looking along +x
    const tl::Vec3 before = eye.position();
    w.input().queueScroll(c.scroll);
    w.frame();
    EXPECT_FLOAT_EQ(tool.ZoomAmount, c.zoomAfter);
    EXPECT_TRUE(tl::test::near(eye.position(), before + tl::Vec3(c.forwardMoved, 0, 0), 1e-3f));
}

// The limit of 1e8 in the first two cases is far out of reach, so they show the plain step. The
// last case starts on the limit and shows that scrolling back is not blocked there.
INSTANTIATE_TEST_SUITE_P(
    ScreenShotCamera, ZoomStep,
    ::testing::Values(ZoomCase{"OneStepInMovesTenUnits", 1e8f, 0, 1, 1, 10},
                      ZoomCase{"TwoStepsOutMoveTwentyBack", 1e8f, 0, -2, -2, -20},
                      ZoomCase{"AStepPastTheLimitStopsThere", 3, 2.5f, 1, 3, 0},
                      ZoomCase{"BackFromTheLimitMovesAgain", 3, 3, -1, 2, -10}),
    [](const auto& info) { return std::string(info.param.name); });

// AllowMovement is left at its default. The W key is held through all ten frames, so even a slow
// drift would show against the tight tolerance.
TEST_F(ScreenShotCamera, WithoutMovementTheWheelAndKeysLeaveTheCameraAlone) {
    w.input().queueScroll(1);
    w.input().queueKeyDown(tl::Key::W);
    for (int i = 0; i < 10; ++i) w.frame();
    EXPECT_TRUE(tl::test::near(eye.position(), tl::Vec3(0, 0, 0), 1e-6f));
    EXPECT_EQ(tool.ZoomAmount, 0);
}

TEST_F(ScreenShotCamera, KeysFlyAlongTheCamerasOwnAxesAtMoveSpeed) {
    tool.AllowMovement = true;
    eye.setEulerAngles({0, 90, 0});  // forward is +x, right is -z
    w.input().queueKeyDown(tl::Key::W);
    w.frame();  // the key goes down
    // The start is taken after the frame in which the key goes down, so the 60 frames that follow
    // are exactly one second of flight.
    const tl::Vec3 start = eye.position();
    w.runFrames(60);
    EXPECT_NEAR(eye.position().x - start.x, tool.MoveSpeed * 1.0f, 0.01f);
    w.input().queueKeyUp(tl::Key::W);
    w.input().queueKeyDown(tl::Key::D);
    w.frame();
    const tl::Vec3 turned = eye.position();
    // Thirty frames are half a second, so the sideways flight covers half of MoveSpeed. Only z is
    // compared, which W, flying along x, does not affect.
    w.runFrames(30);
    EXPECT_NEAR(eye.position().z - turned.z, -tool.MoveSpeed * 0.5f, 0.01f);
}

TEST_F(ScreenShotCamera, MouseTurnsYawFreelyAndPitchWithinSixtyDegrees) {
    tool.AllowMovement = true;
    w.input().queueMove({500, 300});  // where the pointer comes in: no turn
    w.frame();
    EXPECT_NEAR(eye.localEulerAngles().y, 0, 1e-3f);
    // 30 pixels right make 3 units of "Mouse X": 45 degrees of yaw.
    w.input().queueMove({530, 300});
    w.frame();
    EXPECT_NEAR(eye.localEulerAngles().y, 45, 1e-3f);
    // 100 pixels up would be 150 degrees of pitch; it stops at 60 (looking up is -x).
    w.input().queueMove({530, 400});
    w.frame();
    // A pitch of -60 reads back as 300, since angles are reported from 0 to 360. Yaw must keep its
    // 45 degrees while the pitch is limited.
    EXPECT_NEAR(eye.localEulerAngles().x, 300, 1e-3f);
    EXPECT_NEAR(eye.localEulerAngles().y, 45, 1e-3f);
}

// The turning angles must start from the camera's own rotation. If they started at zero, the first
// frame with movement allowed would snap the view level.
TEST_F(ScreenShotCamera, FlyingKeepsTheViewTheSceneGaveTheCamera) {
    tl::Object& tilted = w.create("Tilted Camera");
    tilted.setLocalEulerAngles({20, 30, 0});  // looking down a little
    tilted.add<ScreenShotScript>().AllowMovement = true;
    w.runFrames(3);
    EXPECT_NEAR(tilted.localEulerAngles().x, 20, 1e-3f);
    EXPECT_NEAR(tilted.localEulerAngles().y, 30, 1e-3f);
}

TEST_F(ScreenShotCamera, MouseXAloneTurnsAboutTheCamerasOwnUp) {
    tool.AllowMovement = true;
    tool.axes = RotationAxes::MouseX;
    w.input().queueMove({500, 300});
    w.frame();
    // The 20 pixels across are 2 units and turn 30 degrees. The 50 pixels up would pitch the
    // camera in the two-axis mode, but with this setting they are ignored.
    w.input().queueMove({520, 350});
    w.frame();
    EXPECT_NEAR(eye.localEulerAngles().y, 30, 1e-3f);
    EXPECT_NEAR(eye.localEulerAngles().x, 0, 1e-3f);
}

// The number is checked in the store after each picture, because it must be saved as it is taken
// and not only at the end.
TEST_F(ScreenShotCamera, EachFTakesTheNextNumberAndKeepsItInTheStore) {
    tapKey(tl::Key::F);
    EXPECT_EQ(tool.imageNumber(), 1);
    EXPECT_EQ(w.prefs().getInt(ScreenShotScript::IMAGE_NAME, 0), 1);
    tapKey(tl::Key::F);
    EXPECT_EQ(tool.imageNumber(), 2);
    EXPECT_EQ(w.prefs().getInt(ScreenShotScript::IMAGE_NAME, 0), 2);
}

TEST_F(ScreenShotCamera, AStoredNumberIsWhereTheNextCameraGoesOn) {
    // Stored before the second tool is created, since a tool picks up the number when it starts.
    // The fixture's tool already started and goes on from its own 0.
    w.prefs().setInt(ScreenShotScript::IMAGE_NAME, 41);
    ScreenShotScript& later = w.create("Second Camera").add<ScreenShotScript>();
    w.frame();
    EXPECT_EQ(later.imageNumber(), 41);
    w.input().queueKey(tl::Key::F);
    w.runFrames(2);
    // Both tools see the key; each takes the next number of its own count.
    EXPECT_EQ(later.imageNumber(), 42);
}

// The count restarts at 0 and not at 1, because the number is raised before it is used: the next
// picture is then number 1.
TEST_F(ScreenShotCamera, ANegativeStoredNumberStartsAgainFromOne) {
    w.prefs().setInt(ScreenShotScript::IMAGE_NAME, -7);
    ScreenShotScript& later = w.create("Second Camera").add<ScreenShotScript>();
    w.frame();
    EXPECT_EQ(later.imageNumber(), 0);
}

// Frames of 1/64 s at 16 pictures a second: a picture once more than 1/16 s of game time
// has gathered (five frames), and the frame after each picture is held still.
TEST_F(ScreenShotCamera, RecordingTakesAPictureEveryIntervalOfGameTimeUntilStopped) {
    // A frame of 1/64 s is exact in binary, so the sums carry no rounding error. Four frames make
    // exactly 1/16 s, which is not yet more than the interval, so the fifth frame takes the
    // picture.
    w.setFrameTime(1.0f / 64);
    tool.VideoRecordingFPS = 16;
    tapKey(tl::Key::I);
    ASSERT_TRUE(tool.recording());
    const int first = tool.imageNumber();
    const double start = w.clock().gameTime();
    double lastShotAt = -1;
    std::vector<double> gaps;
    int shots = 0;
    // Loops on game time and not on a number of frames, since the frame held still after each
    // picture adds no game time.
    while (w.clock().gameTime() - start < 1.0) {
        w.frame();
        if (tool.imageNumber() != first + shots) {
            ++shots;
            EXPECT_EQ(w.clock().timeScale(), 0) << "a picture holds the game still";
            const double at = w.clock().gameTime();
            if (lastShotAt >= 0) gaps.push_back(at - lastShotAt);
            lastShotAt = at;
        }
    }
    // One second divided by gaps of 5/64 s is 12.8, so 12 or 13 pictures, depending on where the
    // first one falls.
    EXPECT_GE(shots, 12);
    EXPECT_LE(shots, 13);
    for (double gap : gaps) EXPECT_NEAR(gap, 5.0 / 64, 1e-9);

    tapKey(tl::Key::O);
    EXPECT_FALSE(tool.recording());
    EXPECT_EQ(w.clock().timeScale(), 1);
    const int stoppedAt = tool.imageNumber();
    w.runFrames(40);
    EXPECT_EQ(tool.imageNumber(), stoppedAt);
}

// The pause has to remember the scale it found. Putting back a fixed 1 would slow a game that runs
// at 1.5.
TEST_F(ScreenShotCamera, TheGamesTimeScaleIsLeftAloneWhileNotRecordingAndComesBackAfterPause) {
    w.clock().setTimeScale(1.5f);  // the runner's pace
    w.runFrames(30);
    EXPECT_EQ(w.clock().timeScale(), 1.5f);
    tapKey(tl::Key::P);
    EXPECT_TRUE(tool.paused());
    EXPECT_EQ(w.clock().timeScale(), 0);
    tapKey(tl::Key::P);
    EXPECT_FALSE(tool.paused());
    EXPECT_EQ(w.clock().timeScale(), 1.5f);
}

// Pause takes precedence over recording. Stopping a recording normally lets time run again, but
// here it must leave the scale at 0 until the pause itself is lifted.
TEST_F(ScreenShotCamera, RecordingStartsAndStopsWhilePaused) {
    tapKey(tl::Key::P);
    ASSERT_EQ(w.clock().timeScale(), 0);
    tapKey(tl::Key::I);
    EXPECT_TRUE(tool.recording());
    w.runFrames(30);
    EXPECT_EQ(tool.imageNumber(), 0) << "no game time passes while paused";
    tapKey(tl::Key::O);
    EXPECT_FALSE(tool.recording());
    EXPECT_EQ(w.clock().timeScale(), 0) << "still paused";
}

// Neither rate gives a usable interval: a negative one would be due on every frame. Sixty frames
// with recording asked for must take no picture and leave the time scale alone.
TEST_F(ScreenShotCamera, ARateOfZeroOrLessRecordsNothing) {
    for (float rate : {0.0f, -12.0f}) {
        tool.VideoRecordingFPS = rate;
        tapKey(tl::Key::I);
        w.runFrames(60);
        tapKey(tl::Key::O);
        EXPECT_EQ(tool.imageNumber(), 0) << rate;
        EXPECT_EQ(w.clock().timeScale(), 1) << rate;
    }
}
