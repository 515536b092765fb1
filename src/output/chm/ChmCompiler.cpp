#include "output/chm/ChmCompiler.h"

#include <filesystem>

#include "base/Paths.h"
#include "output/chm/ChmArchive.h"
#include "output/chm/HelpProject.h"
#include "output/chm/SystemFiles.h"
#include "platform/Context.h"

namespace pagora {
namespace chm {

void CompileHelpProject(const std::string& projectPath, const TChmCompiler::Progress& progress) {
  auto report = [&progress](const std::string& line, int percent) {
    if (progress) progress(line, percent);
  };
  const HelpProject project = ReadHelpProject(projectPath);
  // Reading the pages for their titles and words is the first tenth of the work.
  size_t pages = 0, pagesRead = 0;
  for (const HelpProject::File& file : project.files) pages += IsPage(file.name) ? 1 : 0;
  std::vector<ArchiveFile> files = SystemFiles(project, [&](const std::string& name) {
    report("正在索引：" + name, int(10 * pagesRead++ / std::max<size_t>(pages, 1)));
  });
  uint64_t total = 0;
  // Pictures are compressed already: they go into the uncompressed section, copied as
  // they are, the pages and the rest into the LZX section.
  for (const HelpProject::File& file : project.files) {
    files.push_back(FileFromDisk(file.name, file.path, IsCompressedAlready(file.name) ? 0 : 1));
    total += files.back().size;
  }
  std::error_code ignored;  // a folder that cannot be made fails the write below
  std::filesystem::create_directories(FolderOf(project.compiledFile), ignored);
  uint64_t done = 0;
  WriteChmArchive(project.compiledFile, files, project.languageId, [&](const ArchiveFile& file) {
    if (!file.sourcePath.empty()) {
      report("正在写入：" + file.name.substr(1), 10 + int(89 * done / std::max<uint64_t>(total, 1)));
      done += file.size;
    }
  });
  report("已生成CHM文件：" + FileNameOf(project.compiledFile), 100);
}

}  // namespace chm

namespace {

class OwnChmCompiler final : public TChmCompiler {
 public:
  void Compile(const std::string& projectPath, const Progress& progress) override {
    chm::CompileHelpProject(projectPath, progress);
  }
};

}  // namespace

TChmCompiler& TChmCompiler::Instance() {
  static OwnChmCompiler compiler;
  return compiler;
}

TChmCompiler& ChmCompilerOf(const Context& context) {
  return context.chmCompiler ? *context.chmCompiler : TChmCompiler::Instance();
}

}  // namespace pagora
