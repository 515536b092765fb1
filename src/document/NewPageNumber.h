#pragma once

#include <string>

#include "base/KeyValueLines.h"

namespace pagora {

class Clock;

// The numbers of new pages made by the program: "新建目录页" + today's date.
inline constexpr std::string_view kNewPageNumberPrefix = "新建目录页";

// Makes a new page's text (the built-in one or the defaults file's) today's: dated
// today, and numbered apart from every other new page. A generated number becomes
// "新建目录页DATE" for the day's first page, then "新建目录页DATE-2", "-3" and so on; a
// number of the user's own making in the defaults file ("HX-Q2027-018") is the first
// page's, then "HX-Q2027-018-2" and so on. Counted in AppDir "newpages.dat" by every
// running program alike: two pages of one number would share an output folder.
void PrepareNewPage(Lines& text, const std::string& appDir, const Clock& clock);

}  // namespace pagora
