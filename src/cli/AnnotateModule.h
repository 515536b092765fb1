#pragma once

#include <string>
#include <vector>

// The annotate command as a module of its own (libpagora_annotate.so): it draws with
// Qt, which the other commands of pagora-cli never load. Its entry point runs the
// command with the program's context and returns the exit status; failures are told
// through the context's Ui (status 1), a usage error's text is put in `usageError`.
// Nothing is thrown across the module's edge.

namespace pagora {
struct Context;
}

extern "C" {
using PagoraAnnotateFunction = int (*)(const std::vector<std::string>* args, pagora::Context* context,
                                       std::string* usageError);
}

namespace pagora {
inline constexpr const char* kAnnotateModuleName = "libpagora_annotate.so";
inline constexpr const char* kAnnotateSymbol = "PagoraAnnotate";
}  // namespace pagora
