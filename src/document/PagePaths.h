#pragma once

#include <string>
#include <string_view>

namespace pagora {

class CatalogPage;
class FileExistenceCache;

// Where the paths a page stores (pictures, background, music) point, and how far a
// page received from another computer may reach with them.
//
// A package is unpacked into a folder of the program's own, AppDir "tmp/NAME/", marked
// as such by a file beside it. A page or book lying in such a folder is a received
// one: what it names lies inside that folder, apart from the program's shipped
// backgrounds and music, named as the effect settings store them ("gif\NAME",
// "mid\NAME"). It is never looked up among the program's other files (its outputs,
// books, history), which a stranger could otherwise name and have sent back to them,
// and the output folder it came with (a place on the sender's computer, or one the
// sender chose on this one) is not where its outputs go.

// Its mark is PackageMarkOf(folder) (base/TempFolder.h). It holds the package's path,
// the folder's state when it last matched the package, and the output folders its
// documents came with ("output:FILE=FOLDER").

// The unpack folder (with a trailing "/") holding `documentPath`, or empty for the
// user's own documents.
std::string ReceivedFolderOf(std::string_view documentPath, const std::string& appDir);

// The mark's key of the output folder the received document `documentPath` (in the
// unpack folder `receivedFolder`) came with: "output:FILE=", FILE relative to the
// folder; empty for a document outside it.
std::string ReceivedOutputKey(const std::string& documentPath, const std::string& receivedFolder);

// True when `value` is the output folder that the received document at `documentPath`
// came with: the sender's place, not one the user chose here.
bool IsSendersOutputFolder(const std::string& documentPath, std::string_view value,
                           const std::string& appDir);

// True when `stored` is "gif\NAME" or "mid\NAME" and names a file that the program's
// folder holds: a received page may use it, and it is never packed.
bool IsShippedEffectFile(std::string_view stored, const std::string& appDir);

// True when a document received into `receivedFolder`, lying in `documentFolder`, may
// name `stored`: it leads to a file of the package (links and ".." resolved on the
// disk) or is a shipped effect file. An empty path names nothing and may stand.
bool ReceivedPathStaysInside(std::string_view stored, const std::string& documentFolder,
                             const std::string& receivedFolder, const std::string& appDir);

// Resolves the stored paths of one page.
//  - The user's own page: a relative path is taken against the page's folder, and when
//    no file is there, against the program's folder, as pages of old versions expect.
//  - A received page: a relative path is taken against the page's folder only, and
//    one that leads out of the package resolves to nothing (an empty path). Absolute
//    paths were checked when the package was opened; any that appear later were put
//    there by the user.
class PagePathResolver {
 public:
  PagePathResolver(const CatalogPage& page, std::string appDir);

  std::string Resolve(std::string_view stored, FileExistenceCache* exists = nullptr) const;
  // The unpack folder of a received page, else empty.
  const std::string& ReceivedFolder() const { return received_; }

 private:
  std::string pageFolder_;
  std::string appDir_;
  std::string received_;
};

}  // namespace pagora
