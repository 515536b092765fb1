#pragma once

#include <string>

namespace pagora {

// The program's own choices that belong to no page or book (a page's header is fixed),
// kept in AppDir/"options.txt" as "{KEY}=VALUE" lines.
inline constexpr const char* kProgramOptionsFile = "options.txt";
inline constexpr const char* kInquiryFormOption = "{带询价单功能}";
// The size of the pictures in the web outputs: "原图", "适合网页" or "适合邮件".
inline constexpr const char* kPictureSizeOption = "{输出图片大小}";

// The option's value (blanks around it removed); empty when the file or the key is
// missing or the file cannot be read.
std::string ReadProgramText(const std::string& appDir, const char* key);
// Stores the value, keeping the file's other lines; written atomically.
void WriteProgramText(const std::string& appDir, const char* key, const std::string& value);

// "1" is on; a missing or unreadable file, or any other value, is off.
bool ReadProgramOption(const std::string& appDir, const char* key);
void WriteProgramOption(const std::string& appDir, const char* key, bool on);

}  // namespace pagora
