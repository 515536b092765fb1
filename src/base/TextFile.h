#pragma once

#include <string>
#include <vector>

#include "base/KeyValueLines.h"

namespace pagora {

// Text files of the system: the Chinese code page, lines ended by CR LF on write;
// CR, LF and CR LF are all accepted on read.

struct TextLines {
  Lines lines;
  // 1-based number of the first line that held bytes outside the code page (each
  // kept as private-use characters), or 0 when the whole file decoded.
  int firstBadLine = 0;
  // The file was UTF-8 (with a byte-order mark, or valid UTF-8 beyond ASCII, which
  // text in the code page with Chinese in it never is): read as such. It is written
  // back in the code page.
  bool utf8 = false;
};

// Reads what can be read; undecodable bytes are marked, never dropped silently.
// Throws UserError when the file cannot be read at all.
TextLines ReadTextLines(const std::string& path);

// Reads a file that must be clean text; undecodable bytes are an error naming the
// file and the line.
Lines ReadTextFileStrict(const std::string& path);

// The message for undecodable bytes in `path` at `line`.
std::string UndecodableTextMessage(const std::string& path, int line);

std::string EncodeTextLines(const Lines& lines);

// Writes every line followed by CR LF, atomically.
void WriteTextLines(const std::string& path, const Lines& lines);
// An HTML file in the code page: what GBK lacks is written as character references.
void WriteHtmlLines(const std::string& path, const Lines& lines);

// Writes a new text file line by line, in the code page with CR LF, without holding it
// in memory: a generated page of 100,000 items streams through it. For files made in
// a temporary folder, which are moved into place whole. Throws UserError.
class TextFileWriter {
 public:
  // `html`: a web page, whose characters outside GBK are written as references.
  explicit TextFileWriter(std::string path, bool html = false);
  ~TextFileWriter();
  TextFileWriter(const TextFileWriter&) = delete;
  TextFileWriter& operator=(const TextFileWriter&) = delete;

  void Line(std::string_view utf8);
  // Writes what is buffered and closes the file.
  void Finish();

 private:
  void Encode();
  void Flush();

  std::string path_;
  bool html_ = false;
  int fd_ = -1;
  std::string lines_;   // UTF-8, encoded some tens of kilobytes at a time
  std::string buffer_;  // encoded, written a megabyte at a time
};

}  // namespace pagora
