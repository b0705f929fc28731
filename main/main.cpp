// trunkline: the game's executable.
#include <iostream>
#include <string>
#include <vector>

#include "main/app_runner.h"
#include "main/build_list.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif
#ifdef __EMSCRIPTEN__
#include <emscripten.h>

#include "main/page_query.h"
#endif

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    trunkline::AppHooks hooks;
    hooks.registerScenes = trunkline::registerScenes;
    hooks.onWorld = trunkline::addSummaryFields;
#ifdef __EMSCRIPTEN__
    // In the browser the options come from the page's address, e.g. ?autoplay&seconds=10.
    const trunkline::QueryArgs query =
        trunkline::argsFromQuery(emscripten_run_script_string("location.search"));
    args.insert(args.end(), query.args.begin(), query.args.end());
    if (!query.error.empty()) std::cerr << "trunkline: " << query.error << "\n";
    const int code = query.error.empty() ? trunkline::runApp(args, hooks, std::cout, std::cerr) : 2;
    // A run that ended here (a bad address, --help, headless) tells the page so at once.
    EM_ASM(
        {
            if (!Module.trunklineLoopRunning && Module.trunklineExited) Module.trunklineExited($0);
        },
        code);
#else
    const int code = trunkline::runApp(args, hooks, std::cout, std::cerr);
#endif
#if defined(__SANITIZE_ADDRESS__)
    // Sanitizer builds look for leaks here, before exit tears the window's threads down (the
    // check at exit is off in the test command, see scripts/test.sh); a leak fails the run.
    if (__lsan_do_recoverable_leak_check() != 0) return 1;
#endif
    return code;
}
