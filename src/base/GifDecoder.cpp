/*
 * Decodes the first frame of a GIF file into an RgbImage through giflib. The screen size is
 * checked against kMaxDecodedPixels, then records are walked up to the first image descriptor,
 * with graphics control blocks supplying the transparent index. The frame's rows are painted onto
 * a white canvas big enough for both the screen and the frame.
 */
#include <gif_lib.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "base/ImageCodecs.h"

namespace pagora {
namespace {

// Turns a giflib error code into ImageDecodeError, with a generic message when giflib has no text
// for it.
[[noreturn]] void Fail(int error) {
  const char* text = GifErrorString(error);
  throw ImageDecodeError(std::string("GIF: ") + (text ? text : "unreadable file"));
}

}  // namespace

RgbImage DecodeGifFile(const std::string& path) {
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (!gif) Fail(error);
  std::unique_ptr<GifFileType, void (*)(GifFileType*)> closer(gif, [](GifFileType* g) {
    int ignored = 0;
    DGifCloseFile(g, &ignored);
  });
  if (int64_t(gif->SWidth) * gif->SHeight > kMaxDecodedPixels) {
    throw ImageDecodeError("GIF: picture too large");
  }
  // Only the first frame is read, record by record, so that its size is known and
  // checked before a single row of it is decoded (a small file may claim a huge frame).
  GraphicsControlBlock control{};
  control.TransparentColor = NO_TRANSPARENT_COLOR;
  GifRecordType record = UNDEFINED_RECORD_TYPE;
  do {
    if (DGifGetRecordType(gif, &record) != GIF_OK) Fail(gif->Error);
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* extension = nullptr;
      if (DGifGetExtension(gif, &code, &extension) != GIF_OK) Fail(gif->Error);
      // extension[0] is the block length, so a control block shorter than 4 bytes is skipped; each
      // later control block overwrites control.
      if (code == GRAPHICS_EXT_FUNC_CODE && extension && extension[0] >= 4) {
        DGifExtensionToGCB(extension[0], extension + 1, &control);
      }
      // Remaining sub-blocks are drained until giflib returns a null pointer, so the next record
      // read starts after this extension.
      while (extension) {
        if (DGifGetExtensionNext(gif, &extension) != GIF_OK) Fail(gif->Error);
      }
    }
  } while (record != IMAGE_DESC_RECORD_TYPE && record != TERMINATE_RECORD_TYPE);
  if (record != IMAGE_DESC_RECORD_TYPE) throw ImageDecodeError("GIF: no picture in the file");
  if (DGifGetImageDesc(gif) != GIF_OK) Fail(gif->Error);

  const GifImageDesc desc = gif->Image;
  if (desc.Width <= 0 || desc.Height <= 0 || desc.Left < 0 || desc.Top < 0 ||
      int64_t(desc.Width) * desc.Height > kMaxDecodedPixels) {
    throw ImageDecodeError("GIF: bad picture size");
  }
  // The canvas grows to hold a frame that sticks out of the logical screen: a 100-wide screen with
  // a 50-wide frame at Left 80 gives width 130.
  const int width = std::max(int(gif->SWidth), desc.Left + desc.Width);
  const int height = std::max(int(gif->SHeight), desc.Top + desc.Height);
  if (int64_t(width) * height > kMaxDecodedPixels) throw ImageDecodeError("GIF: bad picture size");
  const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
  if (!map) throw ImageDecodeError("GIF: no colour table");

  // Interlaced frames come in four passes of rows.
  std::vector<int> rows;
  rows.reserve(size_t(desc.Height));
  if (desc.Interlace) {
    // For Height 10 the rows run 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9, the order in which
    // DGifGetLine delivers them.
    for (const auto& [first, step] : {std::pair{0, 8}, {4, 8}, {2, 4}, {1, 2}}) {
      for (int y = first; y < desc.Height; y += step) rows.push_back(y);
    }
  } else {
    for (int y = 0; y < desc.Height; ++y) rows.push_back(y);
  }

  RgbImage image = RgbImage::Blank(width, height);
  std::vector<GifPixelType> line(size_t(desc.Width));
  for (size_t i = 0; i < rows.size(); ++i) {
    if (DGifGetLine(gif, line.data(), desc.Width) != GIF_OK) {
      // A frame cut short keeps the rows it has, as browsers show it.
      if (i == 0) Fail(gif->Error);
      break;
    }
    uint8_t* out = image.Row(desc.Top + rows[i]) + size_t(desc.Left) * 3;
    for (int x = 0; x < desc.Width; ++x, out += 3) {
      const int index = line[size_t(x)];
      // Transparent pixels and indices past the colour table keep the white background.
      if (index == control.TransparentColor || index >= map->ColorCount) continue;
      const GifColorType& c = map->Colors[index];
      out[0] = c.Red;
      out[1] = c.Green;
      out[2] = c.Blue;
    }
  }
  return image;
}

}  // namespace pagora
