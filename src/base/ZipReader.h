#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/UserError.h"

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

}  // namespace pagora
