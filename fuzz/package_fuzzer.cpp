// Arbitrary bytes as a received package, opened end to end as the window opens it:
// unpacking, index.dat, the page or book it names. Whatever it holds, it is refused or
// opened, and nothing appears outside the package's own unpack folder.

#include <cstdio>
#include <filesystem>

#include "FuzzContext.h"
#include "base/UserError.h"
#include "editor/EditorSession.h"
#include "editor/PackageFlows.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  using namespace pagora;
  fuzz::FuzzContext f("pagora-fuzz-package", data, size);
  const std::string package = f.Write("in/p.pga", fuzz::Bytes(data, size));
  try {
    EditorSession session(f.context);
    session.grid.SetThumbnailsEnabled(false);
    OpenPackage(session, package);
  } catch (const UserError&) {
  }
  // Only the unpack folder below AppDir/tmp may have been written, with its mark beside
  // it and this program's working folder.
  const std::string tmp = f.root + "app/tmp/";
  for (const auto& entry : fs::recursive_directory_iterator(f.root)) {
    const std::string path = entry.path().string();
    if (path == package || path == f.root + "in" || path == f.root + "app" || path == f.root + "app/tmp" ||
        path.rfind(tmp + "p", 0) == 0 || path.rfind(tmp + ".p", 0) == 0 || path.rfind(tmp + "run-", 0) == 0) {
      continue;
    }
    std::fprintf(stderr, "written outside the package's folder: %s\n", path.c_str());
    __builtin_trap();
  }
  return 0;
}
