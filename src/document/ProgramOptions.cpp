#include "document/ProgramOptions.h"

#include "base/KeyValueLines.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TextFile.h"
#include "base/UserError.h"

namespace pagora {

bool ReadProgramOption(const std::string& appDir, const char* key) {
  const std::string path = appDir + kProgramOptionsFile;
  if (!FileExists(path)) return false;
  try {
    return Trim(ValueOfKey(ReadTextLines(path).lines, key)) == "1";
  } catch (const UserError&) {
    return false;  // an unreadable options file leaves every option off
  }
}

void WriteProgramOption(const std::string& appDir, const char* key, bool on) {
  const std::string path = appDir + kProgramOptionsFile;
  Lines lines;
  if (FileExists(path)) {
    try {
      lines = ReadTextLines(path).lines;
    } catch (const UserError&) {
    }
  }
  const std::string line = std::string(key) + "=" + (on ? "1" : "0");
  bool replaced = false;
  for (std::string& existing : lines) {
    if (!replaced && StartsWith(existing, std::string(key) + "=")) {
      existing = line;
      replaced = true;
    }
  }
  if (!replaced) lines.push_back(line);
  WriteTextLines(path, lines);
}

}  // namespace pagora
