/*
 * Hashes a byte view into 32 lowercase hex digits. Two 64-bit lanes absorb each full 8-byte word,
 * then the leftover bytes and each lane's rotated partner are folded in and finished by Mix.
 */
#include "base/ContentHash.h"

#include <cstdint>
#include <cstring>

namespace pagora {
namespace {

uint64_t Mix(uint64_t x) {
  x ^= x >> 33;
  x *= 0xff51afd7ed558ccdULL;
  x ^= x >> 33;
  x *= 0xc4ceb9fe1a85ec53ULL;
  x ^= x >> 33;
  return x;
}

uint64_t Rotated(uint64_t x, int bits) {
  return x << bits | x >> (64 - bits);
}

}  // namespace

std::string ContentHash(std::string_view bytes) {
  // Eight bytes at a time into two lanes of different multipliers and rotations.
  uint64_t a = 0x9E3779B97F4A7C15ULL ^ bytes.size();
  uint64_t b = 0xC2B2AE3D27D4EB4FULL + bytes.size();
  size_t at = 0;
  for (; at + 8 <= bytes.size(); at += 8) {
    uint64_t word;
    std::memcpy(&word, bytes.data() + at, 8);
    a = Rotated(a ^ word, 29) * 0x87C37B91114253D5ULL;
    b = Rotated(b + word, 31) * 0x4CF5AD432745937FULL;
  }
  uint64_t tail = 0;
  // The 0 to 7 bytes left after the loop fill the start of a zeroed word: a 13-byte input feeds
  // one word to the loop and 5 bytes here.
  std::memcpy(&tail, bytes.data() + at, bytes.size() - at);
  a = Mix(a ^ tail ^ Rotated(b, 17));
  b = Mix(b + tail + Rotated(a, 23));
  static const char* digits = "0123456789abcdef";
  std::string text(32, '0');
  for (int i = 0; i < 16; ++i) {
    text[size_t(i)] = digits[(a >> (60 - 4 * i)) & 15];
    text[size_t(16 + i)] = digits[(b >> (60 - 4 * i)) & 15];
  }
  return text;
}

}  // namespace pagora
