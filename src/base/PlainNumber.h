#pragma once

#include <string>
#include <string_view>

namespace pagora {

// "1280", "1,280.50", "-3.5": digits with commas only between groups of three and at
// most one point. "12,5" (a decimal comma), "1e3" and "1,2,3" are no such number.
bool IsPlainNumber(std::string_view text);

// A price or weight as a page holds it: "￥1,280.00" with the page's currency sign
// `currency` is "1280.00". Any other text ("面议", "12,5", "$3" on a page in yuan) is
// returned as it is, trimmed.
std::string AsPlainNumber(std::string_view text, std::string_view currency);

}  // namespace pagora
