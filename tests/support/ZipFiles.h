#pragma once

#include <string>
#include <vector>

namespace pagora::test {

// The entries of a ZIP archive, in their order; empty when it cannot be opened.
std::vector<std::string> ZipNames(const std::string& archive);
// The bytes of entry `name`; empty when the archive has none.
std::string ZipEntry(const std::string& archive, const std::string& name);

}  // namespace pagora::test
