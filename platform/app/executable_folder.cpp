#include "platform/app/executable_folder.h"

#include <SDL.h>

#include <string>

#include "platform/core/log.h"

namespace tl {

namespace {

std::optional<std::filesystem::path> lookUp() {
    // SDL reads /proc/self/exe on Linux (links resolved) and knows the other systems.
    char* base = SDL_GetBasePath();
    if (!base) {
        logError(std::string("cannot tell the executable's folder: ") + SDL_GetError());
        return std::nullopt;
    }
    std::filesystem::path folder(base);
    SDL_free(base);
    // SDL ends the folder with a separator; the path without it reads better in log lines.
    folder = folder.lexically_normal();
    if (folder.has_filename() || folder == folder.root_path()) return folder;
    return folder.parent_path();
}

}  // namespace

std::optional<std::filesystem::path> ExecutableFolder::path() {
    // The executable does not move while it runs.
    static const std::optional<std::filesystem::path> folder = lookUp();
    return folder;
}

}  // namespace tl
