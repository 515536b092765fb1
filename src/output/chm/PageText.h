#pragma once

#include <string>
#include <string_view>

namespace pagora::chm {

// What a reader of a page sees of it, in UTF-8: the text of its <title> and of its
// body with tags, comments, scripts and style sheets left out (each tag breaks words)
// and character references decoded. The page's bytes are UTF-8 when it says so, and
// the Chinese code page otherwise, as the outputs write them.
struct PageText {
  std::string title;
  std::string body;
};

PageText ReadPageText(std::string_view html);
// The same of a page's text decoded already (DecodePageBytes).
PageText PageTextOf(std::string_view utf8);

// A page's bytes as UTF-8: as they are when the page says it is UTF-8, or says no
// charset and is well-formed UTF-8; else decoded from the Chinese code page.
std::string DecodePageBytes(std::string_view bytes);

}  // namespace pagora::chm
