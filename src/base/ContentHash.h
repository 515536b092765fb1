#pragma once

#include <string>
#include <string_view>

namespace pagora {

// 32 hexadecimal digits that stand for `bytes`: two independent 64-bit hashes of the
// content (not a cryptographic one: it names cached copies of the user's own files).
std::string ContentHash(std::string_view bytes);

}  // namespace pagora
