#pragma once

#include <functional>
#include <string>
#include <vector>

namespace pagora {

// A picture made smaller for an output that shows it small: a JPEG of its own.
struct ScaledPicture {
  std::string jpeg;  // empty: no picture (missing, unreadable or not a picture)
  int width = 0;
  int height = 0;
};

// The picture at `path` scaled to fit `maxWidth` x `maxHeight` (never enlarged), by
// its content: JPEG, GIF, BMP or PNG.
ScaledPicture ScalePicture(const std::string& path, int maxWidth, int maxHeight);

// The pictures of `paths` scaled on every core; `done` hears how many are made, from
// the calling thread.
std::vector<ScaledPicture> ScalePictures(const std::vector<std::string>& paths, int maxWidth,
                                         int maxHeight,
                                         const std::function<void(size_t)>& done = {});

}  // namespace pagora
