#include "base/ShippedData.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <vector>

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/SystemError.h"
#include "base/UserError.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

// A 64-bit FNV-1a fingerprint of a file's bytes: enough to tell a copy from an edit.
std::string Fingerprint(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  uint64_t hash = 0xcbf29ce484222325ull;
  char buffer[1 << 16];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    for (std::streamsize i = 0; i < in.gcount(); ++i) {
      hash = (hash ^ uint8_t(buffer[i])) * 0x100000001b3ull;
    }
  }
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
  return text;
}

using Record = std::map<std::string, std::string>;  // relative path -> fingerprint

Record ReadRecord(const std::string& path) {
  Record record;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    if (tab == 16) record[line.substr(tab + 1)] = line.substr(0, tab);
  }
  return record;
}

std::string RecordText(const Record& record) {
  std::string text;
  for (const auto& [path, fingerprint] : record) text += fingerprint + "\t" + path + "\n";
  return text;
}

// The shipped files, by their paths relative to `installed`.
std::vector<std::string> ShippedFiles(const std::string& installed) {
  std::vector<std::string> files;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(installed, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->is_regular_file()) files.push_back(fs::relative(it->path(), installed).generic_string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The time an earlier version filled the folder: the oldest copy of a shipped file.
// Copies of that moment were never edited; an edit is later.
std::optional<fs::file_time_type> FirstCopyTime(const std::vector<std::string>& files,
                                                const std::string& userDir) {
  std::optional<fs::file_time_type> first;
  for (const std::string& file : files) {
    std::error_code error;
    const auto time = fs::last_write_time(fs::path(userDir) / file, error);
    if (!error && (!first || time < *first)) first = time;
  }
  return first;
}

void MakeDataFolder(const fs::path& folder) {
  std::error_code error;
  fs::create_directories(folder, error);
  if (error) throw UserError("无法准备数据文件夹“" + folder.string() + "”：" + SystemErrorText(error));
}

void Copy(const fs::path& from, const fs::path& to) {
  MakeDataFolder(to.parent_path());
  ReplaceFileWithCopy(from.string(), to.string());
}

}  // namespace

void SyncShippedData(const std::string& installed, const std::string& userDir) {
  MakeDataFolder(userDir);
  std::error_code error;
  const std::string recordPath = WithTrailingSlash(userDir) + kShippedRecordFile;
  const bool earlierLayout = !FileExists(recordPath) && FolderExists(WithTrailingSlash(userDir) + "html");
  Record record = ReadRecord(recordPath);
  const Record before = record;
  const std::vector<std::string> files = ShippedFiles(installed);
  const auto firstCopy = earlierLayout ? FirstCopyTime(files, userDir) : std::nullopt;

  for (const std::string& file : files) {
    const fs::path shipped = fs::path(installed) / file;
    const fs::path own = fs::path(userDir) / file;
    const std::string shippedPrint = Fingerprint(shipped);
    if (!fs::exists(own, error)) {
      Copy(shipped, own);
      record[file] = shippedPrint;
      continue;
    }
    const std::string ownPrint = Fingerprint(own);
    if (ownPrint == shippedPrint) {
      record[file] = shippedPrint;  // the shipped bytes, whoever put them there
      continue;
    }
    const auto known = record.find(file);
    bool unchanged = known != record.end() && known->second == ownPrint;
    if (known == record.end() && firstCopy) {
      const auto time = fs::last_write_time(own, error);
      unchanged = !error && time - *firstCopy <= std::chrono::seconds(2);
    }
    if (unchanged) {
      try {
        Copy(shipped, own);
        record[file] = shippedPrint;
      } catch (const UserError&) {
        // A copy the user made read-only stays as it is; the program runs with it.
      }
    }
    // Otherwise the user's own: kept, and the record keeps what was shipped before.
  }
  if (record != before) WriteFileAtomically(recordPath, RecordText(record));
}

}  // namespace pagora
