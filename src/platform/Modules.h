#pragma once

#include <string>

namespace pagora {

// Parts of the programs that need large libraries (the browser engine, the MIDI
// synthesiser, Qt for the command line's picture commands) are modules of their own,
// loaded by the work that uses them, so that a start loads only what it needs. A
// module is looked for beside the program, then where installing puts it.

// Loads the module `fileName` (once; later calls find it loaded); throws UserError
// naming it as `what` when it cannot.
void* LoadProgramModule(const std::string& fileName, const std::string& what);

}  // namespace pagora
