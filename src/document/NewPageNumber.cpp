#include "document/NewPageNumber.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "base/Clock.h"
#include "base/KeyValueLines.h"
#include "base/Strings.h"

namespace pagora {
namespace {

// How many pages numbered from `base` were made, raised by one, under a lock that
// every running program takes. The file holds lines "BASE=COUNT", the latest last, a
// hundred at most. Without the file (a read-only data folder) every page is the first.
int CountNewPage(const std::string& path, const std::string& base) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return 1;
  int count = 1;
  if (flock(fd, LOCK_EX) == 0) {
    std::string text;
    char buffer[4096];
    for (off_t at = 0;;) {
      const ssize_t n = pread(fd, buffer, sizeof buffer, at);
      if (n <= 0) break;
      text.append(buffer, size_t(n));
      at += n;
    }
    Lines kept;
    for (std::string& line : SplitLines(text)) {
      if (const auto value = ValueAfterKey(line, base + "=")) {
        try {
          count = std::stoi(std::string(*value)) + 1;
        } catch (const std::exception&) {
          count = 1;  // a damaged count starts again
        }
      } else if (!line.empty()) {
        kept.push_back(std::move(line));
      }
    }
    kept.push_back(base + "=" + std::to_string(count));
    if (kept.size() > 100) kept.erase(kept.begin(), kept.end() - 100);
    std::string out;
    for (const std::string& line : kept) out += line + "\r\n";
    if (pwrite(fd, out.data(), out.size(), 0) == ssize_t(out.size())) {
      (void)!ftruncate(fd, off_t(out.size()));
    }
  }
  close(fd);  // lets the lock go
  return count;
}

}  // namespace

void PrepareNewPage(Lines& text, const std::string& appDir, const Clock& clock) {
  const std::string date = clock.ShortDate();
  for (std::string& line : text) {
    if (ValueAfterKey(line, "{日期}=")) {
      line = "{日期}=" + date;  // a quotation made today is dated today
      continue;
    }
    const auto value = ValueAfterKey(line, "{Catalog编号}=");
    if (!value) continue;
    // A generated number is today's; a number of the user's own making is its base.
    const std::string own(Trim(*value));
    const std::string base = own.empty() || StartsWith(own, kNewPageNumberPrefix)
                                 ? std::string(kNewPageNumberPrefix) + date
                                 : own;
    const int count = CountNewPage(appDir + "newpages.dat", ReplaceAll(base, "=", "_"));
    line = "{Catalog编号}=" + base + (count > 1 ? "-" + std::to_string(count) : std::string());
  }
}

}  // namespace pagora
