// The settings-asset reader on any file under the two shell settings names: it loads or
// gives nothing with a log line, never crashes or throws.
#include <cstdint>

#include "fuzz/fuzz_scratch.h"
#include "platform/assets/assets.h"
#include "platform/core/log.h"
#include "shell/ads_settings.h"
#include "shell/game_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tl::currentLog().setEcho(false);
    const auto& folder = fuzzsupport::scratchFolder();
    tl::Assets::setResourceDir(folder.string());
    tl::Assets::clearCache();
    fuzzsupport::writeFile(folder / "Game Settings.json", data, size);
    fuzzsupport::writeFile(folder / "Ads Settings.json", data, size);
    (void)tl::Assets::load<AdsPackage::GameSettings>("Game Settings");
    (void)tl::Assets::load<AdsPackage::AdsSettings>("Ads Settings");
    tl::currentLog().clearRecent();
    return 0;
}
