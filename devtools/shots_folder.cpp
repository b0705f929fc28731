/*
 * Decides where captures go and whether they may be written, in state shared by the static
 * methods. use accepts or refuses a named folder; forWriting then gives that folder, or the
 * default under the user's pictures when none was chosen, and makes it if needed.
 */
#include "devtools/shots_folder.h"

#include <fstream>

#include "platform/app/user_folders.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace fs = std::filesystem;

namespace AdsPackage::Utilities {

namespace {

constexpr const char* kDefaultSubfolder = "Trunk Line";
constexpr const char* kProbeName = ".trunkline-write-check";

// Empty when the folder exists (or was made) and takes a file; else why not.
std::string whyUnusable(const fs::path& folder) {
    std::error_code error;
    const fs::file_status status = fs::status(folder, error);
    if (fs::exists(status) && !fs::is_directory(status)) return "it is not a folder";
    if (!fs::exists(status)) {
        fs::create_directories(folder, error);
        if (error) return "it cannot be made (" + error.message() + ")";
    }
    const fs::path probe = folder / kProbeName;
    // Declared outside the inner block, which closes the stream before the remove: some platforms
    // refuse to delete a file that is still open.
    bool written = false;
    {
        std::ofstream file(probe, std::ios::binary | std::ios::trunc);
        written = file.good() && file.put('\n').good();
    }
    fs::remove(probe, error);
    return written ? std::string() : "a file cannot be written there";
}

}  // namespace

ShotsFolder::State& ShotsFolder::state() {
    return tl::classState<State>();
}

bool ShotsFolder::use(const std::string& folder) {
    State& s = state();
    const std::string why = folder.empty() ? "no folder is named" : whyUnusable(folder);
    if (!why.empty()) {
        tl::logError("Screenshots: " + tl::logQuote(folder, 240) + " cannot take pictures: " + why +
                     "; no captures this run");
        // A refusal does not fall back to the pictures folder: forWriting returns nothing until a
        // later use succeeds.
        s.refused = true;
        s.chosen.reset();
        return false;
    }
    s.chosen = fs::path(folder);
    s.refused = false;
    return true;
}

bool ShotsFolder::capturesOn() {
    return !state().refused;
}

std::optional<fs::path> ShotsFolder::forWriting() {
    State& s = state();
    if (s.refused) return std::nullopt;
    fs::path folder;
    if (s.chosen) {
        folder = *s.chosen;
    } else {
        const std::optional<fs::path> pictures = tl::UserFolders::pictures();
        if (!pictures) {
            tl::logError("Screenshots: there is no pictures folder to write into");
            return std::nullopt;
        }
        folder = *pictures / kDefaultSubfolder;
    }
    // Tried again on each call, because the folder may have been removed since the last picture.
    std::error_code error;
    fs::create_directories(folder, error);
    // A folder that already exists is no error for create_directories; the second test catches a
    // path that is something else.
    if (error || !fs::is_directory(folder, error)) {
        tl::logError("Screenshots: the folder " + tl::logQuote(folder.string()) +
                     " cannot be made");
        return std::nullopt;
    }
    return folder;
}

int ShotsFolder::written() {
    return state().written;
}

void ShotsFolder::countWritten() {
    ++state().written;
}

}  // namespace AdsPackage::Utilities
