#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "base/UserError.h"

struct zip;  // libzip's archive

namespace pagora {

// What an archive may unpack to: a small archive that unpacks to gigabytes (a "zip
// bomb") would fill the disk. No limit is put on how well one entry packs: drawings on
// white (BMPs of 18 MB that pack a thousand times) are what this program itself
// writes into packages. The total, the count, overlapping entries and the free space
// bound any bomb; the package writer keeps to the same total, so the program never
// writes a package it would refuse to open.
inline constexpr uint64_t kMaxUnpackedBytes = uint64_t(64) << 30;
struct ExtractLimits {
  uint64_t totalBytes = kMaxUnpackedBytes;  // everything unpacked together
  uint64_t entries = 100000;
};

// The archive could be read but not written out (a full disk): not the archive's fault.
struct ArchiveWriteError : UserError {
  using UserError::UserError;
};

// Extracts every file of a ZIP archive below `destination`, recreating folders and
// overwriting existing files. Entry names are taken as UTF-8 when they are valid
// UTF-8, else in the Chinese code page (archives made on Chinese Windows carry no
// UTF-8 flag); "\" separates folders too. An entry that would leave the destination
// (absolute, "..", a drive letter) or that is a link is refused, and the whole
// archive with it, before anything is written; so is an archive whose sizes break the
// limits, checked again while writing (the sizes an archive states may lie). Returns
// the number of files extracted; throws UserError saying what is wrong, in which case
// files already written stay for the caller to remove.
int ExtractZip(const std::string& archive, const std::string& destination,
               const ExtractLimits& limits = {});

// The archive cannot be read as a ZIP archive, or an entry of it not.
struct ZipDamaged : UserError {
  using UserError::UserError;
};
// An entry unpacks to more than the reader allows.
struct ZipEntryTooLarge : UserError {
  using UserError::UserError;
};

// An archive open for reading single entries into memory (the parts of a workbook).
class ZipEntries {
 public:
  // Throws ZipDamaged when `path` is no readable archive.
  explicit ZipEntries(const std::string& path);
  ~ZipEntries();
  ZipEntries(const ZipEntries&) = delete;
  ZipEntries& operator=(const ZipEntries&) = delete;
  // The entry called `name` whole, or nothing when there is none. Throws
  // ZipEntryTooLarge when it unpacks to more than `maxBytes` (never more is read), and
  // ZipDamaged when it cannot be read.
  std::optional<std::string> Read(const std::string& name, uint64_t maxBytes) const;

 private:
  ::zip* zip_ = nullptr;
  std::string path_;
};

}  // namespace pagora
