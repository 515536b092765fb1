/*
 * Starts a child with posix_spawn; standard streams and the working folder are set through file
 * actions, which take effect in the child only and leave the parent's descriptors and folder
 * unchanged.
 */
#include "platform/ProcessStart.h"

#include <fcntl.h>
#include <spawn.h>

extern char** environ;

namespace pagora {

pid_t SpawnProcess(const std::vector<std::string>& argv, const std::string& workingFolder, bool quiet) {
  if (argv.empty()) return -1;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  if (quiet) {
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  }
  // The working folder is changed in the child only; glibc 2.29 and later have this.
  if (!workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, workingFolder.c_str());
  pid_t pid = -1;
  // The plain posix_spawn does no search of PATH, so argv[0] must already be a full path.
  const int rc = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  return rc == 0 ? pid : -1;
}

}  // namespace pagora
