#pragma once

#include <string>

namespace pagora {

// The folder of the program file (with a trailing "/").
std::string ProgramFolder();

// The folder that holds every data folder and data file of the system, with a
// trailing "/":
//  1. PAGORA_APPDIR when set;
//  2. the program's folder when it holds html/ and is writable (portable layout,
//     used by the build tree);
//  3. $XDG_DATA_HOME/pagora (default ~/.local/share/pagora), kept up to date with the
//     installed data folder (<prefix>/share/pagora next to <prefix>/bin) at each
//     start: the user's own and changed files stay theirs (SyncShippedData).
std::string ResolveAppDir(const std::string& programFolder);

}  // namespace pagora
