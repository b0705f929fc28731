/*
 * Finds the home and pictures folders from environment variables and the user-dirs file, and
 * shortens paths for display. Each lookup yields an optional, so a setting that is missing or
 * malformed lets pictures() move on to its next source. Nothing is cached: every call reads the
 * environment again.
 */
#include "platform/app/user_folders.h"

#include <cstdlib>
#include <fstream>

#include "platform/core/log.h"

namespace tl {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPicturesKey = "XDG_PICTURES_DIR";

std::optional<fs::path> absoluteFromEnv(const char* name) {
    const char* value = std::getenv(name);
    // Unset and empty count alike and stay silent; only a relative value earns the warning.
    if (!value || !*value) return std::nullopt;
    fs::path path(value);
    if (path.is_absolute()) return path;
    logWarning(std::string("$") + name + " is not an absolute path; passed over");
    return std::nullopt;
}

// One value of the user-dirs file: "$HOME/..." or an absolute path, in double quotes, with
// backslash escapes. Anything else is passed over.
std::optional<fs::path> userDirsValue(const std::string& quoted, const fs::path& home) {
    if (quoted.size() < 2 || quoted.front() != '"') return std::nullopt;
    std::string value;
    bool closed = false;
    for (std::size_t i = 1; i < quoted.size(); ++i) {
        const char c = quoted[i];
        // An escaped character is taken literally, so \" adds a quote instead of ending the value.
        if (c == '\\' && i + 1 < quoted.size()) {
            value += quoted[++i];
        } else if (c == '"') {
            // Only blanks or the \r of a CRLF line may follow the closing quote; other trailing
            // text voids the value.
            closed = i + 1 == quoted.size() ||
                     quoted.find_first_not_of(" \t\r", i + 1) == std::string::npos;
            break;
        } else {
            value += c;
        }
    }
    if (!closed) return std::nullopt;
    const std::string homeWord = "$HOME";
    if (value.compare(0, homeWord.size(), homeWord) == 0) {
        std::string rest = value.substr(homeWord.size());
        if (!rest.empty() && rest.front() != '/') return std::nullopt;  // "$HOMEWORK/..."
        while (!rest.empty() && rest.back() == '/') rest.pop_back();
        if (rest.empty()) return home;
        // "$HOME/Pictures" leaves "/Pictures" here. Its slash must go, because joining an absolute
        // path would replace home instead of extending it.
        return home / fs::path(rest.substr(1));
    }
    fs::path path(value);
    if (path.is_absolute()) return path;
    return std::nullopt;
}

std::optional<fs::path> picturesFromUserDirs(const fs::path& home) {
    const fs::path config = absoluteFromEnv("XDG_CONFIG_HOME").value_or(home / ".config");
    const fs::path file = config / "user-dirs.dirs";
    std::ifstream in(file);
    if (!in) return std::nullopt;
    const std::string key = std::string(kPicturesKey) + "=";
    std::string line;
    std::optional<fs::path> found;
    while (std::getline(in, line)) {
        const std::size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        if (line.compare(start, key.size(), key) != 0) continue;
        // Each matching line overwrites the result, so the last one counts, and a malformed last
        // line discards an earlier good one.
        found = userDirsValue(line.substr(start + key.size()), home);
        if (!found)
            logWarning("The pictures folder in " + file.string() + " is not \"$HOME/...\" " +
                       "or an absolute path; passed over");
    }
    return found;
}

}  // namespace

std::optional<fs::path> UserFolders::home() {
    return absoluteFromEnv("HOME");
}

std::optional<fs::path> UserFolders::pictures() {
    // Checked before home, so an absolute setting works even without $HOME.
    if (std::optional<fs::path> set = absoluteFromEnv(kPicturesKey)) return set;
    const std::optional<fs::path> homeFolder = home();
    if (!homeFolder) {
        logError("No pictures folder: $HOME is not set to an absolute path");
        return std::nullopt;
    }
    if (std::optional<fs::path> listed = picturesFromUserDirs(*homeFolder)) return listed;
    return *homeFolder / "Pictures";
}

std::string UserFolders::shortForm(const fs::path& path) {
    const std::optional<fs::path> homeFolder = home();
    if (!homeFolder) return path.string();
    // Purely textual, with no links resolved. With home /home/u, /home/u/Pictures/a.png gives
    // Pictures/a.png and prints as ~/Pictures/a.png, while /srv/x gives ../../srv/x and is printed
    // in full. The result is empty when the path is relative, since home is absolute.
    const fs::path relative = path.lexically_relative(*homeFolder);
    if (relative.empty() || *relative.begin() == "..") return path.string();
    if (relative == ".") return "~";
    return (fs::path("~") / relative).string();
}

}  // namespace tl
