// trunkline: the game's executable.
#include <iostream>
#include <string>
#include <vector>

#include "main/app_runner.h"
#include "main/build_list.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    trunkline::AppHooks hooks;
    hooks.registerScenes = trunkline::registerScenes;
    hooks.onWorld = trunkline::addSummaryFields;
    const int code = trunkline::runApp(args, hooks, std::cout, std::cerr);
#if defined(__SANITIZE_ADDRESS__)
    // Sanitizer builds look for leaks here, before exit tears the window's threads down (the
    // check at exit is off in the test command, see scripts/test.sh); a leak fails the run.
    if (__lsan_do_recoverable_leak_check() != 0) return 1;
#endif
    return code;
}
