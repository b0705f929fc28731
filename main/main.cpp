// trunkline: the game's executable.
#include <iostream>
#include <string>
#include <vector>

#include "main/app_runner.h"
#include "main/build_list.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    trunkline::AppHooks hooks;
    hooks.registerScenes = trunkline::registerScenes;
    hooks.onWorld = trunkline::addSummaryFields;
    return trunkline::runApp(args, hooks, std::cout, std::cerr);
}
