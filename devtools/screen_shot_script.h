#pragma once
// The developers' screenshot camera, on a scene's main camera: F saves a numbered picture
// at resolutionX times the screen's size, I and O start and stop recording a picture every
// 1 / VideoRecordingFPS of game time, P pauses the game; with AllowMovement the camera flies
// (WASD, mouse look, the wheel zooms along the view).
#include <string>

#include "platform/core/component.h"

namespace AdsPackage::Utilities {

enum class RotationAxes { MouseXAndY = 0, MouseX = 1, MouseY = 2 };

class ScreenShotScript : public tl::ComponentOf<ScreenShotScript> {
  public:
    static constexpr const char* IMAGE_NAME = "ImageName";

    std::string ImagePrefix = "Image ";
    int resolutionX = 4;
    float CurrentTime = 0;
    bool TakingScreenShots = false;
    float VideoRecordingFPS = 12;
    bool AllowMovement = false;
    RotationAxes axes = RotationAxes::MouseXAndY;
    float sensitivityX = 15;
    float sensitivityY = 15;
    float MoveSpeed = 20;
    float ZoomAmount = 0;
    float MaxZoom = 100000000;
    float ZoomSpeed = 10;
    bool LockCurser = false;

    // The number of the last picture taken ("ImageName").
    int imageNumber() const { return imageName_; }
    bool recording() const { return StartRecording_; }
    bool paused() const { return paused_; }

  protected:
    void onStart() override;
    void onPhysicsStep() override;
    void onFrame() override;
    void onDisable() override;

  private:
    void TakeScreenShot();
    void MoveCamera();
    // I and O switch recording; the physics steps and the frame both follow the switch.
    void followRecordingSwitch();
    // Recording holds the game still while a picture is taken; this lets it go again.
    void releaseCaptureHold();

    int imageName_ = 0;
    bool StartRecording_ = false;
    bool inScreenShot_ = false;
    bool paused_ = false;
    float minimumY_ = -60;
    float maximumY_ = 60;
    float rotationY_ = 0;
    // The time scales the tool's pause and capture hold came from, to go back to them.
    float scaleBeforePause_ = 1;
    bool captureHold_ = false;
    float scaleBeforeHold_ = 1;
    bool lockReported_ = false;
};

}  // namespace AdsPackage::Utilities
