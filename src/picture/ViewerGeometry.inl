// The template part of ViewerGeometry.h.
#pragma once

#include "base/Paths.h"

namespace pagora {

template <class Taken>
std::string NextCopyPath(const std::string& path, Taken&& taken) {
  // The name without its extension, whatever its length: "a.jpeg" gives "a(2).jpeg".
  // Copies are JPEG files: a PNG, GIF or BMP original gives "a.jpg", then "a(2).jpg".
  const std::string extension = ExtensionOf(path);
  const std::string base = path.substr(0, path.size() - extension.size());
  const std::string copyExtension = IsJpegName(path) ? extension : std::string(".jpg");
  std::string copy = base + copyExtension;
  for (int n = 2; taken(copy); ++n) copy = base + "(" + std::to_string(n) + ")" + copyExtension;
  return copy;
}

}  // namespace pagora
