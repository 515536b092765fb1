#include "base/ZipWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <libdeflate.h>
#include <zlib.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>

#include "base/AtomicFile.h"
#include "base/Paths.h"
#include "base/SystemError.h"
#include "base/UserError.h"

namespace fs = std::filesystem;

namespace pagora {
namespace {

// Sizes, offsets and counts from these on are written in the ZIP64 extensions; an
// archive that needs none is written without them, as every reader knows it.
constexpr uint64_t kZip32Limit = 0xFFFFFFFFull;
constexpr size_t kZip32Entries = 0xFFFF;

[[noreturn]] void Fail(const std::string& archive, const std::string& why) {
  throw UserError("无法写入压缩文件“" + archive + "”：" + why);
}

struct Planned {
  const ZipEntry* entry;
  bool store = true;
  uint64_t size = 0;  // bytes of the file
  uint32_t crc = 0;
  std::string deflated;  // the compressed data of a deflated entry, until it is written
  uint64_t packed = 0;   // its size, kept for the central directory
  uint16_t time = 0, date = 0;
  uint64_t offset = 0;  // of its local header
  std::string error;
};

void Put16(std::string& out, uint32_t v) {
  out += char(v & 0xFF);
  out += char((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}
void Put64(std::string& out, uint64_t v) {
  Put32(out, uint32_t(v & 0xFFFFFFFF));
  Put32(out, uint32_t(v >> 32));
}

void DosTime(time_t when, Planned& p) {
  std::tm t{};
  localtime_r(&when, &t);
  if (t.tm_year < 80) {  // ZIP times start in 1980
    t = std::tm{};
    t.tm_mday = 1;
    t.tm_year = 80;
  }
  p.time = uint16_t(t.tm_hour << 11 | t.tm_min << 5 | t.tm_sec / 2);
  p.date = uint16_t((t.tm_year - 80) << 9 | (t.tm_mon + 1) << 5 | t.tm_mday);
}

// The CRC of a stored file, read in blocks that stay in the processor's cache. zlib's
// CRC would take longer than the kernel's copy of the file; libdeflate's keeps pace.
std::string CrcOfFile(Planned& p) {
  const int fd = open(p.entry->source.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return SystemErrorText(errno);
  thread_local std::vector<unsigned char> buffer(256 * 1024);
  uint32_t crc = 0;
  uint64_t seen = 0;
  ssize_t n;
  while ((n = read(fd, buffer.data(), buffer.size())) > 0) {
    crc = libdeflate_crc32(crc, buffer.data(), size_t(n));
    seen += uint64_t(n);
  }
  const int error = n < 0 ? errno : 0;
  close(fd);
  if (error) return SystemErrorText(error);
  if (seen != p.size) return "文件在打包时被改变";
  p.crc = crc;
  return {};
}

std::string Deflate(Planned& p) {
  // Read and deflated a megabyte at a time: only the deflated bytes are kept, so a
  // generated page of hundreds of megabytes is never in memory whole.
  const int in = open(p.entry->source.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return p.entry->source + "：" + SystemErrorText(errno);
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{in};
  z_stream z{};
  if (deflateInit2(&z, 6, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK) return "zlib";
  std::vector<char> chunk(1 << 20);
  std::string out(1 << 16, '\0');
  uint32_t crc = 0;
  p.size = 0;
  p.deflated.clear();
  int rc = Z_OK;
  bool end = false;
  while (!end) {
    ssize_t n = read(in, chunk.data(), chunk.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      deflateEnd(&z);
      return p.entry->source + "：" + SystemErrorText(errno);
    }
    end = n == 0;
    p.size += uint64_t(n);
    crc = libdeflate_crc32(crc, chunk.data(), size_t(n));
    z.next_in = reinterpret_cast<Bytef*>(chunk.data());
    z.avail_in = uInt(n);
    do {
      z.next_out = reinterpret_cast<Bytef*>(out.data());
      z.avail_out = uInt(out.size());
      rc = deflate(&z, end ? Z_FINISH : Z_NO_FLUSH);
      if (rc == Z_STREAM_ERROR) {
        deflateEnd(&z);
        return "zlib";
      }
      p.deflated.append(out.data(), out.size() - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  if (rc != Z_STREAM_END) return "zlib";
  p.crc = crc;
  p.packed = p.deflated.size();
  // Deflating what does not shrink only costs the reader: store it instead.
  if (p.deflated.size() >= p.size) {
    p.store = true;
    std::string().swap(p.deflated);
  }
  return {};
}

class Output {
 public:
  Output(int fd, const std::string& archive) : fd_(fd), archive_(archive) {}
  void Write(const char* data, size_t size) {
    while (size > 0) {
      const ssize_t n = write(fd_, data, size);
      if (n < 0) {
        if (errno == EINTR) continue;
        Fail(archive_, SystemErrorText(errno));
      }
      data += n;
      size -= size_t(n);
      written_ += uint64_t(n);
    }
  }
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  // The file's bytes, copied by the kernel where it can.
  void CopyFrom(const std::string& source, uint64_t size) {
    const int in = open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) Fail(archive_, source + "：" + SystemErrorText(errno));
    uint64_t left = size;
    while (left > 0) {
      const ssize_t n = copy_file_range(in, nullptr, fd_, nullptr, left, 0);
      if (n > 0) {
        left -= uint64_t(n);
        written_ += uint64_t(n);
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      break;  // not supported here, or the end: copy the rest by hand
    }
    std::vector<char> buffer(left > 0 ? 1 << 20 : 0);
    while (left > 0) {
      const ssize_t n = read(in, buffer.data(), std::min<uint64_t>(buffer.size(), left));
      if (n <= 0) {
        close(in);
        Fail(archive_, source + "：文件在打包时被改变");
      }
      Write(buffer.data(), size_t(n));
      left -= uint64_t(n);
    }
    close(in);
  }
  uint64_t Written() const { return written_; }

 private:
  int fd_;
  const std::string& archive_;
  uint64_t written_ = 0;
};

uint64_t PackedSize(const Planned& p) { return p.store ? p.size : p.packed; }

// A local header holds both sizes in its ZIP64 field when either is too large for its
// own; a central header holds there the sizes and the offset that are, in that order.
bool LocalNeedsZip64(const Planned& p) { return p.size >= kZip32Limit || PackedSize(p) >= kZip32Limit; }

std::string Zip64Field(const std::vector<uint64_t>& values) {
  std::string extra;
  if (values.empty()) return extra;
  Put16(extra, 0x0001);
  Put16(extra, uint32_t(values.size() * 8));
  for (const uint64_t v : values) Put64(extra, v);
  return extra;
}

uint32_t Clipped(uint64_t v) { return v >= kZip32Limit ? uint32_t(kZip32Limit) : uint32_t(v); }

// The fields the local and the central header share, from "version needed" on, with
// the length of the extra field that follows the name. A size too large for its field,
// or both when `sizesInExtra`, stands in the ZIP64 field instead.
void PutCommonFields(std::string& h, const Planned& p, bool zip64, bool sizesInExtra, size_t extra) {
  Put16(h, zip64 ? 45 : 20);  // version needed
  Put16(h, 0x0800);           // names are UTF-8
  Put16(h, p.store ? 0 : 8);
  Put16(h, p.time);
  Put16(h, p.date);
  Put32(h, p.crc);
  Put32(h, sizesInExtra ? uint32_t(kZip32Limit) : Clipped(PackedSize(p)));
  Put32(h, sizesInExtra ? uint32_t(kZip32Limit) : Clipped(p.size));
  Put16(h, uint32_t(p.entry->name.size()));
  Put16(h, uint32_t(extra));
}

std::string LocalHeader(const Planned& p) {
  const bool zip64 = LocalNeedsZip64(p);
  const std::string extra = zip64 ? Zip64Field({p.size, PackedSize(p)}) : "";
  std::string h;
  Put32(h, 0x04034b50);
  // Both sizes move to the ZIP64 field together.
  PutCommonFields(h, p, zip64, zip64, extra.size());
  return h + p.entry->name + extra;
}

std::string CentralHeader(const Planned& p) {
  std::vector<uint64_t> large;
  if (p.size >= kZip32Limit) large.push_back(p.size);
  if (PackedSize(p) >= kZip32Limit) large.push_back(PackedSize(p));
  if (p.offset >= kZip32Limit) large.push_back(p.offset);
  const std::string extra = Zip64Field(large);
  std::string h;
  Put32(h, 0x02014b50);
  Put16(h, large.empty() ? 0x0314 : 0x032D);  // made by: Unix, 2.0 (4.5 with ZIP64)
  PutCommonFields(h, p, !large.empty(), false, extra.size());
  Put16(h, 0);  // comment
  Put16(h, 0);  // disk
  Put16(h, 0);  // internal attributes
  Put32(h, 0100644u << 16);
  Put32(h, Clipped(p.offset));
  return h + p.entry->name + extra;
}

// The end of the central directory; with the ZIP64 record and its locator before it
// when the count, the directory's size or its place is too large for the classic one.
std::string EndOfDirectory(uint64_t entries, uint64_t directorySize, uint64_t directoryStart) {
  std::string end;
  const bool zip64 = entries >= kZip32Entries || directorySize >= kZip32Limit || directoryStart >= kZip32Limit;
  if (zip64) {
    const uint64_t recordStart = directoryStart + directorySize;
    Put32(end, 0x06064b50);
    Put64(end, 44);      // the record's size after this field
    Put16(end, 0x032D);  // made by
    Put16(end, 45);      // version needed
    Put32(end, 0);       // this disk
    Put32(end, 0);       // the directory's disk
    Put64(end, entries);
    Put64(end, entries);
    Put64(end, directorySize);
    Put64(end, directoryStart);
    Put32(end, 0x07064b50);
    Put32(end, 0);  // the record's disk
    Put64(end, recordStart);
    Put32(end, 1);  // disks
  }
  Put32(end, 0x06054b50);
  Put16(end, 0);
  Put16(end, 0);
  const uint32_t count = entries >= kZip32Entries ? uint32_t(kZip32Entries) : uint32_t(entries);
  Put16(end, count);
  Put16(end, count);
  Put32(end, Clipped(directorySize));
  Put32(end, Clipped(directoryStart));
  Put16(end, 0);
  return end;
}

}  // namespace

std::vector<ZipEntry> ZipEntriesOfFolder(const std::string& root, const std::string& exclude) {
  std::vector<ZipEntry> entries;
  std::error_code error;
  const fs::path base = fs::path(root).lexically_normal().parent_path() /
                        fs::path(root).lexically_normal().filename();
  const fs::path skip = exclude.empty() ? fs::path() : fs::weakly_canonical(exclude, error);
  for (auto it = fs::recursive_directory_iterator(base, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file()) continue;
    if (IsTemporaryFileName(it->path().filename().string())) continue;  // a killed write's
    if (!skip.empty() && fs::weakly_canonical(it->path(), error) == skip) continue;
    // Named by where they lie, not where a link leads.
    entries.push_back({it->path().string(), it->path().lexically_relative(base).generic_string()});
  }
  std::sort(entries.begin(), entries.end(),
            [](const ZipEntry& a, const ZipEntry& b) { return a.name < b.name; });
  return entries;
}

void WriteZip(const std::string& archive, const std::vector<ZipEntry>& entries,
              const std::function<void(int percent)>& progress) {
  std::vector<Planned> plan(entries.size());
  uint64_t total = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    Planned& p = plan[i];
    p.entry = &entries[i];
    struct stat st {};
    if (stat(p.entry->source.c_str(), &st) != 0)
      Fail(archive, p.entry->source + "：" + SystemErrorText(errno));
    p.size = uint64_t(st.st_size);
    DosTime(st.st_mtime, p);
    p.store = IsCompressedAlready(p.entry->name);
    total += p.size;
  }
  // Check sums and deflating run on worker threads, ahead of the writer, which copies
  // entry i while the workers prepare the entries after it.
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  std::vector<std::atomic<bool>> ready(plan.size());
  auto work = [&] {
    for (size_t i = next++; i < plan.size() && !stop; i = next++) {
      plan[i].error = plan[i].store ? CrcOfFile(plan[i]) : Deflate(plan[i]);
      ready[i].store(true, std::memory_order_release);
      ready[i].notify_one();
    }
  };
  // The writer keeps one core busy with the kernel's copy; the others prepare.
  std::vector<std::jthread> workers;
  const unsigned count = std::clamp(std::thread::hardware_concurrency(), 2u, 8u) - 1;
  for (unsigned w = 0; w < count; ++w) workers.emplace_back(work);
  struct StopWorkers {
    std::atomic<bool>& stop;
    ~StopWorkers() { stop = true; }
  } stopWorkers{stop};

  std::string temp = FolderOf(archive) + "." + FileNameOf(archive) + ".tmp-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) Fail(archive, SystemErrorText(errno));
  try {
    Output out(fd, archive);
    int shown = -1;
    for (size_t i = 0; i < plan.size(); ++i) {
      Planned& p = plan[i];
      ready[i].wait(false, std::memory_order_acquire);
      if (!p.error.empty()) Fail(archive, p.entry->source + "：" + p.error);
      p.offset = out.Written();
      out.Write(LocalHeader(p));
      if (p.store) {
        out.CopyFrom(p.entry->source, p.size);
      } else {
        out.Write(p.deflated);
        std::string().swap(p.deflated);  // written: its memory goes back
      }
      const int percent = total ? int(std::min<uint64_t>(100, out.Written() * 100 / total)) : 100;
      if (progress && percent != shown) progress(shown = percent);
    }
    const uint64_t directoryStart = out.Written();
    std::string directory;
    for (const Planned& p : plan) directory += CentralHeader(p);
    out.Write(directory);
    const std::string end = EndOfDirectory(plan.size(), directory.size(), directoryStart);
    out.Write(end);
    if (progress && shown != 100) progress(100);
    fchmod(fd, NewFileMode());
    if (close(fd) != 0) Fail(archive, SystemErrorText(errno));
  } catch (...) {
    close(fd);
    unlink(temp.c_str());
    throw;
  }
  if (rename(temp.c_str(), archive.c_str()) != 0) {
    const int error = errno;
    unlink(temp.c_str());
    Fail(archive, SystemErrorText(error));
  }
}

}  // namespace pagora
