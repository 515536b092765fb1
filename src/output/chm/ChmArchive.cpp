#include "output/chm/ChmArchive.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "base/AtomicFile.h"
#include "base/UserError.h"
#include "output/chm/ChmBytes.h"
#include "output/chm/ChmDirectory.h"
#include "output/chm/LzxStored.h"

namespace pagora::chm {
namespace {

namespace fs = std::filesystem;

constexpr uint64_t kItsfHeader = 0x60;
constexpr uint64_t kHeaderSection0 = 0x18;
constexpr const char* kStorage = "::DataSpace/Storage/MSCompressed/";

std::string NameList() {
  std::string names;
  for (const char* name : {"Uncompressed", "MSCompressed"}) {
    const std::string text(name);
    PutU16(names, uint16_t(text.size()));
    names += Utf16Ascii(text);
    PutU16(names, 0);
  }
  std::string list;
  PutU16(list, uint16_t((names.size() + 4) / 2));  // length in WORDs
  PutU16(list, 2);
  return list + names;
}

// A file of the archive on disk, read in the pieces the stream asks for; it must hold
// the size it had when the archive was planned.
class SourceFile {
 public:
  explicit SourceFile(const ArchiveFile& file) : path_(file.sourcePath) {
    fd_ = open(path_.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) throw UserError("无法读取文件：" + path_);
  }
  ~SourceFile() { close(fd_); }
  int Descriptor() const { return fd_; }
  SourceFile(const SourceFile&) = delete;
  SourceFile& operator=(const SourceFile&) = delete;

  void Read(char* into, size_t bytes) {
    while (bytes > 0) {
      const ssize_t n = ::read(fd_, into, bytes);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw UserError("读取文件时出错：" + path_);
      if (n == 0) throw UserError("文件在写入帮助文件时变短了：" + path_);
      into += n;
      bytes -= size_t(n);
    }
  }

 private:
  std::string path_;
  int fd_ = -1;
};

// The archive's file, written in large pieces: a 32 KB frame and its header at a time
// would be two system calls each.
class OutputFile final : public StreamBuffer {
 public:
  explicit OutputFile(const std::string& path) : path_(path) {
    // The temporary file is new and empty. Truncating it anyway would make ext4 write
    // the whole archive out to the disk when it is closed, a wait as long as the copy.
    fd_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) Fail(errno);
  }
  ~OutputFile() override {
    if (fd_ >= 0) close(fd_);
  }
  char* Room(size_t bytes) override {
    if (used_ + bytes > size_) Flush();
    if (bytes > size_) {
      // Never zero-filled: every byte handed out is written before it is flushed, and
      // a small archive touches only the memory it uses.
      size_ = std::max(bytes, kBuffer);
      buffer_.reset(new char[size_]);
    }
    return buffer_.get() + used_;
  }
  void Used(size_t bytes) override { used_ += bytes; }
  // The source's next `size` bytes, copied by the kernel where it can (photos in the
  // uncompressed section never pass through this process).
  void CopyFrom(SourceFile& source, uint64_t size) {
    Flush();
    while (size > 0) {
      const ssize_t n = copy_file_range(source.Descriptor(), nullptr, fd_, nullptr, size, 0);
      if (n > 0) {
        size -= uint64_t(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      break;  // not possible here, or the source ended early: by hand, which says which
    }
    for (uint64_t left = size; left > 0;) {
      const size_t piece = size_t(std::min<uint64_t>(left, 1u << 20));
      source.Read(Room(piece), piece);
      Used(piece);
      left -= piece;
    }
  }
  // Everything written and the file closed; throws UserError when the disk refused.
  void Close() {
    Flush();
    const int fd = std::exchange(fd_, -1);
    if (close(fd) != 0) Fail(errno);
  }

 private:
  static constexpr size_t kBuffer = 1u << 20;

  void Flush() {
    std::string_view data(buffer_.get(), used_);
    while (!data.empty()) {
      const ssize_t n = ::write(fd_, data.data(), data.size());
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail(errno);
      }
      data.remove_prefix(size_t(n));
    }
    used_ = 0;
  }
  [[noreturn]] void Fail(int error) {
    throw UserError("无法写入文件：" + path_ + "（" +
                    (error == ENOSPC ? std::string("磁盘已满") : std::string(std::strerror(error))) + "）");
  }

  std::string path_;
  int fd_ = -1;
  std::unique_ptr<char[]> buffer_;
  size_t size_ = 0;
  size_t used_ = 0;
};

}  // namespace

ArchiveFile FileFromDisk(const std::string& name, const std::string& path, uint32_t section) {
  std::error_code error;
  const uint64_t size = fs::file_size(path, error);
  if (error) throw UserError("无法读取文件：" + path);
  return ArchiveFile{name, std::nullopt, path, size, section};
}

ArchiveFile FileFromBytes(const std::string& name, std::string bytes, uint32_t section) {
  const uint64_t size = bytes.size();
  return ArchiveFile{name, std::move(bytes), {}, size, section};
}

void WriteChmArchive(const std::string& target, const std::vector<ArchiveFile>& files,
                     uint32_t languageId, const std::function<void(const ArchiveFile&)>& progress) {
  // Where every file lies: the LZX section's files one after the other in its data,
  // section 0's after one another, the LZX stream last among them.
  std::vector<DirectoryEntry> entries;
  std::vector<const ArchiveFile*> compressed, stored;
  uint64_t compressedLength = 0, storedLength = 0;
  for (const ArchiveFile& file : files) {
    if (file.section == 1) {
      entries.push_back({file.name, 1, compressedLength, file.size});
      compressedLength += file.size;
      compressed.push_back(&file);
    }
  }
  std::vector<ArchiveFile> dataSpace;
  dataSpace.push_back(FileFromBytes("::DataSpace/NameList", NameList()));
  dataSpace.push_back(FileFromBytes(std::string(kStorage) + "ControlData", LzxControlData()));
  std::string spanInfo;
  PutU64(spanInfo, LzxFrames(compressedLength) * kLzxFrame);
  dataSpace.push_back(FileFromBytes(std::string(kStorage) + "SpanInfo", spanInfo));
  dataSpace.push_back(FileFromBytes(std::string(kStorage) + "Transform/List",
                                    Utf16Ascii(kLzxTransform) + std::string(2, '\0')));
  dataSpace.push_back(FileFromBytes(std::string(kStorage) + "Transform/" +
                                        std::string(kLzxTransform) + "/InstanceData/ResetTable",
                                    LzxResetTable(compressedLength)));
  for (const ArchiveFile& file : dataSpace) stored.push_back(&file);
  for (const ArchiveFile& file : files) {
    if (file.section == 0) stored.push_back(&file);
  }
  for (const ArchiveFile* file : stored) {
    entries.push_back({file->name, 0, storedLength, file->size});
    storedLength += file->size;
  }
  const uint64_t streamLength = LzxCompressedSize(compressedLength);
  entries.push_back({std::string(kStorage) + "Content", 0, storedLength, streamLength});
  storedLength += streamLength;

  SortEntries(entries);
  const std::string directory = BuildDirectory(entries, languageId);
  const uint64_t contentOffset = kItsfHeader + kHeaderSection0 + directory.size();

  std::string header = "ITSF";
  PutU32(header, 3);
  PutU32(header, uint32_t(kItsfHeader));
  PutU32(header, 1);
  PutU32(header, 0);  // timestamp: none, so that the same project gives the same file
  PutU32(header, languageId);
  PutGuid(header, kItsfGuid1);
  PutGuid(header, kItsfGuid2);
  PutU64(header, kItsfHeader);
  PutU64(header, kHeaderSection0);
  PutU64(header, kItsfHeader + kHeaderSection0);
  PutU64(header, directory.size());
  PutU64(header, contentOffset);
  PutU32(header, 0x01FE);  // header section 0
  PutU32(header, 0);
  PutU64(header, contentOffset + storedLength);
  PutU32(header, 0);
  PutU32(header, 0);

  // Our own temporary file beside the target: never a name a file of the user's has.
  const std::string temporary = MakeTemporaryBeside(target);
  {
    try {
      OutputFile out(temporary);
      out.Write(header);
      out.Write(directory);
      for (const ArchiveFile* file : stored) {
        if (progress) progress(*file);
        if (file->bytes) {
          out.Write(*file->bytes);
        } else {
          SourceFile source(*file);
          out.CopyFrom(source, file->size);
        }
      }
      LzxStoredWriter lzx(out);
      for (const ArchiveFile* file : compressed) {
        if (progress) progress(*file);
        if (file->bytes) {
          lzx.Write(*file->bytes);
        } else {
          SourceFile source(*file);
          lzx.WriteFrom(file->size, [&source](char* into, size_t n) { source.Read(into, n); });
        }
      }
      lzx.Finish();
      out.Close();
    } catch (...) {
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw;
    }
  }
  MoveFileIntoPlace(temporary, target);
}

}  // namespace pagora::chm
