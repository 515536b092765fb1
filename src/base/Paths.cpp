/*
 * Translates paths stored in either Windows or Linux form into local ones and back. It splits
 * paths into folder, name and extension, joins folders and relative paths, and tests files and
 * folders with stat. It also decides whether a path stays inside a folder, either lexically or
 * after resolving links on disk. ResolvedPaths caches one canonical form per parent folder, so
 * that many files of one folder cost a single folder resolution.
 */
#include "base/Paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "base/FileExistenceCache.h"
#include "base/Strings.h"

namespace pagora {

bool IsAbsoluteStoredPath(std::string_view path) {
  // "C:\pics\a.jpg" and "/home/a.jpg" are absolute; "pics\a.jpg" is not.
  return StartsWith(path, "/") || path.find(":\\") != std::string_view::npos;
}

std::string LocalRelativePath(std::string_view stored) {
  std::string out(stored);
  for (char& c : out) {
    if (c == '\\') c = '/';
  }
  return out;
}

std::string StoredRelativePath(std::string_view local) {
  std::string out(local);
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  return out;
}

std::string FileNameOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string FolderOf(std::string_view path) {
  const size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string ExtensionOf(std::string_view path) {
  const std::string name = FileNameOf(path);
  const size_t dot = name.find_last_of('.');
  // The dot is searched in the file name only, so "a.b/c" has no extension.
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

bool IsCompressedAlready(std::string_view path) {
  static const std::string_view kExtensions[] = {".JPG", ".JPEG", ".GIF", ".PNG", ".PGA",
                                                 ".ZIP", ".CHM",  ".RAR", ".EXE", ".GZ"};
  // Uppercasing first makes the comparison ignore letter case; the extension includes its dot.
  const std::string extension = ToUpperAscii(ExtensionOf(path));
  return std::find(std::begin(kExtensions), std::end(kExtensions), extension) !=
         std::end(kExtensions);
}

bool IsJpegName(std::string_view path) {
  const std::string extension = ToUpperAscii(ExtensionOf(path));
  return extension == ".JPG" || extension == ".JPEG" || extension == ".JPE";
}

std::string WithTrailingSlash(std::string_view folder) {
  std::string out(folder);
  while (out.size() > 1 && out.back() == '/') out.pop_back();
  if (out != "/") out += '/';
  return out;
}

std::string JoinPath(std::string_view folder, std::string_view relative) {
  std::string out;
  out.reserve(folder.size() + 1 + relative.size());
  out.append(folder);
  // An empty folder leaves the relative path as it is.
  if (!out.empty() && out.back() != '/') out += '/';
  out.append(relative);
  return out;
}

std::string ResolveStoredPath(std::string_view stored, std::string_view preferredFolder,
                              std::string_view fallbackFolder, FileExistenceCache* exists) {
  // Empty and absolute stored paths are returned unchanged, with no lookup.
  if (stored.empty() || IsAbsoluteStoredPath(stored)) return std::string(stored);
  const std::string relative = LocalRelativePath(stored);
  if (!preferredFolder.empty()) {
    std::string candidate = JoinPath(preferredFolder, relative);
    if (exists ? exists->FileExists(candidate) : FileExists(candidate)) return candidate;
  }
  // The fallback is returned without checking that the file exists there.
  return JoinPath(fallbackFolder, relative);
}

bool FileExists(const std::string& path) {
  struct stat st {};
  // stat follows links, so a link to a regular file counts as a file.
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FolderExists(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool IsSafeFolderName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20) return false;
    if (std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos) return false;
  }
  // Windows drops trailing dots and blanks, which would make two names one folder.
  const char last = name.back();
  return last != '.' && last != ' ';
}

namespace {

bool StartsWithFolder(const std::string& path, const std::string& folder) {
  const std::string root = WithTrailingSlash(folder);
  // The trailing slash keeps "/a/bc" from counting as inside "/a/b"; the folder itself also counts
  // as inside.
  return path.rfind(root, 0) == 0 || WithTrailingSlash(path) == root;
}

}  // namespace

bool LiesInFolder(std::string_view path, std::string_view folder) {
  namespace fs = std::filesystem;
  if (path.empty() || folder.empty()) return false;
  // lexically_normal turns "/a/b/../c" into "/a/c" without looking at the disk.
  return StartsWithFolder(fs::path(path).lexically_normal().string(),
                          fs::path(folder).lexically_normal().string());
}

bool LiesInFolderOnDisk(const std::string& path, const std::string& folder) {
  namespace fs = std::filesystem;
  if (path.empty() || folder.empty()) return false;
  std::error_code error, folderError;
  const std::string resolved = fs::weakly_canonical(path, error).string();
  const std::string base = fs::weakly_canonical(folder, folderError).string();
  // A path or folder that cannot be resolved counts as not inside.
  return !error && !folderError && StartsWithFolder(resolved, base);
}

std::string ResolvedPaths::Of(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path given(path);
  const fs::path name = given.filename();
  struct stat st {};
  // A link, or a name the folder alone does not settle: resolved whole.
  if (name.empty() || name == "." || name == ".." || given.parent_path().empty() ||
      (lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode))) {
    const fs::path resolved = fs::weakly_canonical(given, error);
    return error ? path : resolved.string();
  }
  const std::string parent = given.parent_path().string();
  auto known = folders_.find(parent);
  if (known == folders_.end()) {
    const fs::path folder = fs::weakly_canonical(given.parent_path(), error);
    // A folder that failed to resolve is cached as empty, so later files in it come back as given
    // without another try.
    known = folders_.emplace(parent, error ? std::string() : folder.string()).first;
  }
  return known->second.empty() ? path : (fs::path(known->second) / name).string();
}

std::string UpToFirstDot(std::string_view name) {
  return std::string(name.substr(0, name.find('.')));
}

}  // namespace pagora
