#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pagora {

// The picture of an item in a quotation sheet: a JPEG small enough to sit in its row.
struct SheetThumbnail {
  std::string jpeg;  // empty: no picture (missing, unreadable or not a picture)
  int width = 0;
  int height = 0;
};

inline constexpr int kSheetThumbnailWidth = 160;
inline constexpr int kSheetThumbnailHeight = 120;

// The picture at `path` scaled to fit kSheetThumbnailWidth x kSheetThumbnailHeight
// (never enlarged), by its content: JPEG, GIF or BMP.
SheetThumbnail MakeSheetThumbnail(const std::string& path);

// The thumbnails of `paths`, made on every core; `done` hears how many are made, from
// the calling thread.
std::vector<SheetThumbnail> MakeSheetThumbnails(const std::vector<std::string>& paths,
                                                const std::function<void(size_t)>& done = {});

}  // namespace pagora
