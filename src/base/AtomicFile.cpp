#include "base/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "base/LargeBlocks.h"
#include "base/Paths.h"
#include "base/SystemError.h"
#include "base/UserError.h"

namespace pagora {
namespace {

// When this program started: temporary files older than that were left by another run
// that was killed, never by a write of this one still in progress.
const std::filesystem::file_time_type kProgramStart = std::filesystem::file_time_type::clock::now();

// Removes the temporary files of earlier, killed writes of `path`.
void RemoveStaleTemporaries(const std::string& path) {
  namespace fs = std::filesystem;
  const std::string prefix = "." + FileNameOf(path) + ".tmp-";
  const std::string folder = FolderOf(path).empty() ? "." : FolderOf(path);
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.size() != prefix.size() + 6 || name.compare(0, prefix.size(), prefix) != 0) continue;
    if (!entry.is_regular_file(error) || entry.last_write_time(error) >= kProgramStart) continue;
    fs::remove(entry.path(), error);
  }
}

[[noreturn]] void ThrowWriteError(const std::string& path, int error) {
  throw UserError("无法写入文件“" + path + "”：" + SystemErrorText(error));
}

// The name a temporary file beside `path` is made from (mkstemp fills the X's).
std::string TemporaryPattern(const std::string& path) {
  const std::string folder = FolderOf(path);
  return (folder.empty() ? std::string("./") : folder) + "." + FileNameOf(path) + ".tmp-XXXXXX";
}

// Read while the program starts, before any thread runs.
const mode_t kStartUmask = [] {
  const mode_t mask = umask(0);
  umask(mask);
  return mask;
}();

// The permissions a file put in place of `path` gets: those of the file it replaces,
// else what a new file gets under the umask (mkstemp's own 0600 would hide outputs
// from the other users of a shared folder).
mode_t ModeForReplacing(const std::string& path) {
  struct stat old {};
  if (stat(path.c_str(), &old) == 0) return old.st_mode & 07777;
  return 0666 & ~kStartUmask;
}

// Refuses to replace a file the user could not write in place.
void RefuseProtected(const std::string& path) {
  struct stat st {};
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if ((st.st_mode & 0222) == 0) throw UserError("无法写入文件“" + path + "”：文件是只读的。");
  if (access(path.c_str(), W_OK) != 0) {
    const int error = errno;
    throw UserError("无法写入文件“" + path + "”：" +
                    (error == EROFS ? std::string("文件是只读的。") : std::string("没有权限。")));
  }
}

// The new file takes the owner of the one it replaces, where the program may give it.
void KeepOwner(int fd, const std::string& path) {
  struct stat old {};
  if (stat(path.c_str(), &old) != 0) return;
  if (old.st_uid != geteuid() || old.st_gid != getegid()) (void)!fchown(fd, old.st_uid, old.st_gid);
}

}  // namespace

unsigned NewFileMode() {
  return 0666 & ~kStartUmask;
}

std::string WriteTarget(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path target(path);
  // Link by link (a link to a file not made yet is written where it points), forty
  // at most, as the system itself follows them.
  for (int links = 0; links < 40 && fs::is_symlink(target, error); ++links) {
    const fs::path next = fs::read_symlink(target, error);
    if (error) return path;
    target = next.is_absolute() ? next : target.parent_path() / next;
  }
  return target.lexically_normal().string();
}

std::string MakeTemporaryBeside(const std::string& path) {
  const std::string target = WriteTarget(path);
  RefuseProtected(target);
  std::string temp = TemporaryPattern(target);
  const int fd = mkstemp(temp.data());
  if (fd < 0) ThrowWriteError(target, errno);
  const int error = fchmod(fd, ModeForReplacing(target)) == 0 ? 0 : errno;
  KeepOwner(fd, target);
  close(fd);
  if (error != 0) {
    unlink(temp.c_str());
    ThrowWriteError(target, error);
  }
  return temp;
}

void WriteFileAtomically(const std::string& file, std::string_view bytes, Durability durability) {
  const std::string path = WriteTarget(file);
  RefuseProtected(path);
  std::string tempName = TemporaryPattern(path);
  const int fd = mkstemp(tempName.data());
  if (fd < 0) ThrowWriteError(path, errno);

  const mode_t mode = ModeForReplacing(path);

  int error = 0;
  const char* data = bytes.data();
  size_t left = bytes.size();
  while (left > 0 && error == 0) {
    const ssize_t n = write(fd, data, left);
    if (n < 0) {
      if (errno != EINTR) error = errno;
      continue;
    }
    data += n;
    left -= static_cast<size_t>(n);
  }
  if (error == 0 && fchmod(fd, mode) != 0) error = errno;
  if (error == 0) KeepOwner(fd, path);
  if (error == 0 && durability == Durability::Flushed && fsync(fd) != 0) error = errno;
  if (close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && rename(tempName.c_str(), path.c_str()) != 0) error = errno;
  if (error != 0) {
    unlink(tempName.c_str());
    ThrowWriteError(path, error);
  }
  RemoveStaleTemporaries(path);
}

void ReplaceFileWithCopy(const std::string& source, const std::string& path) {
  const std::string target = WriteTarget(path);
  const std::string temp = MakeTemporaryBeside(target);
  std::error_code error;
  std::filesystem::copy_file(source, temp, std::filesystem::copy_options::overwrite_existing,
                             error);
  if (!error && rename(temp.c_str(), target.c_str()) != 0) {
    error = std::error_code(errno, std::generic_category());
  }
  if (error) {
    unlink(temp.c_str());
    throw UserError("无法写入文件“" + target + "”：" + SystemErrorText(error));
  }
  RemoveStaleTemporaries(target);
}

void MoveFileIntoPlace(const std::string& made, const std::string& path) {
  const std::string target = WriteTarget(path);
  RefuseProtected(target);
  if (rename(made.c_str(), target.c_str()) == 0) return;
  if (errno != EXDEV) ThrowWriteError(target, errno);
  ReplaceFileWithCopy(made, target);
  unlink(made.c_str());
}

bool IsTemporaryFileName(std::string_view name) {
  const size_t at = name.rfind(".tmp-");
  return name.size() > 1 && name[0] == '.' && at != std::string_view::npos && at > 1 &&
         name.size() == at + 11;
}

bool SameFileContent(const std::string& a, const std::string& b) {
  std::error_code error;
  if (std::filesystem::file_size(a, error) != std::filesystem::file_size(b, error) || error) {
    return false;
  }
  std::ifstream first(a, std::ios::binary), second(b, std::ios::binary);
  if (!first || !second) return false;
  static thread_local char x[65536], y[65536];
  while (first && second) {
    first.read(x, sizeof x);
    second.read(y, sizeof y);
    if (first.gcount() != second.gcount() || std::memcmp(x, y, size_t(first.gcount())) != 0) {
      return false;
    }
  }
  return true;
}

std::string ReadWholeFile(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw UserError("无法读取文件“" + path + "”：" + SystemErrorText(errno));
  struct stat st {};
  std::string bytes;
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
    bytes.reserve(size_t(st.st_size));
    PrepareLargeBlock(bytes.data(), bytes.capacity());
  }
  char buffer[65536];
  int error = 0;
  while (true) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = errno;
      break;
    }
    bytes.append(buffer, size_t(n));
  }
  close(fd);
  if (error != 0) throw UserError("无法读取文件“" + path + "”：" + SystemErrorText(error));
  return bytes;
}

}  // namespace pagora
