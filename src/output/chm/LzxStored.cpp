#include "output/chm/LzxStored.h"

#include <algorithm>
#include <cstring>

#include "output/chm/ChmBytes.h"

namespace pagora::chm {
namespace {

// The decoder starts afresh every this many frames (the control data's reset interval
// and window, both counted in 32 KB units).
constexpr uint32_t kResetInterval = 2;
constexpr uint32_t kWindowSize = 2;

// Bits packed most significant first into 16-bit words, stored little-endian, as an
// LZX decoder reads them.
class BitPacker {
 public:
  void Put(uint32_t value, int bits) {
    for (int i = bits - 1; i >= 0; --i) {
      word_ = uint16_t((word_ << 1) | ((value >> i) & 1));
      if (++count_ == 16) Flush();
    }
  }
  // Pads the last word with zeros.
  std::string Take() {
    if (count_ > 0) {
      word_ = uint16_t(word_ << (16 - count_));
      Flush();
    }
    return std::move(out_);
  }

 private:
  void Flush() {
    PutU16(out_, word_);
    word_ = 0;
    count_ = 0;
  }
  std::string out_;
  uint16_t word_ = 0;
  int count_ = 0;
};

// A frame's block header: after a reset the "no E8 translation" bit, then the block
// type (3: uncompressed) and its size; the bits are padded to the next word, which
// is where the decoder takes the stored R0, R1 and R2 from.
std::string FrameHeader(bool reset) {
  BitPacker bits;
  if (reset) bits.Put(0, 1);
  bits.Put(3, 3);
  bits.Put(kLzxFrame, 24);
  std::string header = bits.Take();
  for (int r = 0; r < 3; ++r) PutU32(header, 1);
  return header;
}

}  // namespace

uint64_t LzxFrames(uint64_t length) {
  return length == 0 ? 1 : (length + kLzxFrame - 1) / kLzxFrame;
}

uint64_t LzxCompressedSize(uint64_t length) {
  return LzxFrames(length) * (kLzxFrameHeader + kLzxFrame);
}

std::string LzxControlData() {
  std::string data;
  PutU32(data, 6);  // DWORDs that follow
  data += "LZXC";
  PutU32(data, 2);  // version: sizes in 32 KB units
  PutU32(data, kResetInterval);
  PutU32(data, kWindowSize);
  PutU32(data, 1);  // windows per reset
  PutU32(data, 0);
  return data;
}

std::string LzxResetTable(uint64_t length) {
  const uint64_t frames = LzxFrames(length);
  std::string table;
  PutU32(table, 2);  // version
  PutU32(table, uint32_t(frames + 1));
  PutU32(table, 8);     // entry size
  PutU32(table, 0x28);  // header size
  PutU64(table, frames * kLzxFrame);
  PutU64(table, LzxCompressedSize(length));
  PutU64(table, kLzxFrame);
  // Where each frame starts, and where the stream ends.
  for (uint64_t i = 0; i <= frames; ++i) PutU64(table, i * (kLzxFrameHeader + kLzxFrame));
  return table;
}

void StreamBuffer::Write(std::string_view data) {
  if (data.empty()) return;
  std::memcpy(Room(data.size()), data.data(), data.size());
  Used(data.size());
}

size_t LzxStoredWriter::NextPiece(size_t wanted) {
  if (inFrame_ == 0) {
    static const std::string kHeaders[2] = {FrameHeader(false), FrameHeader(true)};
    out_.Write(kHeaders[frames_ % kResetInterval == 0 ? 1 : 0]);
  }
  return std::min<size_t>(wanted, kLzxFrame - inFrame_);
}

void LzxStoredWriter::Filled(size_t bytes) {
  out_.Used(bytes);
  inFrame_ += bytes;
  if (inFrame_ == kLzxFrame) {
    inFrame_ = 0;
    ++frames_;
  }
}

void LzxStoredWriter::Write(std::string_view data) {
  while (!data.empty()) {
    const size_t take = NextPiece(data.size());
    std::memcpy(out_.Room(take), data.data(), take);
    Filled(take);
    data.remove_prefix(take);
  }
}

void LzxStoredWriter::WriteFrom(uint64_t size,
                                const std::function<void(char* into, size_t n)>& read) {
  while (size > 0) {
    const size_t take = NextPiece(size_t(std::min<uint64_t>(size, kLzxFrame)));
    read(out_.Room(take), take);
    Filled(take);
    size -= take;
  }
}

void LzxStoredWriter::Finish() {
  if (inFrame_ > 0 || frames_ == 0) {
    const size_t rest = NextPiece(kLzxFrame);
    std::memset(out_.Room(rest), 0, rest);
    Filled(rest);
  }
}

}  // namespace pagora::chm
