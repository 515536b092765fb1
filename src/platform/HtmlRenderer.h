#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace pagora {

// The sizes of a loaded document, in pixels: its scroll width and height, and the
// width and height of the viewport it is shown in.
struct DocumentGeometry {
  int scrollWidth = 0;
  int scrollHeight = 0;
  int clientWidth = 0;
  int clientHeight = 0;
};

// An embedded web renderer that draws a local HTML file into pictures.
class HtmlRenderer {
 public:
  virtual ~HtmlRenderer() = default;
  // Loads the file into a viewport `viewportWidth` pixels wide and returns once it is
  // completely loaded (pictures included); false when it could not be loaded. The
  // document's scripts do not run, and it may load only files of its own folder and
  // below: nothing else of this computer, nothing from the network.
  virtual bool Load(const std::string& path, int viewportWidth) = 0;
  // The document's title.
  virtual std::string Title() = 0;
  // Nullopt when the document cannot be captured.
  virtual std::optional<DocumentGeometry> Geometry() = 0;
  // Draws document rows [top, top + rows), the whole scroll width, as 24-bit RGB into
  // `rgb` (scrollWidth * rows * 3 bytes). False when drawing failed.
  virtual bool DrawRows(int top, int rows, std::vector<uint8_t>& rgb) = 0;
  // How many rows one DrawRows call handles best.
  virtual int TileRows() const = 0;
  // Prints the loaded document as the browser prints it (its print style sheet, text
  // kept as text) to an A4 portrait PDF at `pdfPath`, with room at the bottom of each
  // page for a footer. The document is not drawn after this. False when printing
  // failed.
  virtual bool PrintPdf(const std::string& pdfPath) = 0;
};

// The page margins of PrintPdf, in millimetres; the footer goes into the bottom one.
inline constexpr double kPrintMarginMm = 12;
inline constexpr double kPrintFooterMarginMm = 16;

// Makes a renderer for each export, for a desktop of the given size.
class HtmlRendererFactory {
 public:
  virtual ~HtmlRendererFactory() = default;
  virtual std::unique_ptr<HtmlRenderer> Create() = 0;
  virtual int DesktopWidth() const = 0;
  virtual int DesktopHeight() const = 0;
};

}  // namespace pagora
