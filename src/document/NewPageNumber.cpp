#include "document/NewPageNumber.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <string>

#include "base/Clock.h"
#include "base/Strings.h"

namespace pagora {
namespace {

// The count of new pages made today, raised by one, under a lock that every running
// program takes: "DATE=COUNT" is all the file holds. Without the file (a read-only
// data folder) every page is the day's first.
int CountNewPage(const std::string& path, const std::string& date) {
  const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return 1;
  int count = 1;
  if (flock(fd, LOCK_EX) == 0) {
    char buffer[64] = {};
    const ssize_t n = pread(fd, buffer, sizeof buffer - 1, 0);
    const std::string text(buffer, n > 0 ? size_t(n) : 0);
    if (StartsWith(text, date + "=")) {
      try {
        count = std::stoi(text.substr(date.size() + 1)) + 1;
      } catch (const std::exception&) {
        count = 1;  // a damaged count starts the day again
      }
    }
    const std::string line = date + "=" + std::to_string(count) + "\r\n";
    if (pwrite(fd, line.data(), line.size(), 0) == ssize_t(line.size())) {
      (void)ftruncate(fd, off_t(line.size()));
    }
  }
  close(fd);  // lets the lock go
  return count;
}

}  // namespace

void AssignNewPageNumber(Lines& text, const std::string& appDir, const Clock& clock) {
  const std::string key = "{Catalog编号}=";
  for (std::string& line : text) {
    if (!StartsWith(line, key)) continue;
    const std::string_view value = std::string_view(line).substr(key.size());
    if (!value.empty() && !StartsWith(value, kNewPageNumberPrefix)) return;  // the user's own
    const std::string date = clock.ShortDate();
    const int count = CountNewPage(appDir + "newpages.dat", date);
    line = key + std::string(kNewPageNumberPrefix) + date +
           (count > 1 ? "-" + std::to_string(count) : std::string());
    return;
  }
}

}  // namespace pagora
