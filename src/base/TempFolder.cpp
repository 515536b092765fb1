#include "base/TempFolder.h"

#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/Paths.h"
#include "base/SystemError.h"
#include "base/UserError.h"

namespace fs = std::filesystem;

namespace pagora {

namespace {

// "PREFIX-PID-XXXXXX": the process a work folder belongs to, or 0 for other names.
pid_t OwnerOf(const std::string& name) {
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

// Work folders whose process is gone (killed, or a crash) are removed by the next one.
void RemoveAbandoned(const std::string& parent) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(parent, error)) {
    const pid_t owner = OwnerOf(entry.path().filename().string());
    if (owner <= 0 || owner == getpid() || !entry.is_directory(error)) continue;
    if (kill(owner, 0) != 0 && errno == ESRCH) fs::remove_all(entry.path(), error);
  }
}

}  // namespace

TempFolder::TempFolder(const std::string& parent, const std::string& prefix) {
  std::error_code error;
  fs::create_directories(parent, error);
  RemoveAbandoned(parent);
  std::string pattern =
      WithTrailingSlash(parent) + prefix + "-" + std::to_string(getpid()) + "-XXXXXX";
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
