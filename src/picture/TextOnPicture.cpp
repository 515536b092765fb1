#include "picture/TextOnPicture.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <charconv>
#include <optional>

namespace pagora {

QFont DefaultAnnotationFont() {
  QFont font(QStringList{QStringLiteral("SimSun"), QStringLiteral("宋体"),
                         QStringLiteral("WenQuanYi Zen Hei"), QStringLiteral("Noto Sans CJK SC")});
  font.setPixelSize(19);
  return font;
}

std::optional<QFont> ParseAnnotationFont(const std::string& text) {
  const size_t comma = text.rfind(',');
  if (comma == std::string::npos || comma == 0) return std::nullopt;
  int size = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data() + comma + 1, end, size);
  if (error != std::errc() || at != end || size < 1 || size > 1000) return std::nullopt;
  QFont font = DefaultAnnotationFont();
  font.setFamilies(QStringList{QString::fromStdString(text.substr(0, comma))} + font.families());
  font.setPixelSize(size);
  return font;
}

void DrawTextLine(RgbImage& picture, int x, int y, const QString& text, const QFont& font,
                  const TextStyle& style) {
  if (picture.empty() || text.isEmpty()) return;
  // Drawn straight into the picture's own pixels: no copy of a large photo.
  QImage canvas(picture.pixels.data(), picture.width, picture.height, picture.width * 3,
                QImage::Format_RGB888);
  QPainter painter(&canvas);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setFont(font);
  const QColor colour = QColor::fromRgb(QRgb(0xFF000000u | (style.rgb & 0xFFFFFFu)));
  if (!style.outline) {
    painter.setPen(colour);
    // A box far larger than any line: the text is neither wrapped nor cut before the
    // picture's edge.
    constexpr int kRoom = 1 << 20;
    painter.drawText(QRect(x, y, kRoom, kRoom), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     text);
    return;
  }
  // The outline: the glyphs' path stroked a little wider in the contrasting colour, then
  // filled in the text's colour, placed as drawText places a line (top at y).
  const QFontMetricsF metrics(font);
  QPainterPath path;
  path.addText(QPointF(x, y + metrics.ascent()), font, text);
  const QColor contrast = colour.lightnessF() > 0.5 ? Qt::black : Qt::white;
  // An eighth of the text's height, whether its size was given in pixels or points.
  const double width = std::max(1.5, metrics.height() / 9.0);
  painter.strokePath(path, QPen(contrast, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.fillPath(path, colour);
}

QFont ScaledAnnotationFont(const QFont& font, double scale) {
  QFont scaled = font;
  if (scale <= 0) return scaled;
  // The font dialog gives sizes in points, the command line in pixels: either scales.
  if (font.pixelSize() > 0) {
    scaled.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
  } else if (font.pointSizeF() > 0) {
    scaled.setPointSizeF(std::max(0.5, font.pointSizeF() * scale));
  }
  return scaled;
}

}  // namespace pagora
