// The file managers' entry "创建Catalog", for the current user or for the system.

#include <iostream>

#include "base/AppDir.h"
#include "base/Paths.h"
#include "base/UserError.h"
#include "cli/CliSupport.h"
#include "cli/FileManagerActions.h"

namespace pagora::cli {

int InstallActionsCommand(const std::vector<std::string>& args, Context&) {
  std::vector<std::string> written;
  if (args.size() == 5 && args[1] == "--system") {
    // cmake --install: BIN SHARE DESTDIR (the last may be empty).
    written = InstallSystemFileManagerActions(args[2], args[3], args[4]);
  } else if (args.size() == 1) {
    const std::string program = ProgramFolder() + "pagora";
    if (!FileExists(program)) throw UserError("找不到程序：" + program);
    const InstalledActions installed = InstallFileManagerActions(
        program, UserFoldersFromEnvironment(), SystemConfigDirsFromEnvironment());
    written = installed.written;
    for (const std::string& path : installed.kept) {
      std::cerr << "kept (a file of yours, not written): " << path << "\n";
    }
  } else {
    throw UsageError("install-actions takes no arguments (or --system BIN SHARE DESTDIR)");
  }
  for (const std::string& path : written) std::cout << path << "\n";
  return kExitOk;
}

}  // namespace pagora::cli
