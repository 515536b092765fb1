#include "output/chm/ChmArchive.h"

#include <filesystem>
#include <fstream>
#include <memory>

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

// Streams a file of the archive into `sink` in pieces.
void StreamFile(const ArchiveFile& file, const std::function<void(std::string_view)>& sink) {
  if (file.bytes) return sink(*file.bytes);
  std::ifstream in(file.sourcePath, std::ios::binary);
  if (!in) throw UserError("无法读取文件：" + file.sourcePath);
  std::string buffer(1 << 16, '\0');
  uint64_t left = file.size;
  while (left > 0) {
    const auto want = std::streamsize(std::min<uint64_t>(left, buffer.size()));
    in.read(buffer.data(), want);
    if (in.bad()) throw UserError("读取文件时出错：" + file.sourcePath);
    if (in.gcount() != want) throw UserError("文件在写入帮助文件时变短了：" + file.sourcePath);
    sink(std::string_view(buffer.data(), size_t(want)));
    left -= uint64_t(want);
  }
}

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
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    auto sink = [&out](std::string_view data) { out.write(data.data(), std::streamsize(data.size())); };
    try {
      if (!out) throw UserError("无法写入文件：" + target);
      sink(header);
      sink(directory);
      for (const ArchiveFile* file : stored) {
        if (progress) progress(*file);
        StreamFile(*file, sink);
      }
      LzxStoredWriter lzx(sink);
      for (const ArchiveFile* file : compressed) {
        if (progress) progress(*file);
        StreamFile(*file, [&lzx](std::string_view data) { lzx.Write(data); });
      }
      lzx.Finish();
      out.flush();
      if (!out) throw UserError("无法写入文件：" + target + "（磁盘已满？）");
    } catch (...) {
      out.close();
      std::error_code ignored;
      fs::remove(temporary, ignored);
      throw;
    }
  }
  MoveFileIntoPlace(temporary, target);
}

}  // namespace pagora::chm
