#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pagora::chm {

// A file to go into the archive: its bytes, or a file on disk read when the archive
// is written (photos are streamed, never held).
struct ArchiveFile {
  std::string name;  // "/index.htm", "/#SYSTEM"
  std::optional<std::string> bytes;
  std::string sourcePath;
  uint64_t size = 0;  // of the file on disk; set by AddFile
  uint32_t section = 1;
};

ArchiveFile FileFromDisk(const std::string& name, const std::string& path, uint32_t section = 1);
ArchiveFile FileFromBytes(const std::string& name, std::string bytes, uint32_t section = 0);

// Writes the ITSF archive: header, directory, section 0 with the LZX section's data
// inside it. Written beside `target` and renamed into place, so a failure leaves no
// half file. `progress` hears of each file as it goes in. Throws UserError.
void WriteChmArchive(const std::string& target, const std::vector<ArchiveFile>& files,
                     uint32_t languageId,
                     const std::function<void(const ArchiveFile& file)>& progress = {});

}  // namespace pagora::chm
