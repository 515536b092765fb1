#pragma once

#include <string_view>

#include "base/Image.h"

namespace pagora {

// How a camera says its photo is to be turned: the Exif orientation (1 to 8) of a
// JPEG's APP1 segment; 1 (as stored) when it says nothing or the segment is damaged.
// Phones store portrait photos lying on their side with orientation 6 or 8.
int JpegOrientation(std::string_view jpeg);

// The picture turned and mirrored as `orientation` says, so that it stands upright.
RgbImage Oriented(const RgbImage& image, int orientation);
// The same, taking a picture that is not needed afterwards: an upright one is moved,
// not copied.
RgbImage Oriented(RgbImage&& image, int orientation);

}  // namespace pagora
