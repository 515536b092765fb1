#pragma once

#include <string>

#include "base/KeyValueLines.h"

namespace pagora {

class Clock;

// The numbers of new pages made by the program: "新建目录页" + today's date.
inline constexpr std::string_view kNewPageNumberPrefix = "新建目录页";

// Gives a new page a number no other new page has: "新建目录页DATE" for the day's first
// one, then "新建目录页DATE-2", "-3" and so on, counted in AppDir "newpages.dat" by
// every running program alike. A number of the user's own making (from the defaults
// file) is kept; a generated one there would give every new page the same number,
// and so the same output folder.
void AssignNewPageNumber(Lines& text, const std::string& appDir, const Clock& clock);

}  // namespace pagora
