/*
 * Reads ZIP archives through libzip. Entry names come back in archive order, or one entry's bytes
 * are read out. Each call opens the archive read-only and closes it before returning, and an
 * archive that fails to open gives an empty result.
 */
#include "support/ZipFiles.h"

#include <zip.h>

#include <algorithm>

namespace pagora::test {

std::vector<std::string> ZipNames(const std::string& archive) {
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  std::vector<std::string> names;
  if (!zip) return names;
  for (zip_int64_t i = 0; i < zip_get_num_entries(zip, 0); ++i) {
    names.push_back(zip_get_name(zip, zip_uint64_t(i), 0));
  }
  zip_close(zip);
  return names;
}

std::string ZipEntry(const std::string& archive, const std::string& name) {
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  if (!zip) return {};
  std::string bytes;
  zip_stat_t stat;
  if (zip_stat(zip, name.c_str(), 0, &stat) == 0) {
    if (zip_file_t* file = zip_fopen(zip, name.c_str(), 0)) {
      bytes.resize(size_t(stat.size));
      // A failed read returns -1, which becomes 0 and leaves the string empty; a short read trims
      // it to the bytes actually read.
      bytes.resize(size_t(std::max<zip_int64_t>(0, zip_fread(file, bytes.data(), stat.size))));
      zip_fclose(file);
    }
  }
  zip_close(zip);
  return bytes;
}

}  // namespace pagora::test
