#pragma once

#include <QFont>
#include <functional>
#include <string>
#include <vector>

#include "picture/ViewerGeometry.h"

namespace pagora {

class ProductGrid;

// What the batch writes on every picture: the viewer's texts, positions and font.
struct BatchTextSettings {
  std::vector<std::string> annotations;  // "x,y,text" lines
  FrameSize recordedOn;                  // the picture the positions were recorded on
  QFont font;
  bool relative = true;  // scale positions to each picture's size, else the same pixels
  bool copies = true;    // write "name(2).jpg" copies, else over the pictures
};

// Writes the texts onto item k's picture and tells the grid (its thumbnail, and the
// item's picture path, which becomes the copy's). Items without a picture, or whose
// picture is not a JPEG file while pictures are written over, are skipped: the result is false. A picture that cannot
// be read or written throws UserError.
bool BatchTextItem(ProductGrid& grid, int k, const BatchTextSettings& settings);

// The batch over items `from` to `to`, as the dialog and the command line run it: for
// each item, `stopRequested` is asked first, then `status` shows "正在处理第 n 个图片……"
// (the window handles its input there), then the item is written. Both cores work:
// the next item is decoded and drawn while this one is written, and the pictures, the
// grid and the copy names come out exactly as one item after the other would make them.
// Returns the last status text ("操作完成！" or the cancellation).
struct BatchTextHooks {
  std::function<bool()> stopRequested = [] { return false; };
  std::function<void(const std::string&)> status = [](const std::string&) {};
  std::function<void(int item)> starting = [](int) {};  // before the item's status
  std::function<void(int item, const std::string& path)> written = [](int, const std::string&) {};
};
std::string RunBatchText(ProductGrid& grid, const BatchTextSettings& settings, int from, int to,
                         const BatchTextHooks& hooks = {});

}  // namespace pagora
