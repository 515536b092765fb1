#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace pagora {

// Starts `argv` (argv[0] a full path) with standard input from /dev/null, in
// `workingFolder` when one is given, its output to /dev/null when `quiet`. Returns the
// child, or -1 when it could not be started. The one place programs are started.
pid_t SpawnProcess(const std::vector<std::string>& argv, const std::string& workingFolder, bool quiet);

}  // namespace pagora
