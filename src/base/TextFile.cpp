#include "base/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "base/AtomicFile.h"
#include "base/Gb18030.h"
#include "base/Strings.h"
#include "base/SystemError.h"
#include "base/UserError.h"

namespace pagora {
namespace {

// Line breaks never occur inside a GB18030 character, so counting them in the raw
// bytes gives the line of a byte offset.
int LineOfOffset(const std::string& bytes, size_t offset) {
  int line = 1;
  for (size_t i = 0; i < offset && i < bytes.size(); ++i) {
    if (bytes[i] == '\n' || (bytes[i] == '\r' && (i + 1 >= bytes.size() || bytes[i + 1] != '\n'))) {
      ++line;
    }
  }
  return line;
}

}  // namespace

std::string UndecodableTextMessage(const std::string& path, int line) {
  return "文件“" + path + "”第" + std::to_string(line) +
         "行含有无法识别的字符（不是GBK/GB18030编码的文字）。";
}

TextLines ReadTextLines(const std::string& path) {
  const std::string bytes = ReadWholeFile(path);
  TextLines result;
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  const bool marked = StartsWith(bytes, kByteOrderMark);
  if (marked || (std::any_of(bytes.begin(), bytes.end(), [](char c) { return c & 0x80; }) &&
                 IsValidUtf8(bytes))) {
    result.utf8 = true;
    result.lines = SplitLines(std::string_view(bytes).substr(marked ? kByteOrderMark.size() : 0));
    return result;
  }
  DecodedLines decoded = DecodeGb18030Lines(bytes);
  result.lines = std::move(decoded.lines);
  if (decoded.firstBadOffset != std::string::npos) {
    result.firstBadLine = LineOfOffset(bytes, decoded.firstBadOffset);
  }
  return result;
}

Lines ReadTextFileStrict(const std::string& path) {
  TextLines text = ReadTextLines(path);
  if (text.firstBadLine != 0) throw UserError(UndecodableTextMessage(path, text.firstBadLine));
  return std::move(text.lines);
}

std::string EncodeTextLines(const Lines& lines) {
  // Encoded a megabyte of lines at a time: a page of hundreds of megabytes is then
  // never held a second time as one UTF-8 text. The result is reserved at the UTF-8
  // size, which the code page's bytes rarely pass: pages never touched cost nothing.
  size_t total = 0;
  for (const auto& line : lines) total += line.size() + 2;
  std::string encoded;
  encoded.reserve(total);
  std::string piece;
  constexpr size_t kPiece = 1 << 20;
  for (size_t i = 0; i < lines.size(); ++i) {
    piece += lines[i];
    piece += "\r\n";
    if (piece.size() >= kPiece || i + 1 == lines.size()) {
      encoded += EncodeGb18030(piece);
      piece.clear();
    }
  }
  return encoded;
}

void WriteTextLines(const std::string& path, const Lines& lines) {
  WriteFileAtomically(path, EncodeTextLines(lines));
}

void WriteHtmlLines(const std::string& path, const Lines& lines) {
  std::string bytes;
  for (const std::string& line : lines) {
    bytes += EncodeGbkHtml(line);
    bytes += "\r\n";
  }
  WriteFileAtomically(path, bytes);
}

TextFileWriter::TextFileWriter(std::string path, bool html) : path_(std::move(path)), html_(html) {
  fd_ = open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd_ < 0) throw UserError("无法写入文件“" + path_ + "”：" + SystemErrorText(errno));
}

TextFileWriter::~TextFileWriter() {
  if (fd_ >= 0) close(fd_);
}

void TextFileWriter::Line(std::string_view utf8) {
  // Lines are encoded together: the converter's start costs more than a short line.
  // Every character is encoded on its own, so where a piece ends changes no byte.
  lines_ += utf8;
  lines_ += "\r\n";
  if (lines_.size() >= (64u << 10)) Encode();
}

void TextFileWriter::Encode() {
  if (!html_) {
    buffer_ += EncodeGb18030(lines_);
  } else if (IsValidUtf8(lines_)) {
    buffer_ += EncodeGbkHtml(lines_);
  } else {
    // A line that is no UTF-8 is written without references; the others keep theirs.
    for (size_t start = 0; start < lines_.size();) {
      const size_t end = lines_.find("\r\n", start);
      buffer_ += EncodeGbkHtml(std::string_view(lines_).substr(start, end - start));
      buffer_ += "\r\n";
      start = end + 2;
    }
  }
  lines_.clear();
  if (buffer_.size() >= (1u << 20)) Flush();
}

void TextFileWriter::Flush() {
  size_t done = 0;
  while (done < buffer_.size()) {
    const ssize_t n = write(fd_, buffer_.data() + done, buffer_.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw UserError("无法写入文件“" + path_ + "”：" + SystemErrorText(errno));
    done += size_t(n);
  }
  buffer_.clear();
}

void TextFileWriter::Finish() {
  Encode();
  Flush();
  const int fd = fd_;
  fd_ = -1;
  if (close(fd) != 0) throw UserError("无法写入文件“" + path_ + "”：" + SystemErrorText(errno));
}

}  // namespace pagora
