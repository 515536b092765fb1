/*
 * Walks a JPEG's marker segments from its start-of-image marker to the start of scan, reading each
 * big-endian length. JpegWithoutMetadata copies the segments it keeps and then the rest byte for
 * byte, JpegColourProfile collects the ICC segments, and WithSegments splices given segments in
 * after a leading APP0.
 */
#include "base/JpegMetadata.h"

#include <cstdint>

namespace pagora {

std::optional<std::string> JpegWithoutMetadata(std::string_view jpeg) {
  if (jpeg.size() < 4 || uint8_t(jpeg[0]) != 0xFF || uint8_t(jpeg[1]) != 0xD8) return std::nullopt;
  std::string out(jpeg.substr(0, 2));
  size_t at = 2;
  while (at + 4 <= jpeg.size()) {
    if (uint8_t(jpeg[at]) != 0xFF) return std::nullopt;
    const uint8_t marker = uint8_t(jpeg[at + 1]);
    if (marker == 0xFF) {  // fill bytes before a marker
      ++at;
      continue;
    }
    // The length counts its own two bytes but not the marker. For FF E1 00 10 the segment spans 2
    // + 16 = 18 bytes.
    const size_t length = size_t(uint8_t(jpeg[at + 2])) << 8 | uint8_t(jpeg[at + 3]);
    if (length < 2 || at + 2 + length > jpeg.size()) return std::nullopt;
    if (marker == 0xDA) {  // start of scan: the rest is picture data, kept as it is
      out.append(jpeg.substr(at));
      return out;
    }
    const bool application = marker >= 0xE0 && marker <= 0xEF;
    // APP0, APP2 and APP14 stay, while every other APPn and the comment marker FE are dropped; all
    // non-APP segments such as tables and frame headers are kept.
    const bool kept = !application || marker == 0xE0 || marker == 0xE2 || marker == 0xEE;
    if (kept && marker != 0xFE) out.append(jpeg.substr(at, 2 + length));
    at += 2 + length;
  }
  // Running out of bytes before a start of scan means the segments never reached the picture data.
  return std::nullopt;
}

std::string JpegColourProfile(std::string_view jpeg) {
  std::string profile;
  if (jpeg.size() < 4 || uint8_t(jpeg[0]) != 0xFF || uint8_t(jpeg[1]) != 0xD8) return profile;
  for (size_t at = 2; at + 4 <= jpeg.size();) {
    if (uint8_t(jpeg[at]) != 0xFF) break;
    const uint8_t marker = uint8_t(jpeg[at + 1]);
    if (marker == 0xFF) {
      ++at;
      continue;
    }
    const size_t length = size_t(uint8_t(jpeg[at + 2])) << 8 | uint8_t(jpeg[at + 3]);
    // The profile collection stops quietly at the picture data or at the first malformed length,
    // returning whatever was found so far.
    if (marker == 0xDA || length < 2 || at + 2 + length > jpeg.size()) break;
    // The 12-byte identifier, including its NUL, follows the marker and length.
    if (marker == 0xE2 && jpeg.substr(at + 4, 12) == std::string_view("ICC_PROFILE\0", 12)) {
      profile.append(jpeg.substr(at, 2 + length));
    }
    at += 2 + length;
  }
  return profile;
}

std::string WithSegments(std::string_view jpeg, std::string_view segments) {
  size_t at = 2;
  // Only an APP0 directly after start-of-image is skipped over; otherwise the segments go right
  // after the start marker.
  if (jpeg.size() >= 6 && uint8_t(jpeg[2]) == 0xFF && uint8_t(jpeg[3]) == 0xE0) {
    at += 2 + (size_t(uint8_t(jpeg[4])) << 8 | uint8_t(jpeg[5]));
  }
  // A leading APP0 whose length runs past the end falls back to inserting right after the start
  // marker.
  if (at > jpeg.size()) at = 2;
  std::string out(jpeg.substr(0, at));
  out.append(segments);
  out.append(jpeg.substr(at));
  return out;
}

}  // namespace pagora
