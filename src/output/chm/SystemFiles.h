#pragma once

#include <functional>
#include <string>
#include <vector>

#include "output/chm/ChmArchive.h"
#include "output/chm/HelpProject.h"

namespace pagora::chm {

// The files the viewer reads besides the project's own: #SYSTEM (title, default
// topic, language, contents file, full-text flag, compiled file name, window),
// #WINDOWS and #STRINGS, #TOPICS, #URLTBL and #URLSTR (every page with its title),
// #IDXHDR, and the full-text index $FIftiMain when the project asks for full-text
// search. `page` hears of each page as its words are read.
std::vector<ArchiveFile> SystemFiles(const HelpProject& project,
                                     const std::function<void(const std::string& name)>& page = {});

}  // namespace pagora::chm
