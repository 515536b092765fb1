#pragma once

#include "platform/Shell.h"

namespace pagora {

// The Shell of a Linux desktop: xdg-open, posix_spawn, xdg-email.
class LinuxShell final : public Shell {
 public:
  bool OpenPath(const std::string& path) override;
  std::string FindProgram(const std::string& name) override;
  int RunProgram(const std::string& program, const std::vector<std::string>& arguments,
                 const std::string& workingFolder) override;
  // Through xdg-email, which hands the file to the desktop's mail client.
  bool ComposeMail(const std::string& attachment) override;
  bool StartProgram(const std::string& program, const std::vector<std::string>& arguments) override;
};

}  // namespace pagora
