/*
 * Unpacks ZIP archives with libzip in two passes. The first pass reads every entry's name, refuses
 * links and paths that lead out of the destination, and checks the stated sizes against the
 * limits, against overlapping data and against free disk space. Only after that pass are folders
 * made and files written, with the real bytes counted against the stated sizes and the limit.
 * ZipEntries keeps one archive open and reads single named entries into memory up to a given size.
 * Faults of the archive throw UserError through Fail, and faults of the destination throw
 * ArchiveWriteError.
 */
#include "base/ZipReader.h"

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <zip.h>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/Gb18030.h"
#include "base/Paths.h"
#include "base/SystemError.h"
#include "base/Strings.h"
#include "base/UserError.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

// The entry's path below the destination, or empty when it would lead elsewhere.
std::string SafeRelativePath(std::string name) {
  // Backslashes become slashes first, so "a\..\b" is refused by the same ".." test as "a/../b".
  for (char& c : name) {
    if (c == '\\') c = '/';
  }
  // A leading "/" or any ":" (a drive letter such as "C:") refuses the name outright.
  if (name.empty() || name[0] == '/' || name.find(':') != std::string::npos) return {};
  std::string clean;
  size_t start = 0;
  // "<=" also takes the part after the last "/": find gives npos, which is clipped to the size.
  // Example: "a//./b/" splits into "a", "", ".", "b", "" and yields "a/b".
  while (start <= name.size()) {
    const size_t end = std::min(name.find('/', start), name.size());
    const std::string part = name.substr(start, end - start);
    // Any ".." refuses the whole name, even "a/../b", which would stay inside.
    if (part == "..") return {};
    if (!part.empty() && part != ".") {
      if (!clean.empty()) clean += '/';
      clean += part;
    }
    start = end + 1;
  }
  // The result is empty for a name of only "." and "/" parts, such as "./". ExtractZip accepts
  // that only as a folder entry.
  return clean;
}

[[noreturn]] void Fail(const std::string& archive, const std::string& why) {
  throw UserError("无法读取压缩文件“" + archive + "”：" + why);
}

// The archive is fine, the place it unpacks to is not (a full disk).
[[noreturn]] void FailWrite(const std::string& archive, const std::string& entry, int error) {
  throw ArchiveWriteError("无法解开压缩文件“" + archive + "”中的“" + entry + "”：" +
                          SystemErrorText(error ? error : EIO));
}

// The nearest existing folder of the destination, whose disk it will be on.
std::string FolderOfDestination(const std::string& destination) {
  fs::path folder(destination);
  std::error_code error;
  while (!folder.empty() && !fs::exists(folder, error)) folder = folder.parent_path();
  return folder.empty() ? "." : folder.string();
}

// libzip's reasons, in the words of the user's messages.
std::string ZipErrorText(int code) {
  switch (code) {
    case ZIP_ER_NOZIP:
      return "不是ZIP格式的文件";
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPRESSED_DATA:
      return "文件已损坏";
    case ZIP_ER_NOENT:
    case ZIP_ER_OPEN:
    case ZIP_ER_READ:
      return "文件不存在或无法打开";
    case ZIP_ER_MEMORY:
      return "内存不足";
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
      return "文件有密码保护";
    case ZIP_ER_COMPNOTSUPP:
      return "压缩方式不受支持";
    default:
      return "文件已损坏（错误 " + std::to_string(code) + "）";
  }
}

std::string Megabytes(uint64_t bytes) {
  // Rounds up: 1 byte gives "1 MB", and 1,048,577 bytes give "2 MB".
  return std::to_string((bytes + (1u << 20) - 1) >> 20) + " MB";
}

}  // namespace

int ExtractZip(const std::string& archive, const std::string& destination,
               const ExtractLimits& limits) {
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  if (!zip) Fail(archive, ZipErrorText(error));
  // Discards the archive on every exit, including the throws from Fail.
  struct Closer {
    zip_t* zip;
    ~Closer() { zip_discard(zip); }
  } closer{zip};

  struct Planned {
    zip_uint64_t index;
    std::string path;
    bool folder;
    uint64_t size;
  };
  std::vector<Planned> plan;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  // A negative count is libzip's error, and it is reported as too many entries.
  if (count < 0 || uint64_t(count) > limits.entries) {
    Fail(archive, "文件太多（超过 " + std::to_string(limits.entries) + " 个）");
  }
  uint64_t total = 0, packedTotal = 0;
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* raw = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_RAW);
    if (!raw) Fail(archive, ZipErrorText(zip_error_code_zip(zip_get_error(zip))));
    // A name marked UTF-8 reads the same when the ZIP format is followed strictly;
    // an unmarked one is in the code page of the computer that made the archive.
    const char* strict = zip_get_name(zip, zip_uint64_t(i), ZIP_FL_ENC_STRICT);
    // The name counts as UTF-8 only when reading it strictly leaves its bytes unchanged and they
    // are valid UTF-8. Otherwise the raw bytes are decoded from the code page.
    const bool marked = strict && std::string_view(strict) == raw && IsValidUtf8(raw);
    const std::string name = marked ? std::string(raw) : DecodeGb18030(raw).utf8;
    zip_uint8_t system = 0;
    zip_uint32_t attributes = 0;
    zip_file_get_external_attributes(zip, zip_uint64_t(i), 0, &system, &attributes);
    // On Unix-made entries, the high 16 bits of the external attributes hold the file mode, and
    // this is where a symbolic link shows.
    if (system == ZIP_OPSYS_UNIX && S_ISLNK(attributes >> 16)) Fail(archive, "含有链接：" + name);
    const std::string relative = SafeRelativePath(name);
    // The folder flag comes from the name before cleaning, so a "./" entry becomes the destination
    // folder itself.
    const bool folder = !name.empty() && (name.back() == '/' || name.back() == '\\');
    if (relative.empty() && !folder) Fail(archive, "含有指向目标文件夹以外的文件名：" + name);
    zip_stat_t stat;
    zip_stat_init(&stat);
    if (zip_stat_index(zip, zip_uint64_t(i), 0, &stat) != 0) Fail(archive, "文件已损坏：" + name);
    // An entry whose size is not stated counts as 0 here. Any byte it then yields fails the
    // per-entry check while copying.
    const uint64_t size = (stat.valid & ZIP_STAT_SIZE) ? stat.size : 0;
    const uint64_t packed = (stat.valid & ZIP_STAT_COMP_SIZE) ? stat.comp_size : 0;
    total += size;
    if (total > limits.totalBytes) {
      Fail(archive, "解压后超过 " + Megabytes(limits.totalBytes) + " 的上限，可能是恶意文件");
    }
    packedTotal += packed;
    plan.push_back({zip_uint64_t(i), relative, folder, size});
  }
  // Entries whose data overlap (many names for one compressed block) unpack to far more
  // than the archive holds: together they cannot be larger than the file itself.
  std::error_code sizeError;
  // When the archive's size cannot be read, the overlap check is skipped.
  const uint64_t archiveSize = fs::file_size(archive, sizeError);
  if (!sizeError && packedTotal > archiveSize) {
    Fail(archive, "多个文件共用同一段数据，可能是恶意文件");
  }
  // Nothing is begun that the disk cannot hold.
  struct statvfs disk {};
  // f_bavail times f_frsize is the space an unprivileged process may use. If statvfs fails, this
  // check is skipped.
  if (statvfs(FolderOfDestination(destination).c_str(), &disk) == 0 &&
      total > uint64_t(disk.f_bavail) * disk.f_frsize) {
    throw ArchiveWriteError("无法解开压缩文件“" + archive + "”：" + SystemErrorText(ENOSPC) +
                            "（需要 " + Megabytes(total) + "）");
  }

  int extracted = 0;
  uint64_t written = 0;
  const fs::path root(destination);
  for (const Planned& entry : plan) {
    const fs::path target = root / entry.path;
    std::error_code failure;
    if (entry.folder) {
      // Errors from making folders are ignored here. A missing parent shows up when the file
      // cannot be opened.
      fs::create_directories(target, failure);
      continue;
    }
    fs::create_directories(target.parent_path(), failure);
    zip_file_t* file = zip_fopen_index(zip, entry.index, 0);
    if (!file)
      Fail(archive, entry.path + "：" + ZipErrorText(zip_error_code_zip(zip_get_error(zip))));
    // Closes the entry even when Fail throws partway through the copy.
    struct FileCloser {
      zip_file_t* file;
      ~FileCloser() { zip_fclose(file); }
    } fileCloser{file};
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    // FailWrite reports EIO when errno is 0.
    if (!out) FailWrite(archive, entry.path, errno);
    char buffer[65536];
    zip_int64_t n;
    uint64_t entryBytes = 0;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) {
      // The stated sizes are checked above; what really comes out is counted here.
      entryBytes += uint64_t(n);
      written += uint64_t(n);
      // Catches an entry whose data is longer than its stated size, which the sums checked earlier
      // do not see.
      if (entryBytes > entry.size)
        Fail(archive, "“" + entry.path + "”比它声明的大小更大，文件已损坏");
      if (written > limits.totalBytes) {
        Fail(archive, "解压后超过 " + Megabytes(limits.totalBytes) + " 的上限，可能是恶意文件");
      }
      out.write(buffer, n);
      if (!out) FailWrite(archive, entry.path, errno);
    }
    // A negative count is a read error, while 0 is the normal end.
    if (n < 0)
      Fail(archive, entry.path + "：" + ZipErrorText(zip_error_code_zip(zip_file_get_error(file))));
    out.close();
    if (!out) FailWrite(archive, entry.path, errno);
    // Only files are counted, not folder entries.
    ++extracted;
  }
  return extracted;
}

ZipEntries::ZipEntries(const std::string& path) : path_(path) {
  int error = 0;
  zip_ = zip_open(path.c_str(), ZIP_RDONLY, &error);
  if (!zip_) throw ZipDamaged("无法读取压缩文件“" + path + "”：" + ZipErrorText(error));
}

ZipEntries::~ZipEntries() {
  if (zip_) zip_discard(zip_);
}

std::optional<std::string> ZipEntries::Read(const std::string& name, uint64_t maxBytes) const {
  zip_stat_t stat;
  zip_stat_init(&stat);
  // A missing name is no error; it gives nullopt.
  if (zip_stat(zip_, name.c_str(), 0, &stat) != 0) return std::nullopt;
  if (!(stat.valid & ZIP_STAT_SIZE)) throw ZipDamaged("压缩文件已损坏：" + path_);
  // The size is checked before anything is allocated or read, so at most maxBytes are ever held.
  if (stat.size > maxBytes) throw ZipEntryTooLarge("“" + name + "”解压后太大：" + path_);
  zip_file_t* file = zip_fopen(zip_, name.c_str(), 0);
  if (!file) throw ZipDamaged("压缩文件已损坏：" + path_);
  // Exactly the stated size is read: an entry whose data is longer is cut there.
  std::string bytes(size_t(stat.size), '\0');
  const zip_int64_t read = zip_fread(file, bytes.data(), stat.size);
  zip_fclose(file);
  // A short read is treated as damage, just like a failed one.
  if (read < 0 || zip_uint64_t(read) != stat.size) throw ZipDamaged("压缩文件已损坏：" + path_);
  return bytes;
}

}  // namespace pagora
