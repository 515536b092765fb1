#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace pagora {

// The JPEG without what a camera or an editor says about the photo: Exif (with the
// place it was taken and the camera's serial number), XMP, IPTC and comments. What
// decoding needs stays: JFIF, the colour profile (APP2) and Adobe's colour transform
// (APP14), and the picture data byte for byte. nullopt when `jpeg` is no JPEG whose
// segments can be followed to the picture data.
std::optional<std::string> JpegWithoutMetadata(std::string_view jpeg);

}  // namespace pagora
