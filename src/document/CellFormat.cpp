#include "document/CellFormat.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace pagora {
namespace {

char Lower(char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; }

bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word) {
  if (text.size() - at < word.size()) return false;
  for (size_t i = 0; i < word.size(); ++i) {
    if (Lower(text[at + i]) != Lower(word[i])) return false;
  }
  return true;
}

// The format's sections, split at the semicolons that are not quoted or escaped.
std::vector<std::string_view> Sections(std::string_view code) {
  std::vector<std::string_view> sections;
  size_t start = 0;
  bool quoted = false;
  for (size_t i = 0; i < code.size(); ++i) {
    if (code[i] == '"') quoted = !quoted;
    if (quoted) continue;
    if (code[i] == '\\' || code[i] == '_' || code[i] == '*') {
      ++i;
    } else if (code[i] == ';') {
      sections.push_back(code.substr(start, i - start));
      start = i + 1;
    }
  }
  sections.push_back(code.substr(start));
  return sections;
}

// What a section writes: literal text, or a part of a date or time.
struct Part {
  enum Kind { Text, Year, Month, Minute, Day, Weekday, ChineseWeekday, Hour, Second, AmPm, Elapsed };
  Kind kind = Text;
  int count = 0;      // letters in the run: "mm" is 2
  std::string text;   // of Text; "AM/PM", "A/P" or "上午/下午" of AmPm; h, m or s of Elapsed
};

// The section as parts; nothing when it is no date or time format.
std::vector<Part> DateParts(std::string_view section) {
  std::vector<Part> parts;
  bool date = false;
  auto literal = [&](std::string_view text) {
    if (parts.empty() || parts.back().kind != Part::Text) parts.push_back({});
    parts.back().text += text;
  };
  for (size_t i = 0; i < section.size();) {
    const char c = section[i];
    const char lower = Lower(c);
    if (c == '"') {
      const size_t end = section.find('"', i + 1);
      literal(section.substr(i + 1, (end == std::string_view::npos ? section.size() : end) - i - 1));
      i = end == std::string_view::npos ? section.size() : end + 1;
    } else if (c == '\\' && i + 1 < section.size()) {
      literal(section.substr(i + 1, 1));
      i += 2;
    } else if (c == '_' && i + 1 < section.size()) {
      literal(" ");
      i += 2;
    } else if (c == '*' && i + 1 < section.size()) {
      i += 2;
    } else if (c == '[') {
      const size_t end = section.find(']', i);
      const std::string_view inside =
          section.substr(i + 1, (end == std::string_view::npos ? section.size() : end) - i - 1);
      // [h]:mm elapsed hours; [Red], [$-804], [DBNum1] show nothing themselves.
      if (!inside.empty() && inside.find_first_not_of(inside[0]) == std::string_view::npos &&
          std::string_view("hHmMsS").find(inside[0]) != std::string_view::npos) {
        parts.push_back({Part::Elapsed, int(inside.size()), std::string(1, Lower(inside[0]))});
        date = true;
      }
      i = end == std::string_view::npos ? section.size() : end + 1;
    } else if (StartsWithNoCase(section, i, "am/pm") || StartsWithNoCase(section, i, "a/p")) {
      const size_t length = StartsWithNoCase(section, i, "am/pm") ? 5 : 3;
      parts.push_back({Part::AmPm, 0, length == 5 ? "AM/PM" : "A/P"});
      i += length;
      date = true;
    } else if (section.substr(i).rfind("上午/下午", 0) == 0) {
      parts.push_back({Part::AmPm, 0, "上午/下午"});
      i += std::string_view("上午/下午").size();
      date = true;
    } else if (std::string_view("ymdhsa").find(lower) != std::string_view::npos) {
      size_t end = i;
      while (end < section.size() && Lower(section[end]) == lower) ++end;
      const int count = int(end - i);
      if (lower == 'a' && count < 3) {
        literal(section.substr(i, end - i));  // a lone "a" is no weekday
      } else {
        const Part::Kind kind = lower == 'y'   ? Part::Year
                                : lower == 'm' ? Part::Month
                                : lower == 'd' ? (count >= 3 ? Part::Weekday : Part::Day)
                                : lower == 'h' ? Part::Hour
                                : lower == 's' ? Part::Second
                                               : Part::ChineseWeekday;
        parts.push_back({kind, count, {}});
        date = true;
      }
      i = end;
    } else {
      const size_t length = (uint8_t(c) & 0xE0) == 0xC0 ? 2 : (uint8_t(c) & 0xF0) == 0xE0 ? 3
                            : (uint8_t(c) & 0xF8) == 0xF0 ? 4 : 1;
      literal(section.substr(i, length));
      i += length;
    }
  }
  if (!date) return {};
  // "m" is minutes after hours or before seconds, otherwise the month.
  for (size_t k = 0; k < parts.size(); ++k) {
    if (parts[k].kind != Part::Month || parts[k].count > 2) continue;
    Part::Kind before = Part::Text, after = Part::Text;
    for (size_t j = k; j-- > 0;) {
      if (parts[j].kind != Part::Text) {
        before = parts[j].kind;
        break;
      }
    }
    for (size_t j = k + 1; j < parts.size(); ++j) {
      if (parts[j].kind != Part::Text) {
        after = parts[j].kind;
        break;
      }
    }
    if (before == Part::Hour || (before == Part::Elapsed) || after == Part::Second) parts[k].kind = Part::Minute;
  }
  return parts;
}

std::string TwoDigits(long long n, int count) {
  char text[24];
  std::snprintf(text, sizeof text, count >= 2 ? "%02lld" : "%lld", n);
  return text;
}

// Days since 1970-01-01 to a calendar date (proleptic Gregorian).
void CivilFromDays(long long z, long long& y, int& m, int& d) {
  z += 719468;
  const long long era = (z >= 0 ? z : z - 146096) / 146097;
  const long long doe = z - era * 146097;
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const long long mp = (5 * doy + 2) / 153;
  d = int(doy - (153 * mp + 2) / 5 + 1);
  m = int(mp < 10 ? mp + 3 : mp - 9);
  y = yoe + era * 400 + (m <= 2);
}

std::string FormatDate(double value, const std::vector<Part>& parts, bool date1904) {
  constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                     "July",    "August",   "September", "October", "November", "December"};
  constexpr const char* kWeekdays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  constexpr const char* kChineseWeekdays[] = {"日", "一", "二", "三", "四", "五", "六"};
  const long long seconds = std::llround(value * 86400);
  const long long serial = seconds / 86400;
  const long long daySeconds = seconds % 86400;
  long long year = 1900;
  int month = 2, day = 29;  // serial 60 of the 1900 system: a day that never was, kept for old files
  // Serial 1 is 1900-01-01; the 1900 system counts a 29 February 1900.
  const long long unixDays = date1904 ? serial - 24107 : serial >= 61 ? serial - 25569 : serial - 25568;
  if (date1904 || serial != 60) CivilFromDays(unixDays, year, month, day);
  const int weekday = int(((unixDays + 4) % 7 + 7) % 7);
  bool twelveHours = false;
  for (const Part& part : parts) twelveHours = twelveHours || part.kind == Part::AmPm;
  const long long hour = daySeconds / 3600, minute = daySeconds / 60 % 60, second = daySeconds % 60;
  std::string text;
  for (const Part& part : parts) {
    switch (part.kind) {
      case Part::Text: text += part.text; break;
      case Part::Year: text += part.count <= 2 ? TwoDigits(year % 100, 2) : std::to_string(year); break;
      case Part::Month:
        if (part.count <= 2) {
          text += TwoDigits(month, part.count);
        } else {
          const std::string name = kMonths[month - 1];
          text += part.count == 3 ? name.substr(0, 3) : part.count == 4 ? name : name.substr(0, 1);
        }
        break;
      case Part::Minute: text += TwoDigits(minute, part.count); break;
      case Part::Day: text += TwoDigits(day, part.count); break;
      case Part::Weekday:
        text += part.count == 3 ? std::string(kWeekdays[weekday]).substr(0, 3) : kWeekdays[weekday];
        break;
      case Part::ChineseWeekday:
        text += (part.count >= 4 ? "星期" : "") + std::string(kChineseWeekdays[weekday]);
        break;
      case Part::Hour: text += TwoDigits(twelveHours ? (hour + 11) % 12 + 1 : hour, part.count); break;
      case Part::Second: text += TwoDigits(second, part.count); break;
      case Part::AmPm: {
        const bool pm = hour >= 12;
        text += part.text == "AM/PM" ? (pm ? "PM" : "AM") : part.text == "A/P" ? (pm ? "P" : "A") : (pm ? "下午" : "上午");
        break;
      }
      case Part::Elapsed: {
        const long long total = part.text == "h" ? seconds / 3600 : part.text == "m" ? seconds / 60 : seconds;
        text += TwoDigits(total, part.count);
        break;
      }
    }
  }
  return text;
}

// The number as General shows it: "12.5", "1280", "0.3".
// Fifteen significant digits, as a plain decimal even where "%g" would write an
// exponent (5E-05, 1.2E+19): a page's price or weight is never "5e-05".
std::string GeneralText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.15g", value);
  const std::string_view shown = text;
  const size_t e = shown.find('e');
  if (e == std::string_view::npos) return text;
  const bool negative = shown[0] == '-';
  std::string digits;
  int point = 0;  // digits before the point
  bool seenPoint = false;
  for (const char c : shown.substr(negative ? 1 : 0, e - (negative ? 1 : 0))) {
    if (c == '.') {
      seenPoint = true;
    } else {
      digits += c;
      if (!seenPoint) ++point;
    }
  }
  point += std::atoi(text + e + 1);
  std::string out;
  if (point <= 0) {
    out = "0." + std::string(size_t(-point), '0') + digits;
  } else if (size_t(point) >= digits.size()) {
    out = digits + std::string(size_t(point) - digits.size(), '0');
  } else {
    out = digits.substr(0, size_t(point)) + "." + digits.substr(size_t(point));
  }
  if (out.find('.') != std::string::npos) {
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
  }
  return negative ? "-" + out : out;
}

// The stored number with at least the decimals the section shows, and its per cent;
// its thousands commas and literal text (currency signs, units, colours) left out: a
// page's price or weight is a plain number ("1280.50"), as the page's own number check
// wants it. A format that shows fewer decimals than the number has does not round it:
// 0.035 in a cell showing "0.0" is still a price of 0.035.
std::string FormatNumber(double value, std::string_view section) {
  int required = 0, integerZeros = 0, percent = 0;
  bool point = false, placeholderSeen = false;
  for (size_t i = 0; i < section.size(); ++i) {
    const char c = section[i];
    if (c == '"') {
      const size_t end = section.find('"', i + 1);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c == '\\' || c == '_' || c == '*') {
      ++i;
    } else if (c == '[') {
      const size_t end = section.find(']', i);
      if (end == std::string_view::npos) break;
      i = end;
    } else if (c == '0' || c == '#' || c == '?') {
      placeholderSeen = true;
      if (point && c == '0') {
        ++required;
      } else if (!point && c == '0') {
        ++integerZeros;
      }
    } else if (c == '.' && placeholderSeen) {
      point = true;
    } else if (c == '%') {
      ++percent;
    } else if (c == 'E' || c == 'e' || c == '/') {
      return GeneralText(value);  // exponents and fractions: the number itself
    }
  }
  if (!placeholderSeen) return GeneralText(value);
  double shown = std::fabs(value);
  for (int k = 0; k < percent; ++k) shown *= 100;
  std::string text = GeneralText(shown);
  if (text.find_first_of("eE") != std::string::npos) {
    char fixed[400];
    std::snprintf(fixed, sizeof fixed, "%.*f", required, shown);
    text = fixed;
  }
  const size_t dot = text.find('.');
  std::string whole = text.substr(0, dot), fraction = dot == std::string::npos ? "" : text.substr(dot + 1);
  while (int(fraction.size()) < required) fraction += '0';
  while (int(whole.size()) < integerZeros) whole.insert(0, "0");
  const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                    fraction.find_first_not_of('0') == std::string::npos;
  return (value < 0 && !zero ? "-" : "") + whole + (fraction.empty() ? "" : "." + fraction) +
         std::string(size_t(percent), '%');
}

}  // namespace

std::string BuiltInNumberFormat(int id) {
  switch (id) {
    case 1: return "0";
    case 2: return "0.00";
    case 3: case 5: case 37: case 38: return "#,##0";
    case 4: case 6: case 7: case 8: case 39: case 40: return "#,##0.00";
    case 9: return "0%";
    case 10: return "0.00%";
    case 11: return "0.00E+00";
    case 12: return "# ?/?";
    case 13: return "# ??/??";
    case 14: return "yyyy/m/d";
    case 15: return "d-mmm-yy";
    case 16: return "d-mmm";
    case 17: return "mmm-yy";
    case 18: return "h:mm AM/PM";
    case 19: return "h:mm:ss AM/PM";
    case 20: return "h:mm";
    case 21: return "h:mm:ss";
    case 22: return "yyyy/m/d h:mm";
    case 27: case 36: case 50: case 52: case 57: return "yyyy\"年\"m\"月\"";
    case 28: case 29: case 51: case 53: case 54: case 58: return "m\"月\"d\"日\"";
    case 30: return "m-d-yy";
    case 31: return "yyyy\"年\"m\"月\"d\"日\"";
    case 32: return "h\"时\"mm\"分\"";
    case 33: return "h\"时\"mm\"分\"ss\"秒\"";
    case 34: case 55: return "上午/下午h\"时\"mm\"分\"";
    case 35: case 56: return "上午/下午h\"时\"mm\"分\"ss\"秒\"";
    case 45: return "mm:ss";
    case 46: return "[h]:mm:ss";
    case 47: return "mm:ss.0";
    case 48: return "##0.0E+0";
    case 49: return "@";
    default: return "General";
  }
}

std::string FormatCellNumber(double value, std::string_view code, bool date1904) {
  if (!std::isfinite(value)) return GeneralText(value);
  const std::vector<std::string_view> sections = Sections(code);
  // Positive numbers and zero, negative numbers, (zero,) text: a section for negatives
  // writes them without their sign.
  std::string_view section = sections[0];
  if (value < 0 && sections.size() >= 2 && !sections[1].empty()) section = sections[1];
  if (value == 0 && sections.size() >= 3 && !sections[2].empty()) section = sections[2];
  if (section.empty() || StartsWithNoCase(section, 0, "general") || section == "@") return GeneralText(value);
  const std::vector<Part> date = DateParts(section);
  if (!date.empty()) {
    // Dates before the first day of the calendar or past its last are no dates.
    if (value < 0 || value >= 2958466) return GeneralText(value);
    return FormatDate(value, date, date1904);
  }
  return FormatNumber(value, section);
}

}  // namespace pagora
