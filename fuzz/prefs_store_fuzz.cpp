// The preferences store on a damaged database file: opening any bytes as the store must
// load what reads, move aside only what fails the checks, stay usable, keep what it wrote
// and never crash.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/prefs/prefs_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tl::currentLog().setEcho(false);
    fuzzsupport::emptyScratch();
    const std::string path = (fuzzsupport::scratchFolder() / "prefs.sqlite3").string();
    fuzzsupport::writeFile(path, data, size);
    int coins = 0;
    bool written = false;
    {
        tl::PrefsStore store;
        store.open(path);
        (void)store.getInt("HIGHSCORE", 0);
        (void)store.getString("SceneToLoad", "");
        coins = tl::saturatingAdd(store.getInt("TotalGems", 0), 1);
        store.setInt("TotalGems", coins);
        store.setString("SceneToLoad", "MainMenu");
        if (store.getInt("TotalGems", 0) != coins) std::abort();
        written = store.isOnDisk() && store.queuedWrites() == 0;
        store.close();
    }
    if (written) {
        tl::PrefsStore again;
        again.open(path);
        if (again.getInt("TotalGems", 0) != coins) std::abort();
        if (again.getString("SceneToLoad", "") != "MainMenu") std::abort();
    }
    tl::currentLog().clearRecent();
    return 0;
}
