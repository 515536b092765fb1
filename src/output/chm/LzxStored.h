#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace pagora::chm {

// The compressed section of a CHM as an LZX stream of stored blocks: every 32 KB frame
// of the section's data is one uncompressed LZX block (photos do not shrink, and
// storing costs nothing), with the decoder reset every other frame as the control
// data says. Readers find each frame through the reset table.
inline constexpr uint32_t kLzxFrame = 0x8000;
inline constexpr uint32_t kLzxFrameHeader = 16;  // block header and the three stored R values

// Frames that `length` bytes of section data take (the last one is filled up with
// zeros: readers always decode whole frames).
uint64_t LzxFrames(uint64_t length);
uint64_t LzxCompressedSize(uint64_t length);

// ::DataSpace/Storage/MSCompressed/ControlData and the reset table of a section of
// `length` bytes.
std::string LzxControlData();
std::string LzxResetTable(uint64_t length);

// Where a stream is written: room for the next bytes in place, then how many of them
// were filled. Photos are read straight into it, never copied between buffers.
class StreamBuffer {
 public:
  virtual ~StreamBuffer() = default;
  // At least `bytes` writable bytes.
  virtual char* Room(size_t bytes) = 0;
  virtual void Used(size_t bytes) = 0;
  void Write(std::string_view data);
};

// Turns the section's data into the stream, as it comes.
class LzxStoredWriter {
 public:
  explicit LzxStoredWriter(StreamBuffer& out) : out_(out) {}
  void Write(std::string_view data);
  // `size` bytes that `read(into, n)` puts into the stream (it fills all n or throws).
  void WriteFrom(uint64_t size, const std::function<void(char* into, size_t n)>& read);
  // Fills the last frame with zeros.
  void Finish();

 private:
  // Room for the next piece of a frame, at most `wanted` bytes; the frame's header
  // goes first when a frame begins.
  size_t NextPiece(size_t wanted);
  void Filled(size_t bytes);

  StreamBuffer& out_;
  uint64_t frames_ = 0;
  size_t inFrame_ = 0;
};

}  // namespace pagora::chm
