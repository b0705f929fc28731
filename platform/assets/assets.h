#pragma once
// Settings assets by resource name: `<resource dir>/<name>.json`, an object whose "type"
// names the settings type and whose other members are its fields.
//   if (auto s = tl::Assets::load<MySettings>("My Settings")) ...  // else use MySettings{}
// A missing file, one of another type, malformed JSON or a field of the wrong kind all give
// nullopt (each with a log line). A field absent from the file keeps its default.
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/assets/asset_fields.h"
#include "platform/core/log.h"

namespace tl {

class Assets {
  public:
    // Successful loads are kept per process, so the same name gives the same values without
    // reading again. Failures are not kept: each attempt reads and reports again.
    template <class T>
    static std::optional<T> load(const std::string& resourceName);

    // Where resources are looked for, in order, and the first of them that is a folder.
    struct Lookup {
        std::string found;  // empty: none of the places looked is a folder
        std::vector<std::string> looked;
    };
    // The folder given to setResourceDir alone, when there is one; else $TRUNKLINE_RESOURCES
    // alone, when set; else "resources" beside the executable (a build), then the installed
    // data folder relative to the executable (TRUNKLINE_INSTALLED_RESOURCES, such as
    // "../share/<name>"). Nothing here depends on where the sources were.
    static Lookup lookUpResourceDir();
    // The folder found, else the first place looked (each load then fails with its line).
    static std::string resourceDir();
    // An empty dir goes back to the default.
    static void setResourceDir(const std::string& dir);
    static void clearCache();

    // The file for a resource name, or empty (with an error line) when the name could
    // reach outside the resource folder: empty, "/", "\", ".." or control characters.
    static std::string filePath(const std::string& resourceName);

  private:
    using Describe = std::function<void(AssetFields&)>;

    static bool read(const std::string& path, const char* assetType, const Describe& describe);
    static std::shared_ptr<const void> cached(std::type_index type, const std::string& path);
    static void remember(std::type_index type, const std::string& path,
                         std::shared_ptr<const void> value);
};

template <class T>
std::optional<T> Assets::load(const std::string& resourceName) {
    try {
        const std::string path = filePath(resourceName);
        if (path.empty()) return std::nullopt;
        if (const auto hit = cached(typeid(T), path)) return *static_cast<const T*>(hit.get());
        auto value = std::make_shared<T>();
        if (!read(path, T::kAssetType, [&value](AssetFields& f) { value->describe(f); })) {
            return std::nullopt;
        }
        remember(typeid(T), path, value);
        return *value;
    } catch (const std::exception& e) {
        logError("assets: loading \"" + resourceName + "\" failed: " + e.what());
    } catch (...) {
        logError("assets: loading \"" + resourceName + "\" failed");
    }
    return std::nullopt;
}

}  // namespace tl
