#pragma once

#include <QImage>
#include <memory>

#include "platform/HtmlRenderer.h"
#include "render/CaptureGuard.h"

class QWebEngineView;

namespace pagora {

// HtmlRenderer on QtWebEngine. The view is shown off screen (a view never shown
// draws nothing) with its scroll bars off. A document is measured in a viewport 68
// pixels high, so its scroll height is its own height even when it is short, and then
// drawn in tiles: the view is scrolled to each tile and grabbed once a marker pixel
// below the tile shows the colour set for that scroll, which proves the frame is new.
// The page's own scripts are off and it loads nothing outside its folder (CaptureGuard).
class WebEngineRenderer final : public HtmlRenderer {
 public:
  explicit WebEngineRenderer(int tileRows);
  ~WebEngineRenderer() override;

  bool Load(const std::string& path, int viewportWidth) override;
  std::string Title() override;
  std::optional<DocumentGeometry> Geometry() override;
  bool DrawRows(int top, int rows, std::vector<uint8_t>& rgb) override;
  int TileRows() const override { return tileRows_; }
  bool PrintPdf(const std::string& pdfPath) override;

 private:
  QVariant Evaluate(const QString& script);
  bool Resize(int width, int height);
  // Scrolls to (x, y), then grabs until the marker shows; the position reached is
  // returned in x and y.
  bool GrabAt(int& x, int& y, QImage& frame);

  CaptureGuard guard_;  // outlives the view, whose page asks it
  std::unique_ptr<QWebEngineView> view_;
  int tileRows_;
  int width_ = 0;
  std::optional<DocumentGeometry> geometry_;
  unsigned marker_ = 0;
};

// Renderers for a desktop of the given size.
class WebEngineRendererFactory final : public HtmlRendererFactory {
 public:
  WebEngineRendererFactory(int desktopWidth, int desktopHeight)
      : width_(desktopWidth), height_(desktopHeight) {}
  std::unique_ptr<HtmlRenderer> Create() override;
  int DesktopWidth() const override { return width_; }
  int DesktopHeight() const override { return height_; }

 private:
  int width_;
  int height_;
};

}  // namespace pagora
