#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pagora {

// "1280", "1,280.50", "-3.5": digits with commas only between groups of three and at
// most one point. "12,5" (a decimal comma), "1e3" and "1,2,3" are no such number.
bool IsPlainNumber(std::string_view text);

// What a catalog's automatic calculation reads as a number: blanks around, an optional
// "+" or "-", digits with at most one point between them. No thousands commas,
// currency, exponent, hexadecimal, inf or nan.
bool IsCalculableNumber(std::string_view text);

// A price or weight as a page holds it: "￥1,280.00" with the page's currency sign
// `currency` is "1280.00". Any other text ("面议", "12,5", "$3" on a page in yuan) is
// returned as it is, trimmed.
std::string AsPlainNumber(std::string_view text, std::string_view currency);

// A plain number times another, computed exactly on the decimal digits (never through
// binary floating point, where 1.005 is a little less than itself) and rounded half
// away from zero to `decimals` places: "1.005" x "1" is "1.01", "2.675" x "1" is
// "2.68". Both must be plain numbers (a "+" or "-" sign allowed, thousands commas,
// no exponent, hexadecimal, inf or nan); nothing otherwise.
std::optional<std::string> MultiplyRounded(std::string_view a, std::string_view b, int decimals);

// The exact sum of two plain numbers without sign (thousands commas allowed), with as
// many decimals as the longer: "12.50" + "0.035" is "12.535". Nothing for anything else.
std::optional<std::string> AddUnsigned(std::string_view a, std::string_view b);

}  // namespace pagora
