/*
 * Finds the resource folder, turns resource names into JSON file paths and keeps loaded settings
 * values for the life of the process. Assets::load calls filePath, then cached, and on a miss read
 * and remember, so a value enters the cache only after a fully successful read. One Registry holds
 * the folder override and the cache behind one mutex. The lock covers single lookups and stores,
 * not the file read, so two threads may read the same file at once and the later store replaces
 * the earlier.
 */
#include "platform/assets/assets.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <mutex>

#include "platform/app/executable_folder.h"
#include "platform/assets/json_asset_reader.h"

namespace tl {

namespace {

struct Registry {
    std::mutex mutex;
    std::string dir;
    // The type is part of the key because load casts the void pointer back to T on a hit. The path
    // includes the folder, so a changed folder does not serve values read from the old one.
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> cache;
};

Registry& registry() {
    static Registry r;
    return r;
}

// Control characters are shown escaped so a hostile name cannot garble the log.
std::string printable(const std::string& text) {
    std::string out;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out += escaped;
        } else {
            out += ch;
        }
    }
    return out;
}

// Gives null for an acceptable name. The ".." test matches anywhere, so "a..b" is refused too.
const char* nameProblem(const std::string& name) {
    if (name.empty()) return "it is empty";
    if (name.find('/') != std::string::npos || name.find('\\') != std::string::npos) {
        return "it contains a path separator";
    }
    if (name.find("..") != std::string::npos) return "it contains \"..\"";
    for (const char ch : name) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7f) return "it contains a control character";
    }
    return nullptr;
}

}  // namespace

Assets::Lookup Assets::lookUpResourceDir() {
    Lookup lookup;
    {
        Registry& r = registry();
        std::lock_guard lock(r.mutex);
        if (!r.dir.empty()) lookup.looked.push_back(r.dir);
    }
    // An override is the one place to look: falling back behind it would hide a typo.
    const char* env = std::getenv("TRUNKLINE_RESOURCES");
    if (lookup.looked.empty() && env && env[0] != '\0') lookup.looked.push_back(env);
    if (lookup.looked.empty()) {
        if (const auto exe = ExecutableFolder::path()) {
            lookup.looked.push_back((*exe / "resources").string());
#ifdef TRUNKLINE_INSTALLED_RESOURCES
            lookup.looked.push_back(
                (*exe / TRUNKLINE_INSTALLED_RESOURCES).lexically_normal().string());
#endif
        } else {
            // Without the executable's folder, this relative path is resolved against the working
            // directory.
            lookup.looked.push_back("resources");
        }
    }
    for (const std::string& place : lookup.looked) {
        std::error_code error;
        // The error_code overload makes a place that cannot be examined count as not a folder
        // instead of throwing.
        if (std::filesystem::is_directory(place, error)) {
            lookup.found = place;
            break;
        }
    }
    return lookup;
}

std::string Assets::resourceDir() {
    Lookup lookup = lookUpResourceDir();
    // front() is valid because lookUpResourceDir lists at least one place on each of its paths.
    return lookup.found.empty() ? lookup.looked.front() : lookup.found;
}

void Assets::setResourceDir(const std::string& dir) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.dir = dir;
}

void Assets::clearCache() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.cache.clear();
}

std::string Assets::filePath(const std::string& resourceName) {
    if (const char* problem = nameProblem(resourceName)) {
        logError("assets: refusing resource name \"" + printable(resourceName) + "\": " + problem);
        return {};
    }
    return (std::filesystem::path(resourceDir()) / (resourceName + ".json")).string();
}

bool Assets::read(const std::string& path, const char* assetType, const Describe& describe) {
    try {
        JsonAssetReader reader(path);
        // BadField can leave the value partly filled, so a result other than Loaded is a failure
        // and load drops the value.
        return reader.read(assetType, describe) == JsonAssetReader::Result::Loaded;
    } catch (const std::exception& e) {
        logError("assets: reading " + path + " failed: " + e.what());
    }
    return false;
}

std::shared_ptr<const void> Assets::cached(std::type_index type, const std::string& path) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.cache.find({type, path});
    return it == r.cache.end() ? nullptr : it->second;
}

void Assets::remember(std::type_index type, const std::string& path,
                      std::shared_ptr<const void> value) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.cache[{type, path}] = std::move(value);
}

}  // namespace tl
