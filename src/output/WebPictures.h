#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "generate/OutputNames.h"
#include "generate/OutputRequest.h"
#include "generate/PictureDisplay.h"
#include "output/BookOutput.h"
#include "platform/Context.h"

namespace pagora {

class Ui;

// The choices of picture size, in the order the menus list them: the caption the
// window and the options file use, and the command line's name.
struct PictureSizingChoice {
  PictureSizing sizing;
  const char* caption;  // "原图", "适合网页", "适合邮件"
  const char* name;     // "original", "web", "mail"
  const char* hint;     // what the status bar says of it
};
const std::vector<PictureSizingChoice>& PictureSizingChoices();
const PictureSizingChoice& ChoiceOf(PictureSizing sizing);
// The choice called `text` (a caption or a command-line name), or nullopt.
std::optional<PictureSizing> PictureSizingNamed(std::string_view text);

// The program's remembered choice (原图 when none is stored) and storing a new one.
PictureSizing ReadPictureSizing(const std::string& appDir);
void WritePictureSizing(const std::string& appDir, PictureSizing sizing);

// Whether an output of this mode carries the chosen size: the web outputs a customer
// receives (HTML folder, ZIP, MHT, CHM, self-extracting archive). A package keeps the
// user's files for further work; pictures, PDFs and the spreadsheet scale their own.
bool ModeCarriesSizedPictures(OutputMode mode);
bool BookKindCarriesSizedPictures(BookOutputKind kind);

// What a catalog meant for mail aims at, all its files together: most mail servers
// refuse a message of more than 20 to 25 MB.
inline constexpr uintmax_t kMailCatalogBytes = 20'000'000;
// What the pictures' quality is chosen for: a margin below it, since the quality is
// chosen from an estimate.
inline constexpr uintmax_t kMailAimBytes = 18'500'000;

// The longest side of a picture in the two sizes.
inline constexpr int kWebLongestSide = 1600;
inline constexpr int kMailLongestSide = 1024;

// The pixels a picture gets: twice the box the page shows it in (sharp on screens of
// double density), within the size's longest side; a picture the page links for a
// look at it large gets the longest side.
struct PixelBox {
  int width = 0;
  int height = 0;
};
PixelBox TargetBox(const PictureShown& shown, PictureSizing sizing);

// Replaces the item pictures of `copies` (those `shown` knows) by copies made for
// `sizing`: turned upright by their Exif orientation, scaled into their TargetBox
// (never enlarged), without metadata; for mail at the JPEG quality that lets the whole
// output (the other files of `copies` and `otherBytes` more) come near kMailAimBytes. The copies
// are kept in AppDir's picture cache by the content of the source and their size, so a later output
// takes them as they are. JPEG pictures are made anew, PNG pictures larger than their box too (as
// PNG; a transparent one stays as it is); the user's files are only read. Original changes nothing.
void SizePictures(CopyList& copies, const PicturesShown& shown, PictureSizing sizing,
                  uintmax_t otherBytes, const std::string& appDir, Ui& ui);

// Where the sized copies are kept: AppDir's "cache/pictures/".
std::string PictureCacheFolder(const std::string& appDir);

}  // namespace pagora
