#pragma once
// The program: parses the command line, builds the World, runs frames until a limit, a quit
// or the end of the window, and prints the summary. Returns the process exit code:
// 0 done, 2 bad command line or input script, 3 an input script that could not go on, 4 no
// resource folder.
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "platform/core/scene_registry.h"

namespace tl {
class World;
}

namespace trunkline {

struct AppHooks {
    std::function<void(tl::SceneRegistry&)> registerScenes;
    // Called once the World exists, before the first scene loads (tests use it).
    std::function<void(tl::World&)> onWorld;
};

int runApp(const std::vector<std::string>& args, const AppHooks& hooks, std::ostream& out,
           std::ostream& err);

}  // namespace trunkline
