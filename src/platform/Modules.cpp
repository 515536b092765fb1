/*
 * Loads a shared module from the program's folder, then from the modules folder below it, and
 * collects each dlopen error so the thrown UserError shows why both failed.
 */
#include "platform/Modules.h"

#include <dlfcn.h>

#include "base/AppDir.h"
#include "base/UserError.h"

#ifndef PAGORA_MODULES_FROM_BIN
#error "PAGORA_MODULES_FROM_BIN must name the modules' folder relative to the program's"
#endif

namespace pagora {

void* LoadProgramModule(const std::string& fileName, const std::string& what) {
  std::string errors;
  for (const std::string& folder : {ProgramFolder(), ProgramFolder() + PAGORA_MODULES_FROM_BIN "/"}) {
    if (void* module = dlopen((folder + fileName).c_str(), RTLD_NOW | RTLD_LOCAL)) return module;
    errors += std::string(errors.empty() ? "" : "；") + dlerror();
  }
  throw UserError("无法加载" + what + "（" + fileName + "）：" + errors);
}

}  // namespace pagora
