#pragma once

#include <string>
#include <system_error>

namespace pagora {

// Why a file operation failed, in the words of the user's messages (Chinese), not the
// system's English: "磁盘空间不足" rather than "No space left on device".
std::string SystemErrorText(int errorNumber);
std::string SystemErrorText(const std::error_code& error);

}  // namespace pagora
