#include "base/PlainNumber.h"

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
      if (grouped ? group != 3 : (group < 1 || group > 3)) return false;
      grouped = true;
      group = 0;
    } else {
      return false;
    }
  }
  if (i == start || group == 0 || (grouped && group != 3)) return false;
  if (i < s.size()) {
    if (++i == s.size()) return false;
    for (; i < s.size(); ++i) {
      if (s[i] < '0' || s[i] > '9') return false;
    }
  }
  return true;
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

}  // namespace pagora
