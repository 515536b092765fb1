#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/FolderLock.h"
#include "base/KeyValueLines.h"
#include "base/Paths.h"

namespace pagora {

class Ui;

// The one rule every output keeps in a folder the user can see: it replaces or removes
// only files that it made itself for an output, never the user's pictures, pages, book
// files or anything else kept there. What the program made is listed in the folder's
// record (kRecordName, with each file's size and time), so a later output knows its own
// files; a file the user changed since is the user's again.
//
// Writing over a file of the user's asks "确认文件替换" first: Yes replaces it, No keeps
// it and the output takes the next free name ("NAME_2.ext"), Cancel stops the output.
// Every file is written under a temporary name and renamed into place, and the record
// names it before it lands, so an output killed at any moment leaves no file that a
// later output would take for the user's.
//
// The record also says which page or book (its file, the owner) made each file. A run
// replaces and removes only its own document's files: another document's file of the
// name it wants is passed over for a numbered name, never replaced, so a page and a
// book, or two pages of one number, output into one folder keep their own pictures.
// A document's files stay its own even when it cannot be seen from here (another
// computer, another user's folder, a renamed page): a delivered catalog is in use.
//
// A run holds the folder's lock from the first read of the record to the last write:
// a second output into the same folder, in this program or another, waits for it.
class OutputFolder {
 public:
  static constexpr const char* kRecordName = ".pagora-output";

  // Kinds of output that share a folder; a run removes what earlier runs of its own
  // kind made and it did not make again. Single files are never removed that way.
  static constexpr const char* kSingleFile = "file";

  // `owner`: the page or book file the output is made of (empty: an unsaved page).
  OutputFolder(std::string folder, std::string kind, std::string owner, Ui& ui);
  // An output that ends without Commit (it failed) takes back the files it added: the
  // folder holds the earlier output, not half of a new one.
  ~OutputFolder();
  OutputFolder(const OutputFolder&) = delete;
  OutputFolder& operator=(const OutputFolder&) = delete;

  // The folder, with a trailing "/".
  const std::string& Path() const { return folder_; }

  // For the output's names: true when `relative` cannot be given to `source` because a
  // different file of the user's is there and the user keeps it. `remade`: the output
  // writes a file made from `source` (a picture scaled for the web), which never takes
  // the place of `source` itself, unasked.
  bool Refuses(const std::string& relative, const std::string& source, bool remade = false);

  // Adds files the output reads (the pictures, background and music of its pages, a
  // book's entries): one of them in this folder is never replaced nor asked about; a
  // picture that wants its name takes the next free one.
  void KeepFilesItReads(const std::vector<std::string>& paths);

  // The name under which one of the output's own files (an archive, the page) goes:
  // `relative`, or a numbered one when the user keeps a file of that name.
  std::string Claim(const std::string& relative);

  // Puts a file of the output in place; each is recorded as made by the program.
  void Write(const std::string& relative, const Lines& lines);
  // A copy of `source`; nothing is written when the target is that very file or holds
  // its bytes already, or when it is a file of the user's that the user keeps.
  void Copy(const std::string& source, const std::string& relative);
  // Moves a finished file made elsewhere (a temporary folder) into place.
  void MoveIn(const std::string& made, const std::string& relative);

  // Ends the run: files recorded under this run's kind by earlier runs that this run
  // did not write, and that nobody changed since, are removed; the record is saved.
  void Commit();

 private:
  enum class State { Free, Ours, Same, Others, Users };
  struct Stamp {
    std::string kind;
    uintmax_t size = 0;
    long long time = 0;
    std::string owner;  // empty in records written before owners were kept: anyone's
  };

  State StateOf(const std::string& relative, const std::string& source) const;
  bool Unchanged(const std::string& relative, const Stamp& stamp) const;
  bool IsOurs(const std::string& relative) const;
  // Made for another page or book that still exists, and unchanged since.
  bool IsOthers(const std::string& relative) const;
  bool OwnedHere(const Stamp& stamp) const;
  bool AskReplace(const std::string& relative);
  void Prepare(const std::string& relative);
  // Makes the file through a temporary file beside it that `fill` writes.
  void Place(const std::string& relative, const std::function<void(const std::string&)>& fill);
  void Land(const std::string& from, const std::string& relative);
  // A failure's message with the paths of `internals` and of the record replaced by
  // the path of the file being made.
  std::string NamingTarget(const std::string& message, std::vector<std::string> internals,
                           const std::string& relative) const;
  void ReadRecord();
  void RemoveStoppedTemporaries(const std::set<std::string>& listed);
  void SaveRecord() const;

  std::string folder_;
  std::string kind_;
  std::string owner_;
  Ui& ui_;
  FolderLock lock_;  // held from the first read of the record to the last write
  std::multimap<std::string, Stamp> record_;  // earlier runs' files and this run's
  std::set<std::string> temps_;               // temporary files being made
  std::set<std::string> written_;             // this run's files
  std::set<std::string> added_;               // of those, the ones not there before
  std::vector<std::string> madeFolders_;      // folders this run made
  bool committed_ = false;
  std::set<std::string> allowed_;        // files of the user's the user let us replace
  std::set<std::string> declinedNames_;  // files of the user's the user keeps
  std::set<std::string> askedSources_;   // pictures the user was asked about
  std::set<std::string> reads_;          // files the output reads, links and ".." resolved
  ResolvedPaths resolved_;
};

}  // namespace pagora
