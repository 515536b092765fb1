#include "output/MhtWriter.h"

#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <vector>

#include "base/AtomicFile.h"
#include "base/Base64.h"
#include "base/Gb18030.h"
#include "base/Paths.h"
#include "base/Strings.h"
#include "base/SystemError.h"
#include "base/UserError.h"
#include "platform/Ui.h"

namespace pagora {
namespace {

constexpr std::string_view kDelimiter = "------=_NextPart_000_0000_01C77F8C.1961B050";
constexpr size_t kLineLength = 76;

void Line(std::string& out, std::string_view text) {
  out.append(text);
  out.append("\r\n");
}

// The file's base64 in lines of 76 characters; a CR LF follows every full line, the
// last one too, and an empty file gives one empty line.
void AppendFileLines(std::string_view bytes, std::string& out) {
  if (bytes.empty()) {
    Line(out, "");
    return;
  }
  AppendBase64Lines(bytes, kLineLength, out);
  // 57 bytes make a full line; a file of whole lines gets one more CR LF.
  if (bytes.size() % (kLineLength / 4 * 3) == 0) Line(out, "");
}

// The archive is written as it is made, into a temporary file that replaces the
// target only when complete.
class ArchiveFile {
 public:
  explicit ArchiveFile(const std::string& target) : target_(target) {
    temp_ = FolderOf(target) + "." + FileNameOf(target) + ".tmp-XXXXXX";
    const int fd = mkstemp(temp_.data());
    if (fd < 0 || !(file_ = fdopen(fd, "wb"))) {
      throw UserError("无法写入文件“" + target + "”：" + SystemErrorText(errno));
    }
  }
  ~ArchiveFile() {
    if (file_) {
      std::fclose(file_);
      unlink(temp_.c_str());
    }
  }
  void Write(std::string& chunk) {
    if (std::fwrite(chunk.data(), 1, chunk.size(), file_) != chunk.size()) Fail(errno);
    chunk.clear();
  }
  void Finish() {
    fchmod(fileno(file_), NewFileMode());
    const int rc = std::fclose(file_);
    file_ = nullptr;
    if (rc != 0 || rename(temp_.c_str(), target_.c_str()) != 0) {
      const int error = errno;
      unlink(temp_.c_str());
      Fail(error);
    }
  }

 private:
  [[noreturn]] void Fail(int error) {
    throw UserError("无法写入文件“" + target_ + "”：" + SystemErrorText(error));
  }
  std::string target_, temp_;
  FILE* file_ = nullptr;
};

// The document as one line of base64, its lines ended by CR LF (CR, LF or CR LF in
// the file; the last line too). Read and encoded a megabyte at a time: a generated
// page of hundreds of megabytes is never in memory whole.
void WriteDocumentPart(const std::string& path, ArchiveFile& archive) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw UserError("无法读取文件“" + path + "”：" + SystemErrorText(errno));
  std::vector<char> chunk(1 << 20);
  std::string lines, carry, encoded;
  bool afterCr = false, lineOpen = false;
  while (in) {
    in.read(chunk.data(), std::streamsize(chunk.size()));
    const size_t n = size_t(in.gcount());
    if (n == 0) break;
    lines = std::move(carry);
    carry.clear();
    for (size_t i = 0; i < n; ++i) {
      const char c = chunk[i];
      if (c == '\n' && afterCr) {
        afterCr = false;
        continue;  // the LF of a CR LF already ended its line
      }
      afterCr = c == '\r';
      if (c == '\r' || c == '\n') {
        lines += "\r\n";
        lineOpen = false;
      } else {
        lines += c;
        lineOpen = true;
      }
    }
    // Whole groups of three bytes now; the rest waits for the next chunk.
    const size_t whole = lines.size() / 3 * 3;
    carry.assign(lines, whole, std::string::npos);
    lines.resize(whole);
    AppendBase64(lines, encoded);
    archive.Write(encoded);
  }
  if (in.bad()) throw UserError("无法读取文件“" + path + "”：" + SystemErrorText(errno));
  if (lineOpen) carry += "\r\n";
  AppendBase64(carry, encoded);
  archive.Write(encoded);
}

std::string ContentTypeOf(const std::string& path) {
  const std::string extension = ToUpperAscii(ExtensionOf(path));
  if (extension == ".JPG") return "Content-Type: image/jpeg";
  if (extension == ".HTM") return "Content-Type: text/html;";
  if (extension == ".GIF") return "Content-Type: image/gif";
  // The files of a web page the user imported into a book: a part without a type is
  // plain text to a reader.
  static const std::pair<const char*, const char*> kOthers[] = {
      {".JPEG", "image/jpeg"}, {".PNG", "image/png"},       {".BMP", "image/bmp"},
      {".WEBP", "image/webp"}, {".SVG", "image/svg+xml"},   {".HTML", "text/html;"},
      {".CSS", "text/css"},    {".JS", "text/javascript"},  {".XML", "text/xml"},
      {".OGG", "audio/ogg"}};
  for (const auto& [known, type] : kOthers) {
    if (extension == known) return std::string("Content-Type: ") + type;
  }
  return {};
}

}  // namespace

std::string WriteMht(const MhtRequest& request, Ui& ui) {
  BusyCursor busy(ui);
  std::string out;
  Line(out, EncodeGb18030("From: <由 Pagora 2007 保存>"));
  // A number with characters GBK lacks is named in UTF-8, which every reader knows.
  const std::string number = EncodeGb18030(request.number);
  Line(out, number == EncodeGbkHtml(request.number)
                ? "Subject: =?gb2312?B?" + Base64(number) + "?="
                : "Subject: =?utf-8?B?" + Base64(request.number) + "?=");
  Line(out, "Date: Sun, 15 Apr 2007 18:30:10 +0800");
  Line(out, "MIME-Version: 1.0");
  Line(out, "Content-Type: multipart/related;");
  Line(out, "\ttype=\"text/html\";");
  Line(out, "\tboundary=\"----=_NextPart_000_0000_01C77F8C.1961B050\"");
  Line(out, "X-MimeOLE: Produced By Pagora 2007");
  Line(out, "");
  Line(out, "This is a multi-part message in MIME format.");
  Line(out, "");
  Line(out, kDelimiter);
  Line(out, "Content-Type: text/html;");
  // The document's bytes are the code page's in both languages.
  Line(out, request.chinese ? "\tcharset=\"gb2312\"" : "\tcharset=\"gbk\"");
  Line(out, "Content-Transfer-Encoding: Base64");
  Line(out, std::string("Content-Location: ") + kMhtBase);
  Line(out, "");

  const std::string target =
      request.outputPath.empty() ? request.htmlPath + ".mht" : request.outputPath;
  ArchiveFile archive(target);
  archive.Write(out);
  WriteDocumentPart(request.htmlPath, archive);
  Line(out, "");
  archive.Write(out);

  const int count = int(request.files.size());
  for (int i = 0; i < count; ++i) {
    const std::string& path = request.files[size_t(i)].source;
    ui.ShowProgress("总计文件 " + std::to_string(count) + " 个，当前正在处理第 " +
                        std::to_string(i + 1) + " 个。",
                    50 + (50 * (i + 1)) / count, 100);
    const std::string bytes = ReadWholeFile(path);
    Line(out, "");
    Line(out, kDelimiter);
    if (const std::string type = ContentTypeOf(path); !type.empty()) Line(out, type);
    Line(out, "Content-Transfer-Encoding: base64");
    // As a browser resolves the page's reference against the base: the name's UTF-8,
    // percent-encoded.
    Line(out, std::string("Content-Location: ") + kMhtBase + request.folder +
                  PercentEncode(request.files[size_t(i)].name, true));
    Line(out, "");
    AppendFileLines(bytes, out);
    Line(out, "");
    archive.Write(out);
  }
  Line(out, std::string(kDelimiter) + "--");
  archive.Write(out);
  archive.Finish();
  return target;
}

}  // namespace pagora
