/*
 * Draws the pretend ad over the game: an overlay is built hidden, then shown and animated while
 * the provider says an ad is playing. hook() gives the provider a presenter that leads to
 * present(), which notes the start time and length; onFrame() then redraws through refresh(), and
 * onGui() offers the skip button. The shared Statics remember which screen is hooked and to which
 * ads, so a screen that has been replaced does not remove its successor's presenter. Results stay
 * the provider's business.
 */
#include "platform/adsdk/local_ad_screen.h"

#include <cmath>
#include <limits>
#include <string>

#include "platform/adsdk/local_ad_provider.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/gui.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_rect.h"

namespace tl {

namespace {

// Real frame times summed in float drift a little; a moment this close counts as reached.
constexpr double kTimeTolerance = 1e-6;

// The layout is made for 1920 x 1080 and scales with the screen.
const Vec2 kReferenceResolution{1920, 1080};
const Vec2 kPictureSize{960, 480};
constexpr float kSunSize = 90;
constexpr float kSweepWidth = 24;

constexpr Color kBackdropColor{0.04f, 0.05f, 0.08f, 0.97f};
constexpr Color kSkyColor{0.13f, 0.17f, 0.27f, 1};
constexpr Color kGroundColor{0.1f, 0.33f, 0.2f, 1};
constexpr Color kSunColor{1, 0.85f, 0.25f, 1};
constexpr Color kSunsetColor{1, 0.5f, 0.15f, 1};
constexpr Color kSweepColor{1, 1, 1, 0.12f};
constexpr Color kProgressColor{0.26f, 0.59f, 0.98f, 1};
constexpr Color kTestModeColor{1, 0.55f, 0.1f, 1};

UiRect& place(Object& o, Vec2 anchorMin, Vec2 anchorMax, Vec2 pivot, Vec2 position, Vec2 size) {
    UiRect& r = o.add<UiRect>();
    r.setAnchors(anchorMin, anchorMax);
    r.setPivot(pivot);
    r.setAnchoredPosition(position);
    r.setSizeDelta(size);
    return r;
}

Text& label(Object& o, const std::string& text, int size, TextAlignment alignment, bool bold,
            const Color& color) {
    Text& t = o.add<Text>(text, size);
    t.setAlignment(alignment);
    t.setBold(bold);
    t.setColor(color);
    return t;
}

float fraction(double x) {
    return float(x - std::floor(x));
}

// 0 → 1 → 0 over each unit of x.
float triangle(double x) {
    // For example 0.25 gives 0.5, 0.5 gives 1 and 0.75 gives 0.5 again.
    return 1 - std::abs(2 * fraction(x) - 1);
}

std::string countdownText(double secondsLeft) {
    if (!std::isfinite(secondsLeft)) return "Playing until skipped";
    // Rounds up, so 0.3 s left still reads "1 s". Taking the tolerance off first keeps 2.0000005
    // at 2 instead of jumping to 3.
    const long long whole = (long long)std::ceil(std::max(0.0, secondsLeft - kTimeTolerance));
    return "Video ends in " + std::to_string(whole) + " s";
}

}  // namespace

LocalAdScreen* LocalAdScreen::install(World& world, double adSeconds) {
    // Checked before anything is created, so with other ads the World is left as it was.
    auto* local = dynamic_cast<LocalAdProvider*>(&world.ads());
    if (!local) {
        logWarning("No local ad screen: the ads do not come from the local provider");
        return nullptr;
    }
    // A negative or NaN length is refused there, and the provider's earlier delay stays.
    local->setDelay(adSeconds);
    Object& o = world.create(kObjectName);
    world.keepAcrossLoads(o);
    return &o.add<LocalAdScreen>();
}

// Kept in the World's class states and not in a C++ static, so separate Worlds do not share a
// hook.
LocalAdScreen::Statics& LocalAdScreen::statics() const {
    return world().classStates().get<Statics>();
}

// Looked up afresh on each call because the World can be handed other ads while this screen lives.
LocalAdProvider* LocalAdScreen::provider() const {
    return dynamic_cast<LocalAdProvider*>(&world().ads());
}

double LocalAdScreen::secondsShown() const {
    return showing_ ? world().clock().realTime() - shownAt_ : 0;
}

double LocalAdScreen::secondsLeft() const {
    if (!showing_) return 0;
    // An endless ad has no time left to count; countdownText() turns the infinity into words.
    if (!std::isfinite(length_)) return std::numeric_limits<double>::infinity();
    return std::max(0.0, length_ - secondsShown());
}

bool LocalAdScreen::skipOffered() const {
    // The tolerance keeps the button from coming a frame late when the summed time falls just
    // short.
    return showing_ && secondsShown() + kTimeTolerance >= kSkipAfterSeconds;
}

Object* LocalAdScreen::overlay() const {
    return overlay_.get();
}
Text* LocalAdScreen::countdownLabel() const {
    return countdown_.get();
}
Text* LocalAdScreen::testModeLabel() const {
    return testMode_.get();
}
UiRect* LocalAdScreen::movingPart() const {
    return sun_.get();
}

void LocalAdScreen::onCreate() {
    // A copy spawned from a built screen brings its own overlay along.
    showing_ = false;
    if (!overlay_) build();
    if (Object* o = overlay_.get()) o->setActive(false);
}

void LocalAdScreen::build() {
    World& w = world();
    Object& root = w.create("Ad Overlay", &object());
    // Stays inactive until present(true), so building it shows nothing.
    root.setActive(false);
    root.add<Canvas>(kSortOrder);
    root.add<CanvasScaler>(kReferenceResolution, 0.5f);
    overlay_ = root;

    // Catches every press, so nothing under the ad can be tapped while it plays.
    Object& backdrop = w.create("Backdrop", &root);
    place(backdrop, {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    backdrop.add<Image>(std::string(), kBackdropColor);

    Object& title = w.create("Title", &root);
    place(title, {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {0, -60}, {1400, 110});
    label(title, kTitle, 80, TextAlignment::MiddleCenter, true, Color::white());

    Object& picture = w.create("Picture", &root);
    place(picture, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 20}, kPictureSize);
    picture.add<Image>(std::string(), kSkyColor);

    Object& ground = w.create("Ground", &picture);
    place(ground, {0, 0}, {1, 0.35f}, {0.5f, 0.5f}, {0, 0}, {0, 0});
    ground.add<Image>(std::string(), kGroundColor);

    Object& sun = w.create("Sun", &picture);
    // Anchored to the picture's bottom left corner, so the positions refresh() sets are measured
    // from there.
    sun_ = place(sun, {0, 0}, {0, 0}, {0.5f, 0.5f}, {0, 0}, {kSunSize, kSunSize});
    sunImage_ = sun.add<Image>(std::string(), kSunColor);

    Object& sweep = w.create("Sweep", &picture);
    // Spans the picture's height at its left edge; refresh() then moves it sideways only.
    sweep_ = place(sweep, {0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {kSweepWidth, 0});
    sweep.add<Image>(std::string(), kSweepColor);

    Object& progress = w.create("Progress", &picture);
    place(progress, {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 14});
    Image& bar = progress.add<Image>(std::string(), kProgressColor);
    bar.setType(Image::Type::Filled);
    bar.setFillMethod(Image::FillMethod::Horizontal);
    bar.setFillAmount(0);
    progress_ = bar;

    Object& countdown = w.create("Countdown", &root);
    place(countdown, {0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 150}, {1000, 80});
    countdown_ = label(countdown, "", 56, TextAlignment::MiddleCenter, false, Color::white());

    Object& testMode = w.create("Test Mode", &root);
    place(testMode, {1, 1}, {1, 1}, {1, 1}, {-40, -40}, {500, 80});
    testMode_ =
        label(testMode, kTestModeLabel, 48, TextAlignment::MiddleRight, true, kTestModeColor);
    // Hidden until present() finds the provider in test mode.
    testMode.setActive(false);
}

void LocalAdScreen::onEnable() {
    hook();
}

void LocalAdScreen::onDisable() {
    // Unhooks first, then hides the overlay. The ad itself runs on in the provider and its result
    // still arrives.
    unhook();
    present(false);
}

void LocalAdScreen::hook() {
    Statics& s = statics();
    // Recorded even when the ads are not local, so onFrame() can tell when they change.
    s.provider = &world().ads();
    LocalAdProvider* local = provider();
    if (!local) {
        // With no screen hooked, onFrame() comes back here every frame; the flag keeps that to one
        // warning.
        if (!warnedNoProvider_)
            logWarning(
                "The local ad screen stays idle: the ads do not come from the local provider");
        warnedNoProvider_ = true;
        return;
    }
    s.hooked = Ref<LocalAdScreen>(*this);
    // The provider may outlive this screen: the presenter only reaches it while it lives.
    local->setPresenter([self = Ref<LocalAdScreen>(*this)](bool showing, const std::string&) {
        if (LocalAdScreen* screen = self.get()) screen->present(showing);
    });
    // Enabled in the middle of an ad: show it from here on.
    if (local->isShowing() && !showing_) present(true);
}

void LocalAdScreen::unhook() {
    Statics& s = statics();
    // Another screen may have hooked since; its presenter and record must stay.
    if (s.hooked.handle() != handle()) return;
    // The presenter was set on the recorded provider, so a different current one is left alone.
    if (LocalAdProvider* local = provider(); local && s.provider == local)
        local->setPresenter(nullptr);
    s.hooked = {};
    s.provider = nullptr;
}

void LocalAdScreen::present(bool showing) {
    // Set before refresh(), because secondsShown() and secondsLeft() give 0 while it is false.
    showing_ = showing;
    if (showing) {
        shownAt_ = world().clock().realTime();
        const LocalAdProvider* local = provider();
        // Copied at the start, so a setDelay() during the ad does not shift the countdown or the
        // bar.
        length_ = local ? local->delay() : 0;
        if (Text* t = testMode_.get()) t->object().setActive(local && local->testMode());
        // Runs before the overlay appears, so it does not open with the last ad's countdown and
        // positions.
        refresh();
    }
    if (Object* o = overlay_.get()) o->setActive(showing);
}

void LocalAdScreen::onFrame() {
    Statics& s = statics();
    // A World that was handed other ads, or a screen that took over and went: hook again.
    if (!s.hooked || s.provider != &world().ads()) hook();
    // The provider was replaced in the middle of an ad, so its end will never be told.
    if (showing_) {
        const LocalAdProvider* local = provider();
        // A new local provider that is idle also counts as the end of the ad on screen.
        if (!local || !local->isShowing()) {
            present(false);
            return;
        }
    }
    if (showing_) refresh();
}

// The picture moves on the real clock: a sun bouncing across the sky, a light sweeping
// over it, and the progress bar along the bottom.
void LocalAdScreen::refresh() {
    const double t = secondsShown();
    if (UiRect* sun = sun_.get()) {
        // Runs from 90 to 870 and back in 2.5 s, a full sun's width inside each side: at 1.25 s
        // the triangle is 1, so x is 90 + 780.
        const float x = kSunSize + (kPictureSize.x - 2 * kSunSize) * triangle(t / 2.5);
        // The centre moves between 216 and 384, so the sun's lower edge, at least 171, stays above
        // the ground's top at 168.
        const float y =
            0.45f * kPictureSize.y + 0.35f * kPictureSize.y * std::abs(std::sin(t * 2.4));
        sun->setAnchoredPosition({x, y});
    }
    if (Image* sunImage = sunImage_.get())
        sunImage->setColor(
            Color::lerp(kSunColor, kSunsetColor, 0.5f + 0.5f * float(std::sin(t * 3))));
    // Crosses the picture in 1.6 s and starts again at the left: at 2 s the fraction is 0.25, so x
    // is 240.
    if (UiRect* sweep = sweep_.get())
        sweep->setAnchoredPosition({kPictureSize.x * fraction(t / 1.6), 0});
    // An endless ad keeps the bar empty, and a zero length must not be divided by. At 2 s of an 8
    // s ad the bar is a quarter full.
    if (Image* bar = progress_.get())
        bar->setFillAmount(std::isfinite(length_) && length_ > 0 ? float(t / length_) : 0);
    if (Text* countdown = countdown_.get()) countdown->setText(countdownText(secondsLeft()));
}

void LocalAdScreen::onGui(Gui& gui) {
    if (!skipOffered()) return;
    if (gui.button(kSkipLabel)) {
        // Only marks the ad as skipped; the overlay goes when the provider's next update() calls
        // the presenter.
        if (LocalAdProvider* local = provider()) local->skip();
    }
}

}  // namespace tl
