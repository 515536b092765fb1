#include "output/OutputFolder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/AtomicFile.h"
#include "base/FolderLock.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/SystemError.h"
#include "base/TextFile.h"
#include "base/UserError.h"
#include "generate/OutputNames.h"
#include "platform/Ui.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

std::vector<std::string> SplitAt(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1) {
    parts.push_back(text.substr(start, at - start));
  }
  parts.push_back(text.substr(start));
  return parts;
}

// A record line names a file inside the folder, nothing else: a record that came with
// a folder from elsewhere cannot lead outside it.
bool InsideName(std::string_view relative) {
  if (relative.empty() || relative.front() == '/' || relative.find('\\') != std::string::npos) {
    return false;
  }
  for (const std::string& part : SplitAt(std::string(relative), '/')) {
    if (part.empty() || part == "." || part == "..") return false;
  }
  return true;
}

// "images/a_2.jpg" from "images/a.jpg": the number goes into the file name only.
std::string NumberedRelative(const std::string& relative, int n) {
  const size_t slash = relative.rfind('/');
  const size_t start = slash == std::string::npos ? 0 : slash + 1;
  return relative.substr(0, start) + NumberedName(relative.substr(start), n);
}

long long TimeOf(const fs::path& path, std::error_code& error) {
  return fs::last_write_time(path, error).time_since_epoch().count();
}

}  // namespace

// Temporary files are listed under this kind until they land.
constexpr const char* kTemporary = "temp";
// A recorded temporary file not written to for this long was left by a stopped output.
constexpr std::chrono::minutes kAbandonedAfter{10};

OutputFolder::OutputFolder(std::string folder, std::string kind, std::string owner, Ui& ui)
    : folder_(WithTrailingSlash(folder)), kind_(std::move(kind)), ui_(ui), lock_(folder_) {
  std::error_code error;
  // One page reached through a link and through its own path is one owner.
  owner_ = owner.empty() ? std::string() : fs::weakly_canonical(fs::absolute(owner, error), error).string();
  // Another output is writing into this folder: wait for it, saying so. (A folder that
  // is not there yet holds nothing to share.)
  for (int waited = 0; !lock_.TryLock() && FolderExists(folder_); ++waited) {
    if (waited % 10 == 0) {
      ui_.ShowProgress("另一个输出正在写入文件夹“" + folder_ + "”，等待它完成……", 0, 100);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  ReadRecord();
}

void OutputFolder::ReadRecord() {
  std::set<std::string> listedTemporaries;
  const std::string path = folder_ + kRecordName;
  for (const std::string& line : FileExists(path) ? ReadTextLines(path).lines : Lines()) {
    // kind, size, time, file, and the owner since owners are kept.
    const std::vector<std::string> parts = SplitAt(line, '\t');
    if ((parts.size() != 4 && parts.size() != 5) || !InsideName(parts[3])) continue;
    if (parts[0] == kTemporary) {
      listedTemporaries.insert(parts[3]);
      continue;
    }
    Stamp stamp{parts[0], 0, 0, parts.size() == 5 ? parts[4] : std::string()};
    try {
      stamp.size = std::stoull(parts[1]);
      stamp.time = std::stoll(parts[2]);
    } catch (const std::exception&) {
      continue;  // a damaged line names nothing
    }
    record_.emplace(parts[3], stamp);
  }
  RemoveStoppedTemporaries(listedTemporaries);
}

void OutputFolder::RemoveStoppedTemporaries(const std::set<std::string>& listed) {
  // Temporary files of ours (".NAME.tmp-XXXXXX") that an output stopped while making
  // them left: those the record lists, and those it did not list yet (killed before
  // it did) of a file the record names as an output's. Only names of our own
  // temporary files: a damaged or edited record must not name a user's file, and the
  // temporary file of a page the user is saving here now (its file no output's) stays.
  // With the folder's lock no other output is writing here; without it (a folder that
  // could not be locked, an output nested in another), one written to in the last
  // minutes may be another output's at work and is left to it.
  const bool alone = lock_.Held() && !lock_.Nested();
  std::set<std::string> candidates = listed;
  std::error_code error;
  for (const std::string sub : {"", "images/"}) {
    for (const auto& entry : fs::directory_iterator(folder_ + sub, error)) {
      const std::string name = entry.path().filename().string();
      if (IsTemporaryFileName(name) && record_.count(sub + name.substr(1, name.size() - 12))) {
        candidates.insert(sub + name);
      }
    }
    error.clear();
  }
  for (const std::string& relative : candidates) {
    const fs::path temp = folder_ + relative;
    if (IsTemporaryFileName(FileNameOf(relative)) && fs::is_regular_file(fs::symlink_status(temp, error)) &&
        (alone || fs::last_write_time(temp, error) < fs::file_time_type::clock::now() - kAbandonedAfter) &&
        !error) {
      fs::remove(temp, error);
    }
    error.clear();
  }
}

void OutputFolder::SaveRecord() const {
  Lines lines;
  for (const auto& [relative, stamp] : record_) {
    lines.push_back(stamp.kind + "\t" + std::to_string(stamp.size) + "\t" +
                    std::to_string(stamp.time) + "\t" + relative + "\t" + stamp.owner);
  }
  for (const std::string& temp : temps_) {
    lines.push_back(std::string(kTemporary) + "\t0\t0\t" + temp);
  }
  const std::string record = folder_ + kRecordName;
  std::error_code error;
  if (lines.empty()) {
    fs::remove(record, error);
    return;
  }
  WriteFileAtomically(record, EncodeTextLines(lines), Durability::Replaceable);
}

bool OutputFolder::Unchanged(const std::string& relative, const Stamp& stamp) const {
  const fs::path path = folder_ + relative;
  std::error_code error;
  if (!fs::is_regular_file(fs::symlink_status(path, error))) return false;
  const uintmax_t size = fs::file_size(path, error);
  if (error || size != stamp.size) return false;
  const long long time = TimeOf(path, error);
  return !error && time == stamp.time;
}

bool OutputFolder::OwnedHere(const Stamp& stamp) const {
  // Another document's file stays another's even when its page cannot be seen from
  // here: it may lie on another computer or in another user's folder, or have been
  // renamed, and a catalog delivered from it is still in use.
  return stamp.owner.empty() || stamp.owner == owner_;
}

bool OutputFolder::IsOurs(const std::string& relative) const {
  const auto [first, last] = record_.equal_range(relative);
  for (auto it = first; it != last; ++it) {
    if (OwnedHere(it->second) && Unchanged(relative, it->second)) return true;
  }
  return false;
}

bool OutputFolder::IsOthers(const std::string& relative) const {
  const auto [first, last] = record_.equal_range(relative);
  for (auto it = first; it != last; ++it) {
    if (!OwnedHere(it->second) && Unchanged(relative, it->second)) return true;
  }
  return false;
}

OutputFolder::State OutputFolder::StateOf(const std::string& relative,
                                          const std::string& source) const {
  const fs::path target = folder_ + relative;
  std::error_code error;
  const fs::file_status status = fs::symlink_status(target, error);
  if (!fs::exists(status)) return State::Free;
  if (fs::is_directory(status)) return State::Users;
  if (!source.empty() && fs::equivalent(source, target, error)) return State::Same;
  if (written_.count(relative) || allowed_.count(relative) || IsOurs(relative)) {
    return State::Ours;
  }
  if (!source.empty() && fs::is_regular_file(status) && SameFileContent(source, target.string())) {
    return State::Same;
  }
  return IsOthers(relative) ? State::Others : State::Users;
}

bool OutputFolder::AskReplace(const std::string& relative) {
  const Answer answer = ui_.ShowMessage(
      "确认文件替换",
      "此文件夹已经包含一个名为“" + FileNameOf(relative) + "”的文件。\n要替换它吗？",
      MessageIcon::Question, MessageButtons::YesNoCancel);
  if (answer == Answer::Cancel) throw Cancelled("输出已取消，没有替换任何文件。");
  if (answer != Answer::Yes) return false;
  allowed_.insert(relative);
  return true;
}


void OutputFolder::KeepFilesItReads(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) reads_.insert(resolved_.Of(path));
}

bool OutputFolder::Refuses(const std::string& relative, const std::string& source, bool remade) {
  std::error_code same;
  const bool itself = fs::equivalent(folder_ + relative, source, same);
  if (remade && itself) return true;
  // A picture of the user's that the page shows from here stays what it is.
  if (!itself && !reads_.empty() && reads_.count(resolved_.Of(folder_ + relative))) return true;
  const State state = StateOf(relative, source);
  if (state == State::Others) return true;  // another page's picture: the next name
  if (state != State::Users) return false;
  // A name the user kept is kept for every picture, and each picture asks once: the
  // numbered names after a No are passed over silently.
  if (declinedNames_.count(relative) || !askedSources_.insert(source).second) return true;
  std::error_code error;
  if (fs::is_directory(folder_ + relative, error) || !AskReplace(relative)) {
    declinedNames_.insert(relative);
    return true;
  }
  return false;
}

std::string OutputFolder::Claim(const std::string& relative) {
  std::string name = relative;
  for (int n = 2;; ++n) {
    const State state = StateOf(name, "");
    if (state == State::Others) {
      name = NumberedRelative(relative, n);  // another page's or book's: kept, unasked
      continue;
    }
    if (state != State::Users) return name;
    std::error_code error;
    if (n == 2 && !fs::is_directory(folder_ + name, error) && AskReplace(name)) return name;
    name = NumberedRelative(relative, n);
  }
}

void OutputFolder::Prepare(const std::string& relative) {
  std::error_code error;
  // The first folder this run makes is remembered: a run that fails leaves none.
  fs::path missing = fs::path(folder_ + relative).parent_path();
  for (fs::path up = missing; up.string().size() > folder_.size() && !fs::exists(up, error);
       up = up.parent_path()) {
    missing = up;
  }
  if (!fs::exists(missing, error)) madeFolders_.push_back(missing.string());
  fs::create_directories(fs::path(folder_ + relative).parent_path(), error);
  if (error) {
    throw UserError("无法创建文件夹“" + fs::path(folder_ + relative).parent_path().string() +
                    "”：" + SystemErrorText(error));
  }
}

namespace {

// True when `folder` holds folders at most, no file.
bool IsEmptyTree(const std::string& folder) {
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_directory(error)) return false;
  }
  return !error;
}

}  // namespace

OutputFolder::~OutputFolder() {
  if (committed_) return;
  std::error_code error;
  for (const std::string& relative : added_) {
    fs::remove(folder_ + relative, error);
    record_.erase(relative);
  }
  // Folders it made, when they are empty again (the user may have put files there).
  for (auto it = madeFolders_.rbegin(); it != madeFolders_.rend(); ++it) {
    if (fs::is_directory(*it, error) && IsEmptyTree(*it)) fs::remove_all(*it, error);
  }
  try {
    SaveRecord();
  } catch (const UserError&) {
    // The record names files that are gone: harmless, they are no one's.
  }
}

void OutputFolder::Land(const std::string& from, const std::string& relative) {
  // Recorded before it lands: killed between the two, the record names a file that is
  // not there yet, which is harmless; the other way round it would be the user's.
  std::error_code error;
  const uintmax_t size = fs::file_size(from, error);
  const long long time = error ? 0 : TimeOf(from, error);
  if (error) throw UserError("无法写入文件“" + folder_ + relative + "”：" + SystemErrorText(error));
  record_.emplace(relative, Stamp{kind_, size, time, owner_});
  SaveRecord();
  const bool existed = fs::exists(fs::symlink_status(folder_ + relative, error));
  fs::rename(from, folder_ + relative, error);
  if (error) throw UserError("无法写入文件“" + folder_ + relative + "”：" + SystemErrorText(error));
  written_.insert(relative);
  if (!existed) added_.insert(relative);
}

void OutputFolder::Place(const std::string& relative,
                         const std::function<void(const std::string&)>& fill) {
  Prepare(relative);
  const std::string target = folder_ + relative;
  std::string temp = FolderOf(target) + "." + FileNameOf(target) + ".tmp-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) throw UserError("无法写入文件“" + target + "”：" + SystemErrorText(errno));
  fchmod(fd, NewFileMode());  // mkstemp's own mode would hide the output from others
  close(fd);
  const std::string tempRelative = temp.substr(folder_.size());
  temps_.insert(tempRelative);
  auto discard = [&] {
    std::error_code ignored;
    fs::remove(temp, ignored);
    temps_.erase(tempRelative);
  };
  try {
    SaveRecord();
    fill(temp);
    Land(temp, relative);
  } catch (const Cancelled&) {
    discard();
    throw;  // the user's answer, no file's failure
  } catch (const UserError& error) {
    discard();
    throw UserError(NamingTarget(error.what(), {temp}, relative));
  } catch (...) {
    discard();
    throw;
  }
  temps_.erase(tempRelative);
}

std::string OutputFolder::NamingTarget(const std::string& message, std::vector<std::string> internals,
                                       const std::string& relative) const {
  // The clerk knows the file being made, not our temporary file or the folder's record.
  internals.push_back(folder_ + kRecordName);
  std::string named = message;
  for (const std::string& internal : internals) named = ReplaceAll(named, internal, folder_ + relative);
  return named;
}

void OutputFolder::Write(const std::string& relative, const Lines& lines) {
  Place(relative, [&](const std::string& temp) {
    WriteFileAtomically(temp, EncodeTextLines(lines), Durability::Replaceable);
  });
}

void OutputFolder::Copy(const std::string& source, const std::string& relative) {
  const State state = StateOf(relative, source);
  if (state == State::Same) {
    // An earlier run's bytes, or another document's that this output shares: recorded
    // for this run too, so neither document's next run takes it from the other. A
    // file of the user's stays the user's.
    if (IsOurs(relative) || IsOthers(relative)) written_.insert(relative);
    return;
  }
  // A different file of the user's, or of another page's or book's output, under a
  // fixed name (a navigation picture, a file of an imported page's folder) is replaced
  // only when the user says so.
  if ((state == State::Users || state == State::Others) &&
      (declinedNames_.count(relative) || !AskReplace(relative))) {
    declinedNames_.insert(relative);
    return;
  }
  Place(relative, [&](const std::string& temp) {
    std::error_code error;
    fs::copy_file(source, temp, fs::copy_options::overwrite_existing, error);
    if (!error) return;
    // The picture that cannot be read is named; otherwise the file being written (a
    // full disk is no fault of the user's photo).
    if (!std::ifstream(source, std::ios::binary)) {
      throw UserError("无法读取文件“" + source + "”：" + SystemErrorText(error));
    }
    throw UserError("无法写入文件“" + folder_ + relative + "”：" + SystemErrorText(error));
  });
}

void OutputFolder::MoveIn(const std::string& made, const std::string& relative) {
  Prepare(relative);
  // On the same file system the finished file itself is renamed into place.
  struct stat from {
  }, to{};
  if (stat(made.c_str(), &from) == 0 &&
      stat(fs::path(folder_ + relative).parent_path().c_str(), &to) == 0 &&
      from.st_dev == to.st_dev) {
    try {
      Land(made, relative);
    } catch (const UserError& error) {
      throw UserError(NamingTarget(error.what(), {}, relative));
    }
    return;
  }
  Place(relative, [&](const std::string& temp) {
    std::error_code copyError;
    fs::copy_file(made, temp, fs::copy_options::overwrite_existing, copyError);
    if (copyError) throw UserError("无法写入文件“" + temp + "”：" + SystemErrorText(copyError));
  });
}

void OutputFolder::Commit() {
  committed_ = true;
  std::error_code error;
  std::multimap<std::string, Stamp> kept;
  std::set<std::string> unused;  // this document's earlier files of this kind, not made again
  for (const auto& [relative, stamp] : record_) {
    const bool here = OwnedHere(stamp);
    if ((here && written_.count(relative)) || !Unchanged(relative, stamp)) continue;
    if (here && stamp.kind == kind_ && kind_ != kSingleFile) {
      unused.insert(relative);
      continue;
    }
    kept.emplace(relative, stamp);
  }
  // Removed only when no other document's output uses the file as well.
  for (const std::string& relative : unused) {
    if (!kept.count(relative) && !written_.count(relative)) fs::remove(folder_ + relative, error);
  }
  for (const std::string& relative : written_) {
    const fs::path path = folder_ + relative;
    const uintmax_t size = fs::file_size(path, error);
    if (error) continue;
    const long long time = TimeOf(path, error);
    if (!error) kept.emplace(relative, Stamp{kind_, size, time, owner_});
  }
  record_ = std::move(kept);
  SaveRecord();
}

}  // namespace pagora
