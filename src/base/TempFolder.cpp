#include "base/TempFolder.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>

#include "base/FolderLock.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/SystemError.h"
#include "base/UserError.h"

namespace fs = std::filesystem;

namespace pagora {

std::string WorkingRoot(std::string_view appDir) {
  return std::string(appDir) + "tmp";
}

namespace {

constexpr std::string_view kRunPrefix = "run-";

// "PREFIX-PID-XXXXXX", as earlier versions named their work folders: the process it
// belongs to, or 0 for other names.
pid_t OldOwnerOf(const std::string& name) {
  const size_t last = name.rfind('-');
  if (last == std::string::npos || last == 0 || name.size() - last != 7) return 0;
  const size_t first = name.rfind('-', last - 1);
  if (first == std::string::npos || first + 1 == last) return 0;
  pid_t pid = 0;
  for (size_t i = first + 1; i < last; ++i) {
    if (name[i] < '0' || name[i] > '9' || pid > 100000000) return 0;
    pid = pid * 10 + (name[i] - '0');
  }
  return pid;
}

// The working folder of each parent this program has used, locked until it ends.
struct RunFolder {
  std::string path;
  FolderLock lock;
};
// Removed when the program ends normally (one that is killed leaves its folder to
// the next program, which finds its lock free).
struct RunFolders final : std::map<std::string, RunFolder> {
  ~RunFolders() {
    std::error_code error;
    for (const auto& [parent, run] : *this) std::filesystem::remove_all(run.path, error);
  }
};
std::mutex runMutex;
RunFolders& TheRunFolders() {
  static RunFolders folders;
  return folders;
}

}  // namespace

constexpr std::string_view kMarkSuffix = ".pagora-package";

std::string PackageMarkOf(const std::string& folder) {
  const std::string bare = folder.back() == '/' ? folder.substr(0, folder.size() - 1) : folder;
  return FolderOf(bare) + "." + FileNameOf(bare) + std::string(kMarkSuffix);
}

std::string LegacyPackageMarkOf(const std::string& folder) {
  return WithTrailingSlash(folder) + std::string(kMarkSuffix);
}

bool IsUnpackedPackageFolder(const std::string& folder) {
  return FileExists(PackageMarkOf(folder)) || FileExists(LegacyPackageMarkOf(folder));
}

bool IsPackageMarkName(std::string_view name) {
  return StartsWith(name, ".") && name.size() > kMarkSuffix.size() + 1 &&
         name.substr(name.size() - kMarkSuffix.size()) == kMarkSuffix;
}

bool IsProgramWorkFolderName(const std::string& name) {
  return StartsWith(name, kRunPrefix);
}

void RemoveAbandonedWorkFolders(const std::string& parent) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(parent, error)) {
    if (!entry.is_directory(error)) continue;
    const std::string name = entry.path().filename().string();
    if (IsProgramWorkFolderName(name)) {
      // Its program is gone when its lock is free; held while removing it, so a
      // program starting now cannot take it meanwhile.
      FolderLock lock(entry.path().string());
      if (lock.TryLock() && !lock.Nested()) {
        fs::remove_all(entry.path(), error);
      }
      continue;
    }
    // An earlier version's "PREFIX-PID-XXXXXX" whose process is gone; never a folder a
    // package was unpacked into ("报价-2027-春季"), nor one a running program holds.
    const pid_t owner = OldOwnerOf(name);
    if (owner <= 0 || owner == getpid() || IsUnpackedPackageFolder(entry.path().string())) continue;
    FolderLock lock(entry.path().string());
    if (kill(owner, 0) != 0 && errno == ESRCH && lock.TryLock() && !lock.Nested()) {
      fs::remove_all(entry.path(), error);
    }
  }
}

std::string ProgramWorkFolder(const std::string& parent) {
  const std::string key = WithTrailingSlash(parent);
  std::lock_guard<std::mutex> guard(runMutex);
  auto found = TheRunFolders().find(key);
  if (found != TheRunFolders().end()) {
    if (FolderExists(found->second.path)) return found->second.path;
    TheRunFolders().erase(found);  // removed with its parent: made again
  }
  std::error_code error;
  fs::create_directories(parent, error);
  RemoveAbandonedWorkFolders(parent);
  std::string pattern = key + std::string(kRunPrefix) + std::to_string(getpid()) + "-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    throw UserError("无法建立临时文件夹“" + parent + "”：" + SystemErrorText(errno));
  }
  RunFolder run{pattern + "/", FolderLock(pattern)};
  run.lock.TryLock();
  return TheRunFolders().emplace(key, std::move(run)).first->second.path;
}

void RemoveProgramWorkFolder(const std::string& parent) {
  std::lock_guard<std::mutex> guard(runMutex);
  const auto found = TheRunFolders().find(WithTrailingSlash(parent));
  if (found == TheRunFolders().end()) return;
  std::error_code error;
  fs::remove_all(found->second.path, error);
  TheRunFolders().erase(found);
}

TempFolder::TempFolder(const std::string& parent, const std::string& prefix) {
  std::string pattern = ProgramWorkFolder(parent) + prefix + "-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    throw UserError("无法建立临时文件夹“" + parent + "”：" + SystemErrorText(errno));
  }
  path_ = pattern + "/";
}

TempFolder::~TempFolder() {
  // Links inside are removed as links: what they point to is never touched.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

OutputFolderMade::OutputFolderMade(const std::string& folder) : folder_(folder) {
  std::error_code error;
  made_ = fs::create_directories(folder, error);
  if (error) throw UserError("无法创建文件夹“" + folder + "”：" + SystemErrorText(error));
}

OutputFolderMade::~OutputFolderMade() {
  std::error_code error;
  if (made_ && fs::is_empty(folder_, error) && !error) fs::remove(folder_, error);
}

void LinkOrCopyFile(const std::string& source, const std::string& target) {
  std::error_code error;
  fs::create_directories(fs::path(target).parent_path(), error);
  fs::create_symlink(fs::absolute(source), target, error);
  if (error) fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
  if (error) throw UserError("无法准备文件“" + source + "”：" + SystemErrorText(error));
}

}  // namespace pagora
