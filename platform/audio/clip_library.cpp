/*
 * A table of clips by name, shared by the whole process behind one mutex. find() asks the table
 * first, then loads the WAV file and enters it under the name, so later lookups skip the disk. The
 * lock covers table access but not the loading, so a slow file does not hold up other callers.
 */
#include "platform/audio/clip_library.h"

#include <filesystem>
#include <map>
#include <mutex>

#include "platform/assets/assets.h"
#include "platform/core/log.h"

namespace tl {

namespace {

struct Registry {
    std::mutex mutex;
    std::map<std::string, std::shared_ptr<AudioClip>> clips;
};

// Made on first use, so clips can be registered even from static initialisers in other files.
Registry& registry() {
    static Registry r;
    return r;
}

// The returned pointer shares ownership, so the clip stays alive if the name is removed or
// replaced right after.
std::shared_ptr<AudioClip> registered(const std::string& name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    const auto it = r.clips.find(name);
    return it == r.clips.end() ? nullptr : it->second;
}

// The settings assets' name rules decide what is safe; only the extension differs.
std::string wavPath(const std::string& name) {
    // Swaps the ending: a path ending in boom.json becomes one ending in boom.wav. An empty path
    // means the name was refused.
    const std::string json = Assets::filePath(name);
    if (json.empty()) return {};
    return json.substr(0, json.size() - std::string(".json").size()) + ".wav";
}

}  // namespace

void ClipLibrary::add(const std::string& name, std::shared_ptr<AudioClip> clip) {
    if (name.empty() || !clip) {
        logWarning("clips: refusing to register " + (name.empty()
                                                         ? std::string("a clip without a name")
                                                         : "no clip under \"" + name + "\""));
        return;
    }
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.clips[name] = std::move(clip);
}

void ClipLibrary::remove(const std::string& name) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    r.clips.erase(name);
}

// Looks in the table alone: false for a clip that find() could still load from its file.
bool ClipLibrary::contains(const std::string& name) {
    return registered(name) != nullptr;
}

std::shared_ptr<AudioClip> ClipLibrary::find(const std::string& name) {
    if (auto clip = registered(name)) return clip;
    const std::string path = wavPath(name);
    if (path.empty()) return nullptr;  // the refusal is already in the log
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        logWarning("clips: no clip named \"" + name + "\" (registered or " + path + ")");
        return nullptr;
    }
    // Two threads can both get here for one name and each load the file; the emplace below then
    // keeps one clip and hands it to both.
    auto clip = AudioClip::loadWav(path);
    if (!clip) return nullptr;  // loadWav said why
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Another caller may have registered the name meanwhile; the first one in stays.
    return r.clips.emplace(name, std::move(clip)).first->second;
}

}  // namespace tl
