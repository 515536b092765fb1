#include "base/TempFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/Paths.h"
#include "base/UserError.h"

namespace fs = std::filesystem;

namespace pagora {

TempFolder::TempFolder(const std::string& parent, const std::string& prefix) {
  std::error_code error;
  fs::create_directories(parent, error);
  std::string pattern = WithTrailingSlash(parent) + prefix + "-XXXXXX";
  if (!mkdtemp(pattern.data())) {
    throw UserError("无法建立临时文件夹“" + parent + "”：" + std::strerror(errno));
  }
  path_ = pattern + "/";
}

TempFolder::~TempFolder() {
  // Links inside are removed as links: what they point to is never touched.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

void LinkOrCopyFile(const std::string& source, const std::string& target) {
  std::error_code error;
  fs::create_directories(fs::path(target).parent_path(), error);
  fs::create_symlink(fs::absolute(source), target, error);
  if (error) fs::copy_file(source, target, fs::copy_options::overwrite_existing, error);
  if (error) throw UserError("无法准备文件“" + source + "”：" + error.message());
}

}  // namespace pagora
