/*
 * Checks and normalizes decimal numbers written as text, and does exact decimal arithmetic on
 * them. IsPlainNumber defines the accepted form. DigitsOf strips blanks and a sign and turns a
 * number into its digits and its count of decimals. MultiplyRounded and AddUnsigned then work on
 * those digits one by one, never through binary floating point.
 */
#include "base/PlainNumber.h"

#include <algorithm>
#include <vector>

#include "base/Strings.h"

namespace pagora {

bool IsPlainNumber(std::string_view s) {
  size_t i = s.empty() || s[0] != '-' ? 0 : 1;
  const size_t start = i;
  size_t group = 0;
  bool grouped = false;
  for (; i < s.size() && s[i] != '.'; ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      ++group;
    } else if (s[i] == ',') {
      // The first group may hold 1 to 3 digits and each later group exactly 3: "1,280" passes,
      // "1,2,3" fails here at the second comma, and "12,5" fails at the end of its digits.
      if (grouped ? group != 3 : (group < 1 || group > 3)) return false;
      grouped = true;
      group = 0;
    } else {
      return false;
    }
  }
  if (i == start || group == 0 || (grouped && group != 3)) return false;
  if (i < s.size()) {
    // A point needs a digit after it, so "5." fails; a point first, as in ".5", has already failed
    // through i == start.
    if (++i == s.size()) return false;
    for (; i < s.size(); ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
    }
  }
  return true;
}

bool IsCalculableNumber(std::string_view text) {
  std::string_view s = Trim(text);
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) s.remove_prefix(1);
  // The s[0] != '-' test rejects a second sign such as "+-5", which IsPlainNumber alone would
  // accept.
  return !s.empty() && s[0] != '-' && s.find(',') == std::string_view::npos && IsPlainNumber(s);
}

std::string AsPlainNumber(std::string_view text, std::string_view currency) {
  std::string_view rest = Trim(text);
  if (!currency.empty() && StartsWith(rest, currency)) rest = Trim(rest.substr(currency.size()));
  if (!IsPlainNumber(rest)) return std::string(Trim(text));
  std::string digits;
  for (const char c : rest) {
    if (c != ',') digits += c;
  }
  return digits;
}

namespace {

// A plain number's sign, its digits without point and commas, and how many of them
// follow the point.
struct Digits {
  bool negative = false;
  std::string digits;
  int scale = 0;
};

std::optional<Digits> DigitsOf(std::string_view text) {
  std::string_view s = Trim(text);
  Digits d;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    d.negative = s[0] == '-';
    s.remove_prefix(1);
  }
  if (s.empty() || s[0] == '-' || !IsPlainNumber(s)) return std::nullopt;
  const size_t point = s.find('.');
  for (const char c : s) {
    if (c >= '0' && c <= '9') d.digits += c;
  }
  // Scale counts the digits after the point: "-1,280.50" gives negative, "128050" and scale 2.
  d.scale = point == std::string_view::npos ? 0 : int(s.size() - point - 1);
  return d;
}

}  // namespace

std::optional<std::string> MultiplyRounded(std::string_view a, std::string_view b, int decimals) {
  const auto x = DigitsOf(a), y = DigitsOf(b);
  if (!x || !y) return std::nullopt;
  // Schoolbook multiplication, least significant digit first.
  std::vector<int> product(x->digits.size() + y->digits.size(), 0);
  for (size_t i = 0; i < x->digits.size(); ++i) {
    for (size_t j = 0; j < y->digits.size(); ++j) {
      product[i + j] += (x->digits[x->digits.size() - 1 - i] - '0') * (y->digits[y->digits.size() - 1 - j] - '0');
    }
  }
  // Cells hold sums of digit products above 9 until this pass carries them up. The top cell needs
  // no reduction, since an n-digit and an m-digit number multiply to at most n + m digits.
  for (size_t i = 0; i + 1 < product.size(); ++i) {
    product[i + 1] += product[i] / 10;
    product[i] %= 10;
  }
  int scale = x->scale + y->scale;
  // Rounded to `decimals`: half away from zero, on the magnitude.
  if (scale > decimals) {
    const size_t drop = size_t(scale - decimals);
    // Only the first dropped digit decides the rounding: "2.675" x "1" gives cells 5,7,6,2; with 1
    // digit dropped, the 5 rounds 7,6,2 up to 8,6,2, which reads "2.68".
    const bool up = product[drop - 1] >= 5;
    product.erase(product.begin(), product.begin() + long(drop));
    scale = decimals;
    for (size_t i = 0; up; ++i) {
      // A carry past the top adds a digit: "9.995" x "1" at 2 decimals becomes "10.00".
      if (i == product.size()) product.push_back(0);
      if (++product[i] < 10) break;
      product[i] = 0;
    }
  }
  while (product.size() < size_t(scale) + 1) product.push_back(0);
  std::string whole, fraction;
  for (size_t i = product.size(); i-- > size_t(scale);) whole += char('0' + product[i]);
  for (size_t i = size_t(scale); i-- > 0;) fraction += char('0' + product[i]);
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  fraction.append(size_t(decimals - scale), '0');
  const std::string result = decimals > 0 ? whole + "." + fraction : whole;
  const bool zero = result.find_first_not_of("0.") == std::string::npos;
  // A result that rounds to zero gets no sign: "-0.001" x "1" at 2 decimals is "0.00".
  return (x->negative != y->negative && !zero ? "-" : "") + result;
}

std::optional<std::string> AddUnsigned(std::string_view a, std::string_view b) {
  auto x = DigitsOf(a), y = DigitsOf(b);
  if (!x || !y || x->negative || y->negative) return std::nullopt;
  const int scale = std::max(x->scale, y->scale);
  // Padding the shorter fraction with zeros lines up the points: for "12.50" + "0.035", "12500" +
  // "0035" gives "12535", which is read as "12.535".
  x->digits.append(size_t(scale - x->scale), '0');
  y->digits.append(size_t(scale - y->scale), '0');
  std::string sum;
  int carry = 0;
  for (size_t i = 0; i < x->digits.size() || i < y->digits.size() || carry; ++i) {
    int d = carry;
    if (i < x->digits.size()) d += x->digits[x->digits.size() - 1 - i] - '0';
    if (i < y->digits.size()) d += y->digits[y->digits.size() - 1 - i] - '0';
    sum.insert(sum.begin(), char('0' + d % 10));
    carry = d / 10;
  }
  while (sum.size() < size_t(scale) + 1) sum.insert(sum.begin(), '0');
  std::string whole = sum.substr(0, sum.size() - size_t(scale));
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size() - 1));
  return scale > 0 ? whole + "." + sum.substr(sum.size() - size_t(scale)) : whole;
}

}  // namespace pagora
