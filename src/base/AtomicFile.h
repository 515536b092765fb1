#pragma once

#include <string>
#include <string_view>

namespace pagora {

// How much a write must survive: documents are flushed to disk before they replace the
// old file; generated outputs, which can be made again, only need to be whole.
enum class Durability { Flushed, Replaceable };

// Every file the program writes for the user goes through here: the bytes go to a
// temporary file beside the target, which is renamed over it, so a crash or a full
// disk leaves the old file whole. As an editor does:
//  - an existing file keeps its permissions and, where the program may, its owner;
//  - a file the user could not write in place is refused ("文件是只读的", "没有权限"),
//    though the folder would let it be replaced;
//  - a symbolic link is written through: its target gets the new bytes (the temporary
//    file beside the target), and the link stays a link.
// Throws UserError naming the file on failure.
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

// The permissions of a new file: 0666 less the umask the program started with (read
// once, before any thread: changing the umask to look at it races with them).
unsigned NewFileMode();

// The file a write of `path` replaces: `path` itself, or what its symbolic links lead
// to.
std::string WriteTarget(const std::string& path);

// True when both files hold the same bytes.
bool SameFileContent(const std::string& a, const std::string& b);

// True for the name of a temporary file of ours (".NAME.tmp-XXXXXX"), which a write
// that was killed can leave behind: such files are never packed or copied.
bool IsTemporaryFileName(std::string_view name);

// Reads a whole file; throws UserError naming the file when it cannot be read.
std::string ReadWholeFile(const std::string& path);

}  // namespace pagora
