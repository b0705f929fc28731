#pragma once
// The folder the running executable sits in, so that a build or an install finds what it
// ships beside itself wherever it was copied to.
#include <filesystem>
#include <optional>

namespace tl {

class ExecutableFolder {
  public:
    // Absolute; nothing (an error line) when the system does not tell. In a browser the
    // executable's folder is the root of its virtual file system, "/".
    static std::optional<std::filesystem::path> path();
};

}  // namespace tl
