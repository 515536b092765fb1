#include "app/templates/AreaLabels.h"

#include "app/QtText.h"
#include "editor/TemplateGeometry.h"

namespace pagora {

QRect ToQt(const PixelRect& r) {
  return QRect(r.left, r.top, r.width, r.height);
}

PixelRect ToPixels(const QRect& r) {
  return {r.left(), r.top(), r.width(), r.height()};
}

void ShowAreaText(QLabel* label, const std::string& areaText, const QRect& bounds) {
  label->setGeometry(bounds);
  label->setProperty("area", Qs(areaText));
  // What the area is and how large, as a clerk reads it; its text is in the hint.
  const int columns = (bounds.width() + 3) / kTemplateCellWidth;
  const int rows = (bounds.height() + 3) / kTemplateCellHeight;
  // On two lines where two fit; an area one cell high shows both on one.
  const bool twoLines = bounds.height() >= 2 * label->fontMetrics().lineSpacing();
  label->setText(QString(twoLines ? QStringLiteral("%1\n%2 × %3 格") : QStringLiteral("%1 %2×%3"))
                     .arg(label->property("name").toString())
                     .arg(columns)
                     .arg(rows));
  label->setToolTip(label->property("hint").toString() + QStringLiteral("\n") + Qs(areaText));
}

std::string AreaTextOf(const QLabel* label) {
  return Ss(label->property("area").toString());
}

}  // namespace pagora
