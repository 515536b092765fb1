/*
 * Reads and writes single "KEY=VALUE" lines of the options file in the program folder; a yes/no
 * option is stored as the text "1" or "0".
 */
#include "document/ProgramOptions.h"

#include "base/KeyValueLines.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/TextFile.h"
#include "base/UserError.h"

namespace pagora {

std::string ReadProgramText(const std::string& appDir, const char* key) {
  const std::string path = appDir + kProgramOptionsFile;
  if (!FileExists(path)) return {};
  try {
    return std::string(Trim(ValueOfKey(ReadTextLines(path).lines, key)));
  } catch (const UserError&) {
    return {};  // an unreadable options file leaves every option as it starts
  }
}

void WriteProgramText(const std::string& appDir, const char* key, const std::string& value) {
  const std::string path = appDir + kProgramOptionsFile;
  // A file that cannot be read is rewritten holding this one line only.
  Lines lines;
  if (FileExists(path)) {
    try {
      lines = ReadTextLines(path).lines;
    } catch (const UserError&) {
    }
  }
  const std::string line = std::string(key) + "=" + value;
  bool replaced = false;
  for (std::string& existing : lines) {
    // Only the first line that starts with "KEY=" is replaced; any later duplicates stay as they
    // are.
    if (!replaced && StartsWith(existing, std::string(key) + "=")) {
      existing = line;
      replaced = true;
    }
  }
  if (!replaced) lines.push_back(line);
  WriteTextLines(path, lines);
}

bool ReadProgramOption(const std::string& appDir, const char* key) {
  // The value is trimmed first, so " 1 " is on, while "true" or "yes" is off.
  return ReadProgramText(appDir, key) == "1";
}

void WriteProgramOption(const std::string& appDir, const char* key, bool on) {
  WriteProgramText(appDir, key, on ? "1" : "0");
}

}  // namespace pagora
