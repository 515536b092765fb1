#pragma once

#include <string>

namespace pagora {

// The file in the user's data folder that records which shipped file it holds as
// shipped, by the fingerprint of the bytes it was given.
inline constexpr const char* kShippedRecordFile = ".pagora-shipped";

// Brings the shipped data of `installed` into the user's data folder `userDir`, so a
// newer version's templates and fixes reach users who have a folder of their own:
//  - a file the folder lacks is copied;
//  - a copy the user never changed gives way to a newer shipped file;
//  - a file the user changed (or made, under a shipped file's name) stays theirs.
// Which copies are unchanged the record says; a folder filled by an earlier version,
// which kept no record, counts a copy as unchanged when it still has the time of that
// first copying (the user's edits are later) or the shipped bytes. Nothing of the
// user's is removed. Throws UserError when a file cannot be copied.
void SyncShippedData(const std::string& installed, const std::string& userDir);

}  // namespace pagora
