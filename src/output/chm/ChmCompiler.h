#pragma once

#include <string>

#include "platform/ChmCompiler.h"

namespace pagora::chm {

// Compiles the project into its CHM: the project's files streamed into the archive
// one after the other, never held whole, with the viewer's system files and the
// full-text index made from the pages.
void CompileHelpProject(const std::string& projectPath, const TChmCompiler::Progress& progress);

}  // namespace pagora::chm
