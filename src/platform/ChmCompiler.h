#pragma once

#include <functional>
#include <string>

namespace pagora {

// Compiles an HTML Help project file into the CHM file it names, reporting progress
// lines as it goes. One compiler serves the whole process.
class TChmCompiler {
 public:
  // A line for the progress panel and how far the whole compile is, 0 to 100.
  using Progress = std::function<void(const std::string& line, int percent)>;

  virtual ~TChmCompiler() = default;

  // The process's compiler: our own writer of the format (output/chm), the same on
  // every platform.
  static TChmCompiler& Instance();

  // Compiles the project; throws UserError saying what is wrong when no CHM file was
  // made (then none is left behind, and a CHM that was there stays as it was).
  virtual void Compile(const std::string& projectPath, const Progress& progress) = 0;
};

}  // namespace pagora
