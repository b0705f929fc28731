#include "devtools/screen_shot_script.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "devtools/shots_folder.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/input/input.h"
#include "platform/prefs/prefs_store.h"
#include "platform/render/camera.h"
#include "platform/render/graphics.h"
#include "platform/render/png_writer.h"

namespace AdsPackage::Utilities {

namespace {

constexpr const char* kTakeScreenShot = "TakeScreenShot";
// The largest side an off-screen capture can have.
constexpr int kLargestCaptureSide = 16384;

}  // namespace

void ScreenShotScript::onStart() {
    // Mouse look goes on from the pitch the scene gave the camera.
    float pitch = object().localEulerAngles().x;
    if (pitch > 180) pitch -= 360;
    rotationY_ = std::clamp(-pitch, minimumY_, maximumY_);
    imageName_ = world().prefs().getInt(IMAGE_NAME, 0);
    if (imageName_ < 0) {
        tl::logError("ScreenShotScript: \"ImageName\" holds " + std::to_string(imageName_) +
                     "; pictures are numbered from 1 again");
        imageName_ = 0;
    }
}

void ScreenShotScript::onDisable() {
    // A tool switched off leaves the game running as it found it.
    releaseCaptureHold();
    if (paused_) {
        paused_ = false;
        world().clock().setTimeScale(scaleBeforePause_);
    }
}

void ScreenShotScript::onPhysicsStep() {
    if (LockCurser && !lockReported_) {
        tl::logDebug("ScreenShotScript: this platform does not lock the pointer");
        lockReported_ = true;
    }
    followRecordingSwitch();
}

void ScreenShotScript::followRecordingSwitch() {
    if (!StartRecording_) {
        // Only when recording ends: the game's own time scale (its pace, a shell pause) is
        // not the tool's to reset on every step.
        if (TakingScreenShots) releaseCaptureHold();
        TakingScreenShots = false;
    } else {
        TakingScreenShots = true;
    }
}

void ScreenShotScript::onFrame() {
    tl::World& w = world();
    const tl::Input& input = w.input();
    if (AllowMovement) MoveCamera();
    // Keys are read once a frame: a frame without a physics step (a slow game, a pause)
    // must not lose them.
    if (input.keyReleased(tl::Key::F)) TakeScreenShot();
    if (input.keyReleased(tl::Key::I)) StartRecording_ = true;
    if (input.keyReleased(tl::Key::O)) {
        StartRecording_ = false;
        cancelInvoke(kTakeScreenShot);
    }
    followRecordingSwitch();
    if (input.keyReleased(tl::Key::P)) {
        if (paused_) {
            paused_ = false;
            w.clock().setTimeScale(scaleBeforePause_);
            tl::logDebug("Resume");
        } else {
            tl::logDebug("Pause");
            paused_ = true;
            scaleBeforePause_ = w.clock().timeScale();
            w.clock().setTimeScale(0);
        }
    }
    if (TakingScreenShots) {
        // The frame after a capture took no game time (it was held); the game goes on now.
        releaseCaptureHold();
        CurrentTime += w.clock().deltaTime();
        tl::logDebug("Current time " + std::to_string(CurrentTime));
        // A rate of 0 or less records nothing (rather than a picture every frame).
        if (VideoRecordingFPS > 0 && 1.0 / double(VideoRecordingFPS) < double(CurrentTime)) {
            CurrentTime = 0;
            captureHold_ = true;
            scaleBeforeHold_ = w.clock().timeScale();
            w.clock().setTimeScale(0);
            invoke(kTakeScreenShot, 0, [this] { TakeScreenShot(); });
        }
    }
    if (inScreenShot_) {
        tl::logDebug("Out of Screen Shot");
        inScreenShot_ = false;
    }
}

void ScreenShotScript::releaseCaptureHold() {
    if (!captureHold_) return;
    captureHold_ = false;
    // A pause taken meanwhile keeps the game still.
    if (!paused_) world().clock().setTimeScale(scaleBeforeHold_);
}

void ScreenShotScript::TakeScreenShot() {
    inScreenShot_ = true;
    if (!ShotsFolder::capturesOn()) {
        tl::logDebug("Screen shot skipped: captures are off this run");
        return;
    }
    tl::logDebug("Taking Screen Shot");
    tl::World& w = world();
    imageName_ = imageName_ == INT32_MAX ? 1 : imageName_ + 1;
    w.prefs().setInt(IMAGE_NAME, imageName_);
    tl::logDebug("Capturing Screen Shot");
    const std::string fileName = ImagePrefix + std::to_string(imageName_) + ".png";

    tl::Graphics& graphics = w.graphics();
    const tl::Camera* camera = get<tl::Camera>();
    if (!camera) camera = graphics.mainCamera();
    const int side = std::max({graphics.screenWidth(), graphics.screenHeight(), 1});
    const int factor = std::clamp(resolutionX, 1, std::max(1, kLargestCaptureSide / side));
    std::optional<tl::Picture> picture;
    if (camera)
        picture = graphics.capture(*camera, graphics.screenWidth() * factor,
                                   graphics.screenHeight() * factor);
    if (!picture || picture->empty()) {
        tl::logDebug("Screen shot " + fileName + " not written: nothing was drawn");
        return;
    }
    // A picture of red, green and blue: blended draws leave the frame's alpha below 1.
    for (tl::Picture::Rgba& p : picture->pixels()) p.a = 255;
    const std::optional<std::filesystem::path> folder = ShotsFolder::forWriting();
    if (!folder) return;
    const std::filesystem::path file = *folder / fileName;
    if (!tl::writePng(file.string(), *picture)) return;
    ShotsFolder::countWritten();
    tl::logDebug("Done Screen Shot Capture: " + file.string());
}

void ScreenShotScript::MoveCamera() {
    tl::World& w = world();
    const tl::Input& input = w.input();
    tl::Object& self = object();
    const float step = MoveSpeed * w.clock().deltaTime();
    if (input.keyHeld(tl::Key::W)) self.translate(self.forward() * step);
    if (input.keyHeld(tl::Key::S)) self.translate(-self.forward() * step);
    if (input.keyHeld(tl::Key::A)) self.translate(-self.right() * step);
    if (input.keyHeld(tl::Key::D)) self.translate(self.right() * step);

    const float mouseX = input.axis("Mouse X");
    if (axes == RotationAxes::MouseX) {
        self.rotate({0, mouseX * sensitivityX, 0});
    } else {
        rotationY_ =
            std::clamp(rotationY_ + input.axis("Mouse Y") * sensitivityY, minimumY_, maximumY_);
        float yaw = self.localEulerAngles().y;
        if (axes == RotationAxes::MouseXAndY) yaw += mouseX * sensitivityX;
        self.setLocalEulerAngles({-rotationY_, yaw, 0});
    }

    const float scroll = input.axis("Mouse ScrollWheel");
    if (scroll != 0) {
        // Only a turn of the wheel: a line every frame would bury the log overlay.
        tl::logDebug("Zoom Value " + std::to_string(scroll));
        ZoomAmount = std::clamp(ZoomAmount + scroll, -MaxZoom, MaxZoom);
        const float distance = std::min(std::abs(scroll), MaxZoom - std::abs(ZoomAmount));
        self.translate(self.forward() * (distance * ZoomSpeed * (scroll > 0 ? 1.0f : -1.0f)));
    }
}

}  // namespace AdsPackage::Utilities
