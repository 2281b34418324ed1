// kestrelon-cli: the reader's folders and packets for scripts (see --help and
// kestrelon-cli(1)).

#include <iostream>

#include "cli/cli_commands.h"
#include "cli/cli_input.h"

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    const ks::cli::Args args(argv + 1, argv + argc);
    const int status = ks::cli::runCommandLine(args, std::cout, std::cerr);
    std::cout.flush();
    return std::cout ? status : ks::cli::kFailed;
}
