#pragma once

#include <string>

#include "base/Image.h"

namespace pagora {

// Reads a JPEG, GIF, BMP or PNG picture at full size, whatever its name says (the content
// decides). Throws UserError naming the file when it cannot be read or decoded, or
// when a JPEG is damaged (truncated, corrupt).
RgbImage LoadPicture(const std::string& path);

// The JPEG every picture tool writes: quality 80, whatever the target's extension.
std::string EncodePictureJpeg(const RgbImage& image);

// Writes the bytes over `path` through a temporary file beside it, so a failure or a
// crash never leaves a half-written picture. Throws UserError.
void WritePictureFile(const std::string& path, const std::string& jpeg);

}  // namespace pagora
