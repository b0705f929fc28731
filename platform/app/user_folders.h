#pragma once
// The user's own folders on the desktop, found the freedesktop way. A folder found may not
// exist yet: whoever writes into it creates it.
#include <filesystem>
#include <optional>
#include <string>

namespace tl {

class UserFolders {
  public:
    // $HOME, when it is set to an absolute path.
    static std::optional<std::filesystem::path> home();
    // $XDG_PICTURES_DIR; else XDG_PICTURES_DIR from the user-dirs file ($XDG_CONFIG_HOME or
    // ~/.config, then "user-dirs.dirs"); else ~/Pictures. Relative or malformed settings are
    // passed over with a warning. Nothing (an error line) when there is no home to go by.
    static std::optional<std::filesystem::path> pictures();
    // The path as a person reads it: the home folder written "~".
    static std::string shortForm(const std::filesystem::path& path);
};

}  // namespace tl
