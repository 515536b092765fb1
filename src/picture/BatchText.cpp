#include "picture/BatchText.h"

#include <algorithm>
#include <future>
#include <optional>
#include <set>

#include "base/Paths.h"
#include "base/Strings.h"
#include "base/UserError.h"
#include "editor/ProductGrid.h"
#include "picture/Annotations.h"
#include "picture/PictureFile.h"
#include "picture/TextOnPicture.h"

namespace pagora {
namespace {

// One item's work, decided on the window's thread before any picture is touched.
struct ItemPlan {
  int item = 0;
  std::string source;
  std::string target;
  std::vector<Annotation> texts;  // placeholders already replaced
};

class Planner {
 public:
  Planner(ProductGrid& grid, const BatchTextSettings& settings)
      : grid_(grid), settings_(settings) {
    for (const std::string& line : settings.annotations) {
      const auto annotation = ParseAnnotation(line);
      if (!annotation) throw UserError("文字位置格式不正确：" + line);
      annotations_.push_back(*annotation);
    }
  }

  // nullopt for an item that is skipped.
  std::optional<ItemPlan> Plan(int k) {
    if (k < 1 || k > grid_.ItemCount()) return std::nullopt;
    const std::string& path = grid_.Item(k).picture;
    // Written over, only a JPEG stays what its name says; other pictures get JPEG copies.
    if (path.empty() || !IsPictureName(path) || (!settings_.copies && !IsJpegName(path))) {
      return std::nullopt;
    }
    ItemPlan plan{k, path, path, {}};
    if (settings_.copies) {
      // Copies handed out earlier in this run count as taken, though not written yet.
      plan.target = NextCopyPath(
          path, [this](const std::string& p) { return reserved_.count(p) > 0 || FileExists(p); });
      reserved_.insert(plan.target);
    }
    for (const Annotation& annotation : annotations_) {
      plan.texts.push_back({annotation.x, annotation.y,
                            ResolvePlaceholder(annotation.text, grid_.Item(k)), annotation.style});
    }
    return plan;
  }

 private:
  ProductGrid& grid_;
  const BatchTextSettings& settings_;
  std::vector<Annotation> annotations_;
  std::set<std::string> reserved_;
};

// Decodes, draws and encodes: the part that runs beside the window's thread.
std::string DrawItem(const ItemPlan& plan, const BatchTextSettings& settings) {
  RgbImage picture = LoadPicture(plan.source);
  // With relative positions the text grows with the picture as its place does: the
  // same batch reads alike on a 400-pixel picture and a 3000-pixel photo.
  QFont font = settings.font;
  if (settings.relative && settings.recordedOn.width > 0 && settings.recordedOn.height > 0) {
    font = ScaledAnnotationFont(
        font, std::min(double(picture.width) / settings.recordedOn.width,
                       double(picture.height) / settings.recordedOn.height));
  }
  for (const Annotation& text : plan.texts) {
    auto [x, y] = std::pair{text.x, text.y};
    if (settings.relative) {
      std::tie(x, y) = ScaleToPicture(x, y, settings.recordedOn, {picture.width, picture.height});
    }
    DrawTextLine(picture, x, y, QString::fromStdString(text.text), font,
                 text.style.value_or(kPlainTextStyle));
  }
  return EncodePictureJpeg(picture);
}

void Commit(ProductGrid& grid, const ItemPlan& plan, const std::string& jpeg) {
  WritePictureFile(plan.target, jpeg);
  grid.RefreshThumbnail(plan.item, plan.target);
  grid.SetItemPicture(plan.item, plan.target);
}

}  // namespace

bool BatchTextItem(ProductGrid& grid, int k, const BatchTextSettings& settings) {
  Planner planner(grid, settings);
  const auto plan = planner.Plan(k);
  if (!plan) return false;
  Commit(grid, *plan, DrawItem(*plan, settings));
  return true;
}

std::string RunBatchText(ProductGrid& grid, const BatchTextSettings& settings, int from, int to,
                         const BatchTextHooks& hooks) {
  Planner planner(grid, settings);
  std::vector<std::optional<ItemPlan>> plans;
  for (int n = from; n <= to; ++n) plans.push_back(planner.Plan(n));

  // Each picture is drawn on a worker; the next one starts while this one is written,
  // unless it reads the file this one writes (two items sharing a picture, overwritten).
  std::vector<std::future<std::string>> drawn(plans.size());
  auto start = [&](size_t i) {
    if (i < plans.size() && plans[i] && !drawn[i].valid()) {
      drawn[i] = std::async(std::launch::async, DrawItem, std::cref(*plans[i]), std::cref(settings));
    }
  };
  auto nextPlanned = [&](size_t i) {
    size_t j = i + 1;
    while (j < plans.size() && !plans[j]) ++j;
    return j;
  };

  for (size_t i = 0; i < plans.size(); ++i) {
    const int n = from + int(i);
    if (hooks.stopRequested()) {
      const std::string cancelled =
          "操作被取消。已经处理了 " + std::to_string(n - from) + " 个图片。";
      hooks.status(cancelled);
      return cancelled;
    }
    hooks.starting(n);
    hooks.status("正在处理第 " + std::to_string(n) + " 个图片……");
    if (!plans[i]) continue;
    start(i);
    const size_t next = nextPlanned(i);
    if (next < plans.size() && plans[next]->source != plans[i]->target) start(next);
    const std::string jpeg = drawn[i].get();
    Commit(grid, *plans[i], jpeg);
    hooks.written(n, plans[i]->target);
  }
  hooks.status("操作完成！");
  return "操作完成！";
}

}  // namespace pagora
