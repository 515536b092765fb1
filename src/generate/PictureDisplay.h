#pragma once

#include <map>
#include <string>
#include <string_view>

namespace pagora {

// How large a page shows a picture, in CSS pixels (0: no bound that way), and whether
// a click on it opens the picture itself (the template links it for enlargement).
struct PictureShown {
  int width = 0;
  int height = 0;
  bool linked = false;
  bool operator==(const PictureShown&) const = default;
};

// The pictures of an output by their source file, each at the largest size any of its
// uses shows it.
using PicturesShown = std::map<std::string, PictureShown>;

// Records one more use of `source`: the larger bound stands, and no bound at all where
// either use has none.
void NoteShown(PicturesShown& shown, const std::string& source, const PictureShown& use);
void NoteAllShown(PicturesShown& shown, const PicturesShown& more);

// The bounds a page's stylesheets put on its item pictures: the largest "max-width",
// "max-height", "width" and "height" in px of the rules whose selector ends in "img"
// ("img{...}", ".pg-items img{...}"); a bound in another unit (100%) is no bound.
PictureShown StyledPictureBounds(std::string_view html);

// The smaller of two bounds, where 0 is none.
int TighterBound(int a, int b);

}  // namespace pagora
