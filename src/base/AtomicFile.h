#pragma once

#include <string>
#include <string_view>

namespace pagora {

// How much a write must survive: documents are flushed to disk before they replace the
// old file; generated outputs, which can be made again, only need to be whole.
enum class Durability { Flushed, Replaceable };

// Writes `bytes` to a temporary file in the target's folder and renames it over the
// target, so a crash or a full disk leaves the old file whole. An existing file keeps
// its permissions. Throws UserError on failure.
void WriteFileAtomically(const std::string& path, std::string_view bytes,
                         Durability durability = Durability::Flushed);

// Makes an empty temporary file of ours beside `target` (".NAME.tmp-XXXXXX", which
// IsTemporaryFileName knows and later runs sweep) and returns its path, for a file
// written piece by piece and then moved into place. It has the permissions of the
// target it will replace, or of a new file. Throws UserError.
std::string MakeTemporaryBeside(const std::string& target);

// Puts a copy of `source` in place of `target`: the copy is made beside the target and
// renamed over it, so a failure leaves the target as it was. Throws UserError.
void ReplaceFileWithCopy(const std::string& source, const std::string& target);

// Moves a finished file (made in a temporary folder) over `target` in one step; across
// file systems it is copied beside the target first. Throws UserError.
void MoveFileIntoPlace(const std::string& made, const std::string& target);

// True when `path` is a file the user has protected from writing (no write permission
// for anyone, or not writable here: a read-only share). Replacing goes by the folder's
// permission, so this is asked before a file the user keeps is replaced.
bool IsWriteProtected(const std::string& path);

// True when both files hold the same bytes.
bool SameFileContent(const std::string& a, const std::string& b);

// True for the name of a temporary file of ours (".NAME.tmp-XXXXXX"), which a write
// that was killed can leave behind: such files are never packed or copied.
bool IsTemporaryFileName(std::string_view name);

// Reads a whole file; throws UserError naming the file when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace pagora
