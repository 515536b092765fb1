#pragma once

#include <string>

#include "base/KeyValueLines.h"

namespace pagora {

// The folders below AppDir/tmp that packages are unpacked into, and their marks.

// The folder `package` unpacks into: AppDir/tmp/ + its name up to the first dot. The
// folder is the program's own, emptied before each unpacking, so nothing of an earlier
// package can be taken for this one's. Another package of the same name (every page
// package is called catalog.pga), or the same package open in another window, gets a
// folder of its own, "NAME_2" and so on.
std::string UnpackFolder(const std::string& tmp, const std::string& package);

// Marks `folder` as holding `package`, as it is now (what it holds matches the
// package), with the output folders its documents came with (`outputs`, lines
// "output:FILE=FOLDER"; empty keeps those the mark holds).
void WriteMark(const std::string& folder, const std::string& package, const Lines& outputs = {});

// True when `folder` holds edits of `package` made after its last unpacking or
// write-back: a write-back that failed, a page saved and never written back.
bool HoldsUnsavedEdits(const std::string& folder, const std::string& package);

// The "output:FILE=FOLDER" lines of the received page `source` or of the received
// book `source` and its pages, for the mark.
Lines ReceivedOutputFolders(const std::string& source, bool book, const std::string& folder);

// The package the received document at `documentPath` was unpacked from, or empty
// for a document of the user's own.
std::string ReceivedPackageOf(const std::string& documentPath, const std::string& appDir);

// Removes the unpacked packages below AppDir/tmp that no running program has open and
// that hold no edit which never reached its package.
void RemoveIdleUnpackedPackages(const std::string& appDir);

}  // namespace pagora
