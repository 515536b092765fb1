#include "base/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <set>
#include <utility>

#include "base/Paths.h"

namespace pagora {
namespace {

std::mutex heldMutex;
std::set<std::string>& HeldFolders() {
  // The folders this program holds locked. Never destroyed: locks held by other static
  // objects (the working folders) are let go while the program ends.
  static auto* held = new std::set<std::string>;
  return *held;
}

std::string Normal(const std::string& folder) {
  std::error_code error;
  return WithTrailingSlash(std::filesystem::absolute(folder, error).lexically_normal().string());
}

}  // namespace

FolderLock::FolderLock(std::string folder) : folder_(Normal(folder)) {}

FolderLock::~FolderLock() {
  Release();
}

FolderLock::FolderLock(FolderLock&& other) noexcept
    : folder_(std::move(other.folder_)), fd_(std::exchange(other.fd_, -1)),
      nested_(std::exchange(other.nested_, false)) {}

FolderLock& FolderLock::operator=(FolderLock&& other) noexcept {
  if (this != &other) {
    Release();
    folder_ = std::move(other.folder_);
    fd_ = std::exchange(other.fd_, -1);
    nested_ = std::exchange(other.nested_, false);
  }
  return *this;
}

bool FolderLock::TryLock() {
  if (Held()) return true;
  std::lock_guard<std::mutex> guard(heldMutex);
  if (HeldFolders().count(folder_)) {
    nested_ = true;
    return true;
  }
  const int fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return false;
  }
  fd_ = fd;
  HeldFolders().insert(folder_);
  return true;
}

void FolderLock::Release() {
  nested_ = false;
  if (fd_ < 0) return;
  std::lock_guard<std::mutex> guard(heldMutex);
  HeldFolders().erase(folder_);
  close(fd_);  // closing lets the lock go
  fd_ = -1;
}

bool IsFolderLocked(const std::string& folder) {
  const std::string normal = Normal(folder);
  {
    std::lock_guard<std::mutex> guard(heldMutex);
    if (HeldFolders().count(normal)) return true;
  }
  const int fd = open(normal.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = flock(fd, LOCK_EX | LOCK_NB) != 0;
  close(fd);  // a lock taken here to look goes again at once
  return locked;
}

}  // namespace pagora
