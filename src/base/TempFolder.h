#pragma once

#include <string>

namespace pagora {

// A private folder for one operation's work, made fresh under `parent` (created when
// missing) and removed with everything in it when the operation ends, however it ends.
// Outputs are built here, so their clean-up can never reach the user's files.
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
