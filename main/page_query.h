#pragma once
// The browser build's command line: the page address's query ("?autoplay&seconds=10") as the
// arguments the desktop takes ("--autoplay", "--seconds", "10"), for parseCommandLine.
#include <string>
#include <vector>

namespace trunkline {

struct QueryArgs {
    std::vector<std::string> args;
    std::string error;  // empty when the query reads
};

// `name` becomes --name and `name=value` adds the value as the next argument; names and values
// are URL-decoded ("%20" and "+" are spaces). An empty name, a broken %-escape or a control
// character is an error.
QueryArgs argsFromQuery(const std::string& query);

}  // namespace trunkline
