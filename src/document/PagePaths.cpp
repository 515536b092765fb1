/*
 * Decides whether a document lies in a received package's unpack folder, and resolves the paths a
 * page stores. ReceivedFolderOf turns both the document path and the working root into absolute,
 * lexically normal paths. It takes the first folder below that root and counts it only when the
 * package mark exists. The output-key and sender checks read that mark's "output:FILE=FOLDER"
 * lines. PagePathResolver finds the received folder once, when it is built; Resolve then either
 * uses the general resolver for the user's own pages or keeps relative paths inside the package.
 */
#include "document/PagePaths.h"

#include <filesystem>

#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TempFolder.h"
#include "base/TextFile.h"
#include "document/CatalogPage.h"

namespace fs = std::filesystem;

namespace pagora {

std::string ReceivedFolderOf(std::string_view documentPath, const std::string& appDir) {
  if (documentPath.empty() || appDir.empty()) return {};
  std::error_code error;
  // Lexical normalising removes ".." segments before the prefix test below; links are not followed
  // here.
  const std::string path = fs::absolute(fs::path(documentPath), error).lexically_normal().string();
  const std::string tmp =
      WithTrailingSlash(fs::absolute(fs::path(WorkingRoot(appDir)), error).lexically_normal().string());
  // rfind at position 0 is a prefix test: the document must lie under the working root.
  if (error || path.rfind(tmp, 0) != 0) return {};
  // The first '/' past the root ends the unpack folder's name: root ".../tmp/" and document
  // ".../tmp/pkg/a/p.txt" give ".../tmp/pkg/". A file lying directly in the root has no such slash
  // and is not received.
  const size_t slash = path.find('/', tmp.size());
  if (slash == std::string::npos) return {};
  const std::string folder = path.substr(0, slash + 1);
  // A folder under the root without its package mark is not counted as received.
  return FileExists(PackageMarkOf(folder)) ? folder : std::string();
}

std::string ReceivedOutputKey(const std::string& documentPath, const std::string& receivedFolder) {
  std::error_code error;
  const std::string document = fs::absolute(documentPath, error).lexically_normal().string();
  const std::string root =
      WithTrailingSlash(fs::absolute(receivedFolder, error).lexically_normal().string());
  if (error || document.rfind(root, 0) != 0) return {};
  // Folder ".../tmp/pkg/" and document ".../tmp/pkg/sub/p.txt" give "output:sub/p.txt=".
  return "output:" + document.substr(root.size()) + "=";
}

bool IsSendersOutputFolder(const std::string& documentPath, std::string_view value,
                           const std::string& appDir) {
  const std::string folder = ReceivedFolderOf(documentPath, appDir);
  const std::string key = folder.empty() ? std::string() : ReceivedOutputKey(documentPath, folder);
  if (key.empty()) return false;
  // The first mark line starting with the key decides; both values are compared with surrounding
  // blanks trimmed.
  for (const std::string& line : ReadTextLines(PackageMarkOf(folder)).lines) {
    if (StartsWith(line, key)) return Trim(std::string_view(line).substr(key.size())) == Trim(value);
  }
  return false;
}

bool IsShippedEffectFile(std::string_view stored, const std::string& appDir) {
  if (stored.empty() || IsAbsoluteStoredPath(stored)) return false;
  const std::string relative = LocalRelativePath(stored);
  const size_t slash = relative.find('/');
  if (slash == std::string::npos) return false;
  const std::string folder = relative.substr(0, slash);
  const std::string name = relative.substr(slash + 1);
  // Only the first folder is checked by name; everything after its slash must pass
  // IsSafeFolderName, and the file must exist in the program's folder.
  return (folder == "gif" || folder == "mid") && IsSafeFolderName(name) &&
         FileExists(appDir + relative);
}

bool ReceivedPathStaysInside(std::string_view stored, const std::string& documentFolder,
                             const std::string& receivedFolder, const std::string& appDir) {
  const std::string_view path = Trim(stored);
  // Blank paths and shipped effect files pass before any disk check.
  if (path.empty() || IsShippedEffectFile(path, appDir)) return true;
  const std::string full = IsAbsoluteStoredPath(path)
                               ? std::string(path)
                               : JoinPath(documentFolder, LocalRelativePath(path));
  // Absolute paths are checked as stored; relative ones are taken against the document's folder.
  return LiesInFolderOnDisk(full, receivedFolder);
}

PagePathResolver::PagePathResolver(const CatalogPage& page, std::string appDir)
    : pageFolder_(page.Folder()),
      appDir_(std::move(appDir)),
      received_(ReceivedFolderOf(page.Path(), appDir_)) {}

std::string PagePathResolver::Resolve(std::string_view stored, FileExistenceCache* exists) const {
  // Only the user's own page uses the general resolver, its program-folder fallback and the
  // existence cache.
  if (received_.empty()) return ResolveStoredPath(stored, pageFolder_, appDir_, exists);
  if (stored.empty() || IsAbsoluteStoredPath(stored)) return std::string(stored);
  // A shipped effect file resolves into the program's folder, not the package.
  if (IsShippedEffectFile(stored, appDir_)) return appDir_ + LocalRelativePath(stored);
  std::string full = JoinPath(pageFolder_, LocalRelativePath(stored));
  // Anything that does not lie inside the unpack folder resolves to an empty path.
  return LiesInFolder(full, received_) ? full : std::string();
}

}  // namespace pagora
