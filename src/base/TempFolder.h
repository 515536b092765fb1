#pragma once

#include <string>
#include <string_view>

namespace pagora {

// Where every working folder lives: AppDir's "tmp" (without a trailing "/"). The one
// place that says so; every operation's TempFolder and the clean-up at start use it.
std::string WorkingRoot(std::string_view appDir);

// The working folder of this running program under `parent` (WorkingRoot):
// "run-PID-XXXXXX", made on first use and locked until the program ends, so another
// program (a second window, the command line) never takes it for an abandoned one.
std::string ProgramWorkFolder(const std::string& parent);
// The mark of a folder a package is unpacked into (below the same parent): the file
// ".NAME.pagora-package" beside the folder, never in it, so that nothing in the
// package can name it. A marked folder is no working folder, whatever its name.
std::string PackageMarkOf(const std::string& folder);
bool IsPackageMarkName(std::string_view name);
// The mark earlier versions kept inside the folder (".pagora-package"), holding the
// package's path alone.
std::string LegacyPackageMarkOf(const std::string& folder);
// True when a package was unpacked into `folder` (either mark is there).
bool IsUnpackedPackageFolder(const std::string& folder);

// True for the name of a program's working folder.
bool IsProgramWorkFolderName(const std::string& name);
// Removes this program's working folder under `parent` (when it closes).
void RemoveProgramWorkFolder(const std::string& parent);
// Removes the working folders under `parent` of programs that are gone (their lock is
// free: killed, or crashed), and those of earlier versions whose process is gone.
void RemoveAbandonedWorkFolders(const std::string& parent);

// A private folder for one operation's work, made fresh in the program's working
// folder under `parent` and removed with everything in it when the operation ends,
// however it ends. Outputs are built here, so their clean-up can never reach the
// user's files.
class TempFolder {
 public:
  TempFolder(const std::string& parent, const std::string& prefix);
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder, with a trailing "/".
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
};

// The folder an output's result goes to, made when missing; when this run made it and
// nothing was put there in the end (the output failed or was refused), it goes again.
class OutputFolderMade {
 public:
  explicit OutputFolderMade(const std::string& folder);  // throws UserError
  ~OutputFolderMade();
  OutputFolderMade(const OutputFolderMade&) = delete;
  OutputFolderMade& operator=(const OutputFolderMade&) = delete;

 private:
  std::string folder_;
  bool made_ = false;
};

// Puts `source` at `target` for a tool that reads it there: a symbolic link, or a copy
// where links cannot be made. Throws UserError.
void LinkOrCopyFile(const std::string& source, const std::string& target);

}  // namespace pagora
