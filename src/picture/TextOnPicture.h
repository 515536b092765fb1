#pragma once

#include <QFont>
#include <QString>
#include <optional>
#include <string>

#include "base/Image.h"
#include "picture/Annotations.h"

namespace pagora {

// The font texts are written in until the user chooses another: 宋体 at 19 pixels,
// with the CJK fonts of this system standing in for it.
QFont DefaultAnnotationFont();

// "FAMILY,SIZE" (size in pixels) as the command line gives a font; nullopt when the
// size is not a whole number from 1 to 1000.
std::optional<QFont> ParseAnnotationFont(const std::string& text);

// Draws one line of text, without wrapping, with its top-left corner at (x, y) of the
// picture, in the style's colour on a transparent background (the picture shows
// through), outlined in white or black, whichever stands apart from the colour.
void DrawTextLine(RgbImage& picture, int x, int y, const QString& text, const QFont& font,
                  const TextStyle& style = kPlainTextStyle);

// The font drawn on a picture `scale` times the size of the one the texts were placed
// on: relative positions scale, and so does the text.
QFont ScaledAnnotationFont(const QFont& font, double scale);

}  // namespace pagora
