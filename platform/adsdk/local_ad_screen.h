#pragma once
// The local ad provider's face: while it shows an ad, a dark full-screen "video" with a
// moving picture, a title, the seconds left and, in test mode, a "TEST MODE" label, drawn
// by a canvas on top of every other one (so taps do not reach the game's UI under it). A
// "Skip" button of the immediate-mode GUI appears after two real seconds and skips the ad.
// Everything runs on the real clock, so a paused game does not hold the ad up. Without a
// LocalAdProvider in the World the screen stays idle.
#include <string>

#include "platform/core/component.h"
#include "platform/core/ref.h"

namespace tl {

class LocalAdProvider;
class Object;
class Text;
class UiRect;
class Image;

class LocalAdScreen : public ComponentOf<LocalAdScreen> {
  public:
    static constexpr double kSkipAfterSeconds = 2.0;
    static constexpr const char* kSkipLabel = "Skip";
    static constexpr const char* kTitle = "Rewarded video";
    static constexpr const char* kTestModeLabel = "TEST MODE";
    static constexpr int kSortOrder = 30000;  // above every canvas a scene makes
    static constexpr const char* kObjectName = "Local Ad Screen";

    // Puts a screen on an object kept across scene loads and makes the provider's ads last
    // `adSeconds` real seconds. Returns nullptr (with a warning) when the World's ads are
    // not the local provider.
    static LocalAdScreen* install(World& world, double adSeconds = 5.0);

    bool showing() const { return showing_; }
    // Real seconds until the ad ends by itself (infinity when it waits for a skip).
    double secondsLeft() const;
    double secondsShown() const;
    bool skipOffered() const;

    // The overlay's parts, for whoever wants to look at them.
    Object* overlay() const;
    Text* countdownLabel() const;
    Text* testModeLabel() const;
    UiRect* movingPart() const;

  protected:
    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;
    void onGui(Gui& gui) override;

  private:
    struct Statics {
        Ref<LocalAdScreen> hooked;       // the screen the provider presents through
        const void* provider = nullptr;  // which provider it was (compared, never used)
    };
    Statics& statics() const;
    LocalAdProvider* provider() const;
    void build();
    void hook();
    void unhook();
    void present(bool showing);
    void refresh();

    Ref<Object> overlay_;
    Ref<Text> countdown_;
    Ref<Text> testMode_;
    Ref<UiRect> sun_;
    Ref<Image> sunImage_;
    Ref<UiRect> sweep_;
    Ref<Image> progress_;

    bool showing_ = false;
    double shownAt_ = 0;  // real clock
    double length_ = 0;   // real seconds the ad was set to last
    bool warnedNoProvider_ = false;
};

}  // namespace tl
