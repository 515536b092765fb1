#include "platform/LinuxShell.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>

#include "platform/ProcessStart.h"
#include "platform/Ui.h"

extern char** environ;

namespace fs = std::filesystem;

namespace pagora {
namespace {

// Starts `argv` detached from our standard input; returns the child or -1.
constexpr int kOpenerAnswerMs = 1500;

pid_t Spawn(const std::vector<std::string>& argv, const std::string& workingFolder, bool quiet) {
  return SpawnProcess(argv, workingFolder, quiet);
}

int Wait(pid_t pid) {
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The exit code of `pid` if it ends within `milliseconds`; nothing while it still runs.
std::optional<int> WaitBriefly(pid_t pid, int milliseconds) {
  for (int waited = 0;; waited += 20) {
    int status = 0;
    const pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (done < 0 && errno != EINTR) return -1;
    if (waited >= milliseconds) return std::nullopt;
    usleep(20000);
  }
}

}  // namespace

std::string LinuxShell::FindProgram(const std::string& name) {
  if (name.find('/') != std::string::npos) return access(name.c_str(), X_OK) == 0 ? name : "";
  const char* path = std::getenv("PATH");
  std::string folders = path ? path : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  while (start <= folders.size()) {
    const size_t end = std::min(folders.find(':', start), folders.size());
    const std::string candidate = folders.substr(start, end - start) + "/" + name;
    struct stat st {};
    if (end > start && stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    start = end + 1;
  }
  return {};
}

bool LinuxShell::OpenPath(const std::string& path) {
  const std::string opener = FindProgram("xdg-open");
  if (opener.empty()) return false;
  // xdg-open returns once the program is started, except on desktops where it runs
  // the file manager itself and stays until that is closed: the window must not wait
  // for that. A failure (no program for the file) comes at once.
  const pid_t pid = Spawn({opener, path}, "", true);
  if (pid <= 0) return false;
  if (const std::optional<int> status = WaitBriefly(pid, kOpenerAnswerMs)) return *status == 0;
  std::thread([pid] { Wait(pid); }).detach();  // reaped when the file manager closes
  return true;
}

int LinuxShell::RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& workingFolder) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t pid = Spawn(argv, workingFolder, false);
  return pid > 0 ? Wait(pid) : -1;
}

bool LinuxShell::StartProgram(const std::string& program,
                              const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{program};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const pid_t pid = Spawn(argv, "", false);
  if (pid <= 0) return false;
  std::thread([pid] { Wait(pid); }).detach();  // reaped when it ends, whenever that is
  return true;
}

bool LinuxShell::ComposeMail(const std::string& attachment) {
  const std::string mailer = FindProgram("xdg-email");
  return !mailer.empty() && StartProgram(mailer, {"--attach", attachment});
}

}  // namespace pagora
