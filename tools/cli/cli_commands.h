#pragma once
// The commands of kestrelon-cli. Each writes its result to `out`, its
// messages to `err`, and returns the exit status (cli_input.h).

#include <ostream>
#include <string>
#include <vector>

namespace ks::cli {

using Args = std::vector<std::string>;

int listCommand(const Args& args, std::ostream& out, std::ostream& err);
int showCommand(const Args& args, std::ostream& out, std::ostream& err);
int searchCommand(const Args& args, std::ostream& out, std::ostream& err);
int exportCommand(const Args& args, std::ostream& out, std::ostream& err);
int routeCommand(const Args& args, std::ostream& out, std::ostream& err);
int repCommand(const Args& args, std::ostream& out, std::ostream& err);

// The whole command line (without the program name).
int runCommandLine(const Args& args, std::ostream& out, std::ostream& err);

extern const char* const kUsage;

} // namespace ks::cli
