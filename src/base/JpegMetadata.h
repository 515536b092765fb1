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

// The colour profile segments (APP2 "ICC_PROFILE") of a JPEG, as they stand; empty when
// it has none. And `jpeg` with `segments` put after its JFIF segment (or its start):
// a picture made anew from a photo in Adobe RGB or Display P3 keeps showing its colours.
std::string JpegColourProfile(std::string_view jpeg);
std::string WithSegments(std::string_view jpeg, std::string_view segments);

}  // namespace pagora
