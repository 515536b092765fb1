#include "base/Gb18030.h"

#include <iconv.h>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "base/LargeBlocks.h"
#include "base/Strings.h"

namespace pagora {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts `in`; each byte that does not convert is replaced by `replacement`.
  // Returns the offset of the first such byte, or npos.
  size_t Run(std::string_view in, std::string_view replacement, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);  // a converter is reused per thread
    size_t firstBad = std::string::npos;
    out.resize(in.size() * 3 / 2 + 16);
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    size_t used = 0;
    while (true) {
      char* outPtr = out.data() + used;
      size_t outLeft = out.size() - used;
      const size_t rc = iconv(cd_, inLeft ? &inPtr : nullptr, &inLeft, &outPtr, &outLeft);
      used = out.size() - outLeft;
      if (rc != static_cast<size_t>(-1)) {
        if (inLeft == 0) break;
        continue;
      }
      if (errno == E2BIG) {
        out.resize(out.size() * 2 + 16);
        continue;
      }
      // EILSEQ or EINVAL (a sequence cut short at the end): replace one byte, go on.
      if (firstBad == std::string::npos) firstBad = static_cast<size_t>(inPtr - in.data());
      if (out.size() - used < replacement.size()) out.resize(out.size() * 2 + 16);
      out.replace(used, replacement.size(), replacement);
      used += replacement.size();
      ++inPtr;
      --inLeft;
      iconv(cd_, nullptr, nullptr, nullptr, nullptr);
      if (inLeft == 0) break;
    }
    out.resize(used);
    return firstBad;
  }

 private:
  iconv_t cd_;
};

// Length of the GB18030 character that starts at `p`, from its lead and second byte.
size_t Gb18030CharLength(std::string_view bytes, size_t p) {
  const auto lead = static_cast<unsigned char>(bytes[p]);
  if (lead < 0x80 || p + 1 >= bytes.size()) return 1;
  const auto second = static_cast<unsigned char>(bytes[p + 1]);
  return (second >= 0x30 && second <= 0x39) ? 4 : 2;
}

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// The euro sign of code page 936, and its UTF-8 form.
constexpr unsigned char kEuroByte = 0x80;
constexpr std::string_view kEuro = "\xE2\x82\xAC";

// A byte that is no character, kept as U+F700 + byte (U+F780 to U+F7FF): three bytes
// EF 9E xx or EF 9F xx in UTF-8.
char* WriteEscaped(unsigned char byte, char* out) {
  const unsigned code = 0xF700u + byte;
  *out++ = char(0xE0 | (code >> 12));
  *out++ = char(0x80 | ((code >> 6) & 0x3F));
  *out++ = char(0x80 | (code & 0x3F));
  return out;
}
bool IsEscaped(std::string_view utf8, size_t at) {
  return at + 2 < utf8.size() && utf8[at] == '\xEF' &&
         (utf8[at + 1] == '\x9E' || utf8[at + 1] == '\x9F') &&
         static_cast<unsigned char>(utf8[at + 2]) >= 0x80 &&
         static_cast<unsigned char>(utf8[at + 2]) <= 0xBF;
}
unsigned char EscapedByte(std::string_view utf8, size_t at) {
  const unsigned code = ((unsigned char)utf8[at] & 0x0F) << 12 |
                        ((unsigned char)utf8[at + 1] & 0x3F) << 6 |
                        ((unsigned char)utf8[at + 2] & 0x3F);
  return static_cast<unsigned char>(code - 0xF700u);
}

// The UTF-8 form of every two-byte character, read from iconv once, so that the
// common characters are decoded by a table lookup instead of a conversion call.
class TwoByteTable {
 public:
  static const TwoByteTable& Get() {
    static const TwoByteTable table;
    return table;
  }

  // Length of the UTF-8 form of the character lead + trail (its bytes in `utf8`), or
  // 0 when the two bytes are no two-byte character.
  int Lookup(unsigned char lead, unsigned char trail, const char*& utf8) const {
    if (lead < kFirstLead || lead > kLastLead || trail < kFirstTrail || trail > kLastTrail) {
      return 0;
    }
    const Entry& entry = entries_[lead - kFirstLead][trail - kFirstTrail];
    utf8 = entry.bytes;
    return entry.length;
  }

 private:
  static constexpr unsigned kFirstLead = 0x81, kLastLead = 0xFE;
  static constexpr unsigned kFirstTrail = 0x40, kLastTrail = 0xFE;
  struct Entry {
    char bytes[3] = {};
    uint8_t length = 0;
  };

  TwoByteTable() {
    // Every pair on a line of its own: a pair that is no character only spoils its line.
    std::string pairs;
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
      for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        pairs += char(lead);
        pairs += char(trail);
        pairs += '\n';
      }
    }
    std::string decoded;
    Converter("UTF-8", "GB18030").Run(pairs, kReplacement, decoded);
    size_t at = 0;
    for (unsigned lead = kFirstLead; lead <= kLastLead; ++lead) {
      for (unsigned trail = kFirstTrail; trail <= kLastTrail; ++trail) {
        const size_t end = decoded.find('\n', at);
        if (end == std::string::npos) return;  // out of step: the rest stays with iconv
        const std::string_view utf8 = std::string_view(decoded).substr(at, end - at);
        at = end + 1;
        if (utf8.empty() || utf8.size() > 3 || utf8.find(kReplacement) != std::string_view::npos) {
          continue;
        }
        // Only 0x80 is the euro sign: A2 E3, GB18030's own, is kept as its two bytes.
        if (utf8 == kEuro || IsEscaped(utf8, 0)) continue;
        Entry& entry = entries_[lead - kFirstLead][trail - kFirstTrail];
        utf8.copy(entry.bytes, utf8.size());
        entry.length = uint8_t(utf8.size());
      }
    }
  }

  Entry entries_[kLastLead - kFirstLead + 1][kLastTrail - kFirstTrail + 1];
};

// The character at `bytes[i]` that the two-byte table does not hold: the euro byte, a
// four-byte GB18030 character, or a byte that is no character. Returns the bytes used.
size_t DecodeOther(std::string_view bytes, size_t i, char*& out, size_t& firstBad) {
  thread_local Converter converter("UTF-8", "GB18030");
  thread_local std::string piece;
  const auto byte = static_cast<unsigned char>(bytes[i]);
  if (byte == kEuroByte) {
    out = std::copy(kEuro.begin(), kEuro.end(), out);
    return 1;
  }
  auto in = [&](size_t k, unsigned lo, unsigned hi) {
    if (i + k >= bytes.size()) return false;
    const auto b = static_cast<unsigned char>(bytes[i + k]);
    return b >= lo && b <= hi;
  };
  if (in(0, 0x81, 0xFE) && in(1, 0x30, 0x39) && in(2, 0x81, 0xFE) && in(3, 0x30, 0x39) &&
      converter.Run(bytes.substr(i, 4), kReplacement, piece) == std::string::npos &&
      piece != kEuro && !IsEscaped(piece, 0)) {
    out = std::copy(piece.begin(), piece.end(), out);
    return 4;
  }
  if (firstBad == std::string::npos) firstBad = i;
  out = WriteEscaped(byte, out);
  return 1;
}

// Writes the UTF-8 form of `bytes` to `out`, which has room for 3 bytes per input byte
// (the most any byte becomes). Returns the end of the output; `firstBad` receives the
// offset of the first byte that could not be decoded.
char* DecodeInto(std::string_view bytes, char* out, size_t& firstBad) {
  const TwoByteTable& table = TwoByteTable::Get();
  const size_t n = bytes.size();
  size_t i = 0;
  while (i < n) {
    // Eight ASCII bytes at a time: most of a page is ASCII keys and numbers.
    while (i + 8 <= n) {
      uint64_t word;
      std::memcpy(&word, bytes.data() + i, 8);
      if (word & 0x8080808080808080ull) break;
      std::memcpy(out, &word, 8);
      out += 8;
      i += 8;
    }
    if (i >= n) break;
    const auto byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      *out++ = char(byte);
      ++i;
      continue;
    }
    const char* utf8 = nullptr;
    if (i + 1 < n) {
      if (const int length = table.Lookup(byte, static_cast<unsigned char>(bytes[i + 1]), utf8)) {
        for (int k = 0; k < length; ++k) *out++ = utf8[k];
        i += 2;
        continue;
      }
    }
    i += DecodeOther(bytes, i, out, firstBad);
  }
  return out;
}

}  // namespace

DecodedText DecodeGb18030(std::string_view bytes) {
  DecodedText result;
  result.utf8.resize(bytes.size() * 3);
  char* end = DecodeInto(bytes, result.utf8.data(), result.firstBadOffset);
  result.utf8.resize(size_t(end - result.utf8.data()));
  return result;
}

DecodedLines DecodeGb18030Lines(std::string_view bytes) {
  DecodedLines result;
  size_t lineFeeds = 0;
  for (const char* p = bytes.data(); (p = static_cast<const char*>(std::memchr(
                                          p, '\n', size_t(bytes.data() + bytes.size() - p))));
       ++p) {
    ++lineFeeds;
  }
  result.lines.reserve(lineFeeds + 1);
  PrepareLargeBlock(result.lines.data(), result.lines.capacity() * sizeof(std::string));
  std::string buffer;
  size_t start = 0;
  const size_t n = bytes.size();
  auto take = [&](size_t end) {
    const std::string_view line = bytes.substr(start, end - start);
    if (buffer.size() < line.size() * 3) buffer.resize(line.size() * 3);
    size_t bad = std::string::npos;
    char* last = DecodeInto(line, buffer.data(), bad);
    if (bad != std::string::npos && result.firstBadOffset == std::string::npos) {
      result.firstBadOffset = start + bad;
    }
    result.lines.emplace_back(buffer.data(), last);  // exact size: no slack in 100,000 lines
  };
  for (size_t i = 0; i < n; ++i) {
    const char c = bytes[i];
    if (c != '\r' && c != '\n') continue;
    take(i);
    if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
    start = i + 1;
  }
  if (start < n) take(n);
  return result;
}

std::string EncodeGb18030(std::string_view utf8) {
  thread_local Converter converter("GB18030", "UTF-8");
  std::string out;
  // The euro sign and kept bytes are written by hand, the runs between them by iconv.
  size_t start = 0;
  std::string piece;
  auto flush = [&](size_t end) {
    if (end == start) return;
    converter.Run(utf8.substr(start, end - start), "?", piece);
    out += piece;
  };
  for (size_t at = 0; at + 2 < utf8.size(); ++at) {
    if (utf8[at] != '\xE2' && utf8[at] != '\xEF') continue;
    if (utf8.substr(at, 3) == kEuro) {
      flush(at);
      out += char(kEuroByte);
    } else if (IsEscaped(utf8, at)) {
      flush(at);
      out += char(EscapedByte(utf8, at));
    } else {
      continue;
    }
    start = at + 3;
    at += 2;
  }
  if (start == 0) {
    converter.Run(utf8, "?", out);
    return out;
  }
  flush(utf8.size());
  return out;
}

std::string EncodeGbkHtml(std::string_view utf8) {
  std::string encoded = EncodeGb18030(utf8);
  // Four-byte sequences have a digit as their second byte; without one, GBK holds all.
  bool fourBytes = false;
  for (size_t i = 0; i + 1 < encoded.size() && !fourBytes; ++i) {
    const unsigned char c = static_cast<unsigned char>(encoded[i]);
    if (c < 0x80) continue;
    const unsigned char next = static_cast<unsigned char>(encoded[i + 1]);
    fourBytes = c >= 0x81 && next >= 0x30 && next <= 0x39;
    if (c >= 0x81 && !fourBytes) ++i;  // the second byte of a pair
  }
  if (!fourBytes || !IsValidUtf8(utf8)) return encoded;
  // Walk the characters and their bytes side by side.
  std::string out;
  out.reserve(encoded.size() + 16);
  size_t at = 0;
  for (size_t i = 0; i < utf8.size();) {
    const size_t length = std::max<size_t>(1, Utf8SequenceLength(utf8[i]));
    const unsigned char lead = static_cast<unsigned char>(encoded[at]);
    size_t bytes = 1;
    if (lead >= 0x81 && lead != kEuroByte && !(length == 3 && IsEscaped(utf8, i))) {
      const unsigned char next = static_cast<unsigned char>(encoded[at + 1]);
      bytes = next >= 0x30 && next <= 0x39 ? 4 : 2;
    }
    if (bytes == 4) {
      uint32_t code = static_cast<unsigned char>(utf8[i]) & (0xFF >> (length + 1));
      for (size_t k = 1; k < length; ++k) code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
      out += "&#" + std::to_string(code) + ";";
    } else {
      out.append(encoded, at, bytes);
    }
    at += bytes;
    i += length;
  }
  return out;
}

size_t EncodedPrefixLength(std::string_view utf8, size_t maxBytes) {
  // No character takes more bytes in GB18030 than twice its UTF-8 length.
  if (utf8.size() <= maxBytes / 2) return utf8.size();
  const std::string encoded = EncodeGb18030(utf8);
  if (encoded.size() <= maxBytes) return utf8.size();
  size_t cut = 0;
  while (cut < encoded.size()) {
    const size_t next = cut + Gb18030CharLength(encoded, cut);
    if (next > maxBytes) break;
    cut = next;
  }
  return DecodeGb18030(std::string_view(encoded).substr(0, cut)).utf8.size();
}

std::string CutToEncodedBytes(std::string_view utf8, size_t maxBytes) {
  return std::string(utf8.substr(0, EncodedPrefixLength(utf8, maxBytes)));
}

}  // namespace pagora
