#pragma once

#include <optional>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace pagora {

// Letter case is folded for ASCII letters only; every other byte (all of UTF-8's
// multi-byte sequences) compares as it is, which is what the stored keys need.
char ToLowerAscii(char c);
std::string ToUpperAscii(std::string_view s);
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// A file name as the path of an address: "%", "#", "?", "&", quotes, blanks and
// control characters become %XX, so a browser finds the file they are part of; with
// `nonAscii`, every byte of a character beyond ASCII too (a name's UTF-8, as a browser
// resolves it against an http: base).
std::string PercentEncode(std::string_view text, bool nonAscii);
// %XX back to its byte; anything else stays.
std::string PercentDecode(std::string_view text);

std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// CR LF, lone CR and lone LF each become "<br>": how a field keeps its line breaks on
// its one line of the page.
std::string LineBreaksAsBr(std::string_view text);
bool StartsWith(std::string_view s, std::string_view prefix);
// Position of `needle` in `text`, ASCII letter case ignored, from `from` on, or npos.
size_t FindIgnoringCase(std::string_view text, std::string_view needle, size_t from = 0);
bool EndsWith(std::string_view s, std::string_view suffix);

// Removes the spaces and control characters (every byte up to ' ') at both ends.
std::string_view Trim(std::string_view s);

// Splits at CR LF, LF or lone CR. A final line break does not add an empty line.
std::vector<std::string> SplitLines(std::string_view text);
// The parts with `separator` between them: {"a", "b"} and "、" give "a、b".
std::string Joined(const std::vector<std::string>& parts, std::string_view separator);

// A plain decimal number of at most nine digits, no sign, no blanks.
std::optional<int> ParseDecimal(std::string_view s);

// Bytes of the UTF-8 sequence that starts with `lead` (1 for a stray continuation byte).
size_t Utf8SequenceLength(char lead);
// The next code point of UTF-8 `text` from `at` (< its size), moving `at` past it.
uint32_t NextCodePoint(std::string_view text, size_t& at);
// Appends the UTF-8 bytes of code point `c` (nothing for one past U+10FFFF).
void AppendUtf8(std::string& out, uint32_t c);
// The byte offset of character `index` (the size when the text is shorter).
size_t Utf8Offset(std::string_view s, size_t index);
// Whether the bytes are well-formed UTF-8.
bool IsValidUtf8(std::string_view text);
// The text with & < > " written as markup references, to stand in HTML or XML.
std::string XmlEscaped(std::string_view text);

}  // namespace pagora
