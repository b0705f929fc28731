#pragma once
// The developer switches of this app run, as the command line set them (--dev, --test-build).
// Scenes and components read them here; the settings asset on disk is never changed by them.
namespace AdsPackage {

class DevSettings {
  public:
    // The developer tools (screenshot camera, log overlay, ray probe) are live.
    static bool developerTools();
    // The run is a test build: the asset's isTestBuild, or --test-build for this run only.
    static bool testBuild();
};

}  // namespace AdsPackage
