#pragma once

#include <string>

namespace pagora {

// The program's own choices that belong to no page or book (a page's header is fixed),
// kept in AppDir/"options.txt" as "{KEY}=VALUE" lines.
inline constexpr const char* kProgramOptionsFile = "options.txt";
inline constexpr const char* kInquiryFormOption = "{带询价单功能}";

// "1" is on; a missing or unreadable file, or any other value, is off.
bool ReadProgramOption(const std::string& appDir, const char* key);
// Stores the option, keeping the file's other lines; written atomically.
void WriteProgramOption(const std::string& appDir, const char* key, bool on);

}  // namespace pagora
