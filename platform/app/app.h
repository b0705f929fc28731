#pragma once
// Services of the app around the game: links, quitting, the platform kind, version and
// identifier, the frame-rate wish, and the wall clock.
#include <functional>
#include <string>
#include <vector>

#include "platform/app/wall_clock.h"

namespace tl {

class World;

enum class Platform { Desktop, Android, Ios };
const char* platformName(Platform platform);

class App {
  public:
    using LinkOpener = std::function<bool(const std::string& url)>;
    static constexpr int kPlatformDefaultFrameRate = -1;

    explicit App(World& world);

    // Headless, a link only makes a log line. With an opener set, a refusal is an error line.
    // Empty links and links with control characters are refused.
    bool openLink(const std::string& url);
    void setLinkOpener(LinkOpener opener) { linkOpener_ = std::move(opener); }
    // The last links asked for, oldest first (a few dozen at most).
    const std::vector<std::string>& openedLinks() const { return openedLinks_; }

    // The main loop ends after the frame in which quit was asked for.
    void quit();
    bool quitRequested() const { return quitRequested_; }

    Platform platform() const { return platform_; }
    void setPlatform(Platform platform) { platform_ = platform; }
    bool isMobile() const { return platform_ != Platform::Desktop; }

    const std::string& version() const { return version_; }
    const std::string& identifier() const { return identifier_; }
    void setIdentifier(const std::string& identifier);

    // Frames per second the loop aims for; -1 leaves it to the platform (vsync).
    int targetFrameRate() const { return targetFrameRate_; }
    void setTargetFrameRate(int fps);

    bool isTestBuild() const { return testBuild_; }
    void setTestBuild(bool testBuild) { testBuild_ = testBuild; }

    // Developer tools are wanted for this run (the game decides which ones and where).
    bool developerMode() const { return developerMode_; }
    void setDeveloperMode(bool on) { developerMode_ = on; }

    WallClock& clock() { return clock_; }
    const WallClock& clock() const { return clock_; }

  private:
    World& world_;
    LinkOpener linkOpener_;
    std::vector<std::string> openedLinks_;
    bool quitRequested_ = false;
    Platform platform_ = Platform::Desktop;
    std::string version_;
    std::string identifier_ = "com.example.app";
    int targetFrameRate_ = 60;
    bool testBuild_ = false;
    bool developerMode_ = false;
    WallClock clock_;
};

}  // namespace tl
