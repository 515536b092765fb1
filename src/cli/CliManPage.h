#pragma once

#include <string>

namespace pagora {

// The manual page of pagora-cli in roff (man(7)), made from the tables of options and
// commands that the usage comes from, so the two never tell different things.
std::string CliManPage(const std::string& version);

}  // namespace pagora
