#pragma once

#include <QLabel>
#include <QRect>
#include <string>

#include "editor/TemplateGeometry.h"

namespace pagora {

// The template editor's area labels as widgets: rectangles both ways, and a label
// showing an area's text (its hint naming the text whole, since a label of one cell
// shows little of it).
QRect ToQt(const PixelRect& r);
PixelRect ToPixels(const QRect& r);
// Places the label of an area and keeps its text; the label shows its name (the
// property "name": 图片, 描述) and its size in cells.
void ShowAreaText(QLabel* label, const std::string& areaText, const QRect& bounds);
// The area text the label stands for.
std::string AreaTextOf(const QLabel* label);

}  // namespace pagora
